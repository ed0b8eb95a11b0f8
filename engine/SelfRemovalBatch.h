#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "core/MachineSeam.h"
#include "core/RunLog.h"

// What the self-removal script removes once the uninstaller has ended, and
// nothing else: the uninstaller's program file where the uninstaller moved
// it (a running program's file cannot be deleted), retried until the ended
// process lets it go; then each folder, only when it is empty; then the
// script itself and the private folder it lies in.
struct SelfRemovalPlan {
    std::wstring privateDir;  // made by this run, no final backslash
    std::wstring programFile;
    std::vector<std::wstring> foldersWhenEmpty;
};

// {privateDir}\QvUninst.bat. False, and empty, when it does not fit.
bool ComposeScriptPath(const wchar_t* privateDir, wchar_t (&scriptPath)[MAX_PATH]);

// The script's text, in the code page the command interpreter reads it with,
// lines ending in CR LF; the pause between passes runs ping.exe from the
// system folder by its full path, so that no program of that name in another
// folder can run instead. False, and no text, when a path would not reach the
// interpreter unchanged.
bool ComposeSelfRemovalScript(const SelfRemovalPlan& plan, const wchar_t* scriptPath, const wchar_t* systemDir,
                              UINT codePage, std::string& script);

// Writes the script into the plan's private folder as a new file (one that
// exists already is never opened) and starts it hidden in the system's
// command interpreter, by its full path, in the system folder, both through
// the machine seam. True when it was started; the log says why when it was
// not, and a script not started is deleted again.
bool StartSelfRemovalScript(CMachineSeam& machine, CRunLog& log, const SelfRemovalPlan& plan);
