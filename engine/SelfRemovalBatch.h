#pragma once
#include <windows.h>

#include <string>

#include "core/RunState.h"

// Writes the script that removes the uninstaller's own folder once the
// uninstaller has ended, and starts it hidden. The script lies in the user's
// temporary folder, so that the path the command interpreter is started on
// holds no "%" whatever the install folder's name; it works on the install
// folder of the run's configuration, which the uninstaller read from the
// setup.ini beside it ({install}\Uninstall\). True when the script was
// started; the log says why when it was not.
bool WriteSelfRemovalBatch(const CRunState& run);

// {temp}\QvUninst.bat. False, and empty, when the temporary folder cannot be
// named or its path holds a "%".
bool ComposeScriptPath(wchar_t (&scriptPath)[MAX_PATH]);

// The script's text for the install folder and the script's own path, in the
// code page the command interpreter reads it with, lines ending in CR LF.
// False, and no text, when a path would not reach the interpreter unchanged.
bool ComposeSelfRemovalScript(const wchar_t* installDir, const wchar_t* scriptPath, UINT codePage,
                              std::string& script);
