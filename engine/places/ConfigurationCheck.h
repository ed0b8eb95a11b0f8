#pragma once
#include <string>

#include "core/SetupConfig.h"

class CRunState;

// setup.ini values that become file or folder names must each be one plain
// name, or the installation would land elsewhere than its folder name says
// (at the drive root, beside another product, over a system file).

// True when name can stand as exactly one file or folder name: not empty, no
// path separator, drive colon, control character or any of * ? " < > |, not
// "." or "..", no final dot or blank (which Windows drops), and not a device
// name such as CON or LPT1.
bool IsPlainName(const wchar_t* name);

// The setup.ini key whose value cannot serve as a name ("APPFolderName",
// "APPFileName" or "AppName"), or null when all three can. An install folder
// that did not fit its buffer counts against "APPFolderName".
const wchar_t* FindUnusableNameKey(const SetupConfig& config);

// The setup.ini key for which the install and the uninstall refuse the whole
// configuration: the first value that did not fit its field, otherwise the
// first that cannot serve as a name; null when there is none.
const wchar_t* FindRefusedKey(const SetupConfig& config);

// The name of a file or folder the installation places itself ("setup.ini",
// "mingwm10.dll", "Images") that APPFileName names as well, as Windows
// compares names (whatever the case); empty when the application's name is
// its own. One target named twice would be staged twice, the second placing
// over the first one's backup: the install refuses such a configuration.
std::wstring FindNameTakenByApplication(const SetupConfig& config);

// The refusals the install and the uninstall share, each warned of with
// outcome ("Nothing was installed." or "Nothing was removed."): a value cut
// to fit its field, a name that is not one plain name, a setup.ini that could
// not be read (defaults in its place would act on another product). True
// when the configuration may be used.
bool AcceptConfiguration(const CRunState& run, const char* outcome);
