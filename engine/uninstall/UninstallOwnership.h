#pragma once
#include <windows.h>

#include "core/RunState.h"

// An uninstaller removes only the installation it belongs to: the one whose
// Uninstall folder it runs from. Its setup.ini could have been changed to
// name another product's folder, so the configuration is checked against the
// uninstaller's own place before anything is touched.

// The install folder an uninstaller running from setupDir (ending in a
// backslash) belongs to: the folder above setupDir, which must be a folder
// named "Uninstall". False, and empty, otherwise.
bool ComposeOwnInstallDir(const wchar_t* setupDir, wchar_t (&installDir)[MAX_PATH]);

// True when the run's configuration composes the install folder the running
// uninstaller belongs to, compared as Windows compares paths. Otherwise a
// warning says why nothing is removed, and the result is false.
bool CheckOwnInstallation(const CRunState& run);

// The full path of the running program; false when it does not fit.
bool RunningProgramPath(wchar_t (&path)[MAX_PATH]);
