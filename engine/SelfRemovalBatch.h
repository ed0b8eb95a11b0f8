#pragma once
#include <windows.h>

#include <string>

#include "core/RunState.h"
#include "core/SetupConfig.h"

// Writes the script that removes the uninstaller's own folder once the
// uninstaller has ended, and starts it hidden, in the install folder of the
// run's configuration, which the uninstaller read from the setup.ini beside it
// ({install}\Uninstall\). True when the script was started.
bool WriteSelfRemovalBatch(const CRunState& run);

// The folder the script lives and runs in: the configuration's install folder.
// False, and empty, when there is none.
bool ComposeBatchFolder(const SetupConfig& config, wchar_t (&batchDir)[MAX_PATH]);

// The script's text for the install folder and the script's own path, in the
// code page the command interpreter reads it with, lines ending in CR LF.
// False, and no text, when a path would not reach the interpreter unchanged.
bool ComposeSelfRemovalScript(const wchar_t* installDir, const wchar_t* batchFile, UINT codePage,
                              std::string& script);
