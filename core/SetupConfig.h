#pragma once
#include <windows.h>

#include "core/PlatformProbes.h"

// The names in setup.ini that more than one part of the program uses, with the
// defaults a missing key takes.
inline constexpr wchar_t kSetupIniFileName[] = L"setup.ini";
inline constexpr wchar_t kSectionCustomizedSetting[] = L"Customized_Setting";
inline constexpr wchar_t kSectionStartup[] = L"Startup";
inline constexpr wchar_t kKeyAppFolderName[] = L"APPFolderName";
inline constexpr wchar_t kKeyAppName[] = L"AppName";
inline constexpr wchar_t kDefaultAppFolderName[] = L"ZTA470";
inline constexpr wchar_t kDefaultAppName[] = L"Quorvel HW RAID Manager";

// Everything that tells one packaged product from another, read from the
// setup.ini beside setup.exe, plus the install folder computed from it.
struct SetupConfig {
    wchar_t szInstallDir[MAX_PATH] = {};     // no final backslash
    wchar_t szAppFileName[MAX_PATH] = {};    // "APPFileName"
    wchar_t szAppName[MAX_PATH] = {};        // "AppName": window title, link and group name
    wchar_t szCompanyName[MAX_PATH] = {};    // "CompanyName"
    wchar_t szAppFolderName[MAX_PATH] = {};  // "APPFolderName": last level of szInstallDir
    wchar_t szVersion[MAX_PATH] = {};        // "Version"
    bool bLaunchInSilentMode = false;        // "LaunchAPInSilentMode" not 0
    // The first key whose value does not fit its field, which is then left
    // empty; null when every value fits. A value cut to fit could name
    // another file, window or program, so the whole configuration is refused.
    const wchar_t* pszOverlongKey = nullptr;
    // setup.ini is there but cannot be read (held, access denied, larger than
    // any configuration): every value took its default, which must not be used.
    bool bIniUnreadable = false;
};

// Reads setupDir + "setup.ini" (setupDir ends with a backslash) into config,
// opening the file once; missing keys take their defaults. Returns false,
// leaving the record empty, when the file's path does not fit its buffer; an
// install folder that does not fit is left empty and also gives false.
bool ReadSetupConfig(const wchar_t* setupDir, const PlatformFacts& platform, SetupConfig& config);

// The folder the installation goes to for a folder name: the parent of the
// Windows folder (not its drive root), "Program Files" or "Program Files (x86)"
// under WOW64, then the name. False, and empty, when it does not fit.
bool ComposeInstallDir(const PlatformFacts& platform, const wchar_t* folderName, wchar_t (&installDir)[MAX_PATH]);
bool ComposeInstallDirUnder(const PlatformFacts& platform, const wchar_t* windowsDir, const wchar_t* folderName,
                            wchar_t (&installDir)[MAX_PATH]);
