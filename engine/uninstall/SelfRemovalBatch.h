#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "core/MachineSeam.h"
#include "core/RunLog.h"

// What the self-removal script removes once the uninstaller has ended, and
// nothing else: the uninstaller's program file where the uninstaller moved
// it (a running program's file cannot be deleted), retried until the ended
// process lets it go; then the files this run left beside it, the script
// itself, its own folder and the folders given beside that, each folder only
// when it is empty.
//
// The script lies in the folder it works in and is started there, so that it
// names every file and folder by a plain name relative to that folder: no
// part of the temporary folder's or the install folder's path is written into
// it or onto the command interpreter's command line, where a percent sign, an
// exclamation mark, a caret, an ampersand or a character outside the
// console's code page could change it. The names themselves are this
// program's own (letters, digits, ".", "-" and "_").
struct SelfRemovalPlan {
    std::wstring scriptFolder;  // made by this run or the Uninstall folder, no final backslash
    std::wstring scriptName;    // the script, a new file in scriptFolder
    std::wstring programName;   // the uninstaller's moved program, in scriptFolder
    std::vector<std::wstring> filesAfter;         // in scriptFolder, deleted once the program has gone
    std::vector<std::wstring> besideWhenEmpty;    // folders beside scriptFolder, removed when empty
};

// The script's name in a private folder of its own.
inline constexpr wchar_t kSelfRemovalScriptName[] = L"QvUninst.bat";

// True when name is a plain name the script may hold as it is: letters,
// digits, ".", "-" and "_" of ASCII, not "." or "..", and not empty.
bool IsPlainScriptName(const std::wstring& name);

// The script's text, in the code page the command interpreter reads it with,
// lines ending in CR LF; the pause between passes runs ping.exe from the
// system folder by its full path, so that no program of that name in another
// folder can run instead. ownFolderName is the last part of the plan's
// scriptFolder. False, and no text, when a name is not plain or the system
// folder would not reach the interpreter unchanged.
bool ComposeSelfRemovalScript(const SelfRemovalPlan& plan, const std::wstring& ownFolderName,
                              const wchar_t* systemDir, UINT codePage, std::string& script);

// The command line that starts the script in its folder: the interpreter by
// its full path, without the registry's AutoRun commands (/d), with its
// extensions on (/e:on: the pass counter needs them) and delayed expansion off
// (/v:off: the registry can turn it on for every interpreter), and the script
// by its plain name relative to the working folder (".\", so that no search
// path is looked at).
bool ComposeScriptCommandLine(const wchar_t* interpreter, const std::wstring& scriptName,
                              wchar_t (&commandLine)[2 * MAX_PATH]);

// Writes the script into the plan's folder as a new file (one that exists
// already is never opened) and starts it hidden in the system's command
// interpreter, by its full path, with the plan's folder as its working
// folder, both through the machine seam. True when it was started; the log
// says why when it was not, and a script not started is deleted again.
bool StartSelfRemovalScript(CMachineSeam& machine, CRunLog& log, const SelfRemovalPlan& plan);
