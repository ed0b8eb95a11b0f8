#include "engine/uninstall/UninstallerRemoval.h"

#include <string>

#include "core/FileOperations.h"
#include "core/HeldFileRetry.h"
#include "core/PathText.h"
#include "core/PrivateFolder.h"
#include "core/RetryDeadline.h"
#include "core/TextPart.h"
#include "engine/places/InstallationContents.h"
#include "engine/transaction/RestartDeletion.h"
#include "engine/uninstall/SelfRemovalBatch.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

const wchar_t kImagesFolderName[] = L"Images";

// The answers of a file another program has open without sharing its
// deletion, or is deleting itself at that moment.
bool IsHeldOrGoing(DWORD error)
{
    return IsHeld(error) || error == ERROR_ACCESS_DENIED;
}

// Deletes a file, retrying while another program holds it. True when it is
// gone (or was never there).
bool DeleteRetrying(CMachineSeam& machine, CRunLog& log, const wchar_t* path, CRetryDeadline& deadline)
{
    const std::wstring step = JoinedText({"Delete ", path});
    const DWORD error = RetryWhileHeld(log, deadline, step, [&] { return machine.DeleteFile(path); },
                                       IsHeldOrGoing);
    if (IsMissing(error))
        log.Line({step, ": not there"});
    else
        log.Result({step}, error);
    return error == ERROR_SUCCESS || IsMissing(error);
}

// Renames a file (never over another, never by copying), retrying while
// another program holds it. ERROR_SUCCESS or the last try's error.
DWORD MoveRetrying(CMachineSeam& machine, CRunLog& log, const wchar_t* from, const wchar_t* to,
                   CRetryDeadline& deadline)
{
    const std::wstring step = JoinedText({"Move ", from, " to ", to});
    const DWORD error = RetryWhileHeld(log, deadline, step, [&] { return machine.MoveFile(from, to, false); },
                                       IsHeldOrGoing);
    log.Result({step}, error);
    return error;
}

// Deletes the setup.ini an earlier run of the uninstaller set aside before it
// ended abruptly, short of moving its program: a file by the private
// folder's name and ".ini", which no install writes. False when one stays.
bool DeleteSetAsideIni(CMachineSeam& machine, CRunLog& log, const wchar_t* uninstallDir, CRetryDeadline& deadline)
{
    wchar_t pattern[MAX_PATH] = {};
    if (!ComposeText(pattern, {uninstallDir, L"\\", kPrivateFolderPrefix, L"*.ini"}))
        return true;
    WIN32_FIND_DATAW found = {};
    const win::FileSearch search(::FindFirstFileW(pattern, &found));
    if (search.IsNull())
        return true;
    bool deleted = true;
    do {
        wchar_t path[kBesidePathCapacity] = {};
        if (IsPrivateFolderName(found.cFileName, L".ini") &&
            ComposeBeside(path, uninstallDir, JoinedText({"\\", found.cFileName}).c_str()))
            deleted = DeleteRetrying(machine, log, path, deadline) && deleted;
    } while (::FindNextFileW(search.Get(), &found));
    return deleted;
}

// The last part of a path, after its last backslash.
const wchar_t* LastPart(const wchar_t* path)
{
    const wchar_t* last = path;
    for (const wchar_t* c = path; *c != L'\0'; ++c) {
        if (*c == L'\\')
            last = c + 1;
    }
    return last;
}

// The working folder of this process is let go: a folder that is some
// process's working folder cannot be removed, and a deployment tool may have
// started the uninstaller in its own folder.
void LeaveWorkingFolder(CRunLog& log)
{
    wchar_t systemDir[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(systemDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !::SetCurrentDirectoryW(systemDir))
        log.Result({"Leave the working folder for the system folder"}, ::GetLastError());
}

// Has the system delete a file or an empty folder at the next restart.
void DeleteAtRestart(CMachineSeam& machine, CRunLog& log, const wchar_t* path)
{
    const DWORD error = machine.DeleteFileAtRestart(path);
    if (error == ERROR_SUCCESS)
        log.Line({"Delete ", path, ": it goes at the next restart"});
    else
        log.Result({"Mark ", path, " to go at the next restart"}, error);
}

// What the script would have removed goes at the next restart: the moved
// program, the files left beside it, and its folder where this run made it
// (the folders of the installation that hold them are marked after them, so
// that the restart finds them empty). The run says so in its log and, where
// a person watches a wizard, in a box.
void LeaveToRestart(const CRunState& run, const SelfRemovalPlan& plan, bool ownFolder, bool tellInABox)
{
    CMachineSeam& machine = run.Machine();
    CRunLog& log = run.Log();
    const std::wstring program = JoinedText({plan.scriptFolder, "\\", plan.programName});
    DeleteAtRestart(machine, log, program.c_str());
    for (const std::wstring& name : plan.filesAfter)
        DeleteAtRestart(machine, log, (plan.scriptFolder + L"\\" + name).c_str());
    if (ownFolder)
        DeleteAtRestart(machine, log, plan.scriptFolder.c_str());
    log.Line({"Self-removal left to the next restart: ", program});
    if (tellInABox)
        ShowRunBox(run, kRemovalLeftCaption, JoinedText({kRemovalLeftBefore, program, kRemovalLeftAfter}).c_str(),
                   MB_ICONINFORMATION);
}

}  // namespace

bool RemoveOwnUninstaller(const CRunState& run, bool tellInABox)
{
    CRunLog& log = run.Log();
    CMachineSeam& machine = run.Machine();
    const wchar_t* installDir = run.Config().szInstallDir;
    wchar_t uninstallDir[MAX_PATH] = {};
    wchar_t imagesDir[MAX_PATH] = {};
    wchar_t uninstaller[MAX_PATH] = {};
    // The uninstall has checked that these fit and that this program runs as
    // {install}\Uninstall\setup.exe.
    if (!ComposeText(uninstallDir, {installDir, L"\\Uninstall"}) ||
        !ComposeText(imagesDir, {installDir, L"\\", kImagesFolderName}) ||
        !ComposeText(uninstaller, {uninstallDir, L"\\", kUninstallerFileName}))
        return false;
    LeaveWorkingFolder(log);

    // What a second run of the uninstaller needs, its program and its
    // setup.ini (without which it would look for another install folder),
    // stays until its program has left: whatever stops the removal before
    // that, the uninstaller can be run again.
    CRetryDeadline deadline;
    wchar_t ini[MAX_PATH] = {};
    if (!ComposeText(ini, {uninstallDir, L"\\", kSetupIniFileName}))
        return false;
    for (const std::wstring& name : UninstallFolderFiles()) {
        if (name == kUninstallerFileName || name == kSetupIniFileName)
            continue;
        wchar_t path[MAX_PATH] = {};
        if (!ComposeText(path, {uninstallDir, L"\\", name.c_str()}))
            continue;  // a path that does not fit names nothing the install placed
        if (!DeleteRetrying(machine, log, path, deadline)) {
            ShowFailWarning(run, {kUninstallerKeptBefore, path, kUninstallerKeptAfter});
            return false;
        }
    }
    if (!DeleteSetAsideIni(machine, log, uninstallDir, deadline)) {
        ShowFailWarning(run, {kUninstallerKeptBefore, uninstallDir, kUninstallerKeptAfter});
        return false;
    }

    wchar_t privateDir[MAX_PATH] = {};
    if (!MakePrivateTempFolder(machine, log, privateDir)) {
        ShowFailWarning(run, {kUninstallerKeptBefore, uninstaller, kUninstallerKeptAfter});
        return false;
    }
    // setup.ini is set aside under a fresh name (the private folder's own,
    // which no install ever writes) before the program moves, and comes
    // back should the program stay. The names in the Uninstall folder are
    // longer than those an install places there: where they pass the limit
    // of a plain path, they take the extended-length form.
    const std::wstring privateName = LastPart(privateDir);
    wchar_t iniAside[kBesidePathCapacity] = {};
    wchar_t programAside[kBesidePathCapacity] = {};
    if (!ComposeBeside(iniAside, uninstallDir, JoinedText({"\\", privateName, ".ini"}).c_str()) ||
        !ComposeBeside(programAside, uninstallDir, JoinedText({"\\", privateName, ".exe"}).c_str())) {
        RemoveEmptyFolder(machine, log, privateDir);
        ShowFailWarning(run, {kUninstallerKeptBefore, uninstaller, kUninstallerKeptAfter});
        return false;
    }
    const bool hasIni = FileExists(ini);
    if (hasIni && MoveRetrying(machine, log, ini, iniAside, deadline) != ERROR_SUCCESS) {
        RemoveEmptyFolder(machine, log, privateDir);
        ShowFailWarning(run, {kUninstallerKeptBefore, ini, kUninstallerKeptAfter});
        return false;
    }
    // The script works in the folder of the moved program and names
    // everything by plain names relative to it.
    SelfRemovalPlan plan;
    plan.scriptFolder = privateDir;
    plan.scriptName = kSelfRemovalScriptName;
    plan.programName = kUninstallerFileName;
    bool otherVolume = false;
    std::wstring programFile = JoinedText({privateDir, "\\", kUninstallerFileName});
    DWORD moved = MoveRetrying(machine, log, uninstaller, programFile.c_str(), deadline);
    if (moved == ERROR_NOT_SAME_DEVICE) {
        // A rename cannot leave the volume. A fresh name in the Uninstall
        // folder (the private folder's own) is one no install ever writes, so
        // the script deleting it by that name cannot hit a later install's
        // file; the script lies beside it under that name too.
        otherVolume = true;
        programFile = programAside;
        moved = MoveRetrying(machine, log, uninstaller, programFile.c_str(), deadline);
    }
    if (moved != ERROR_SUCCESS) {
        if (hasIni)
            log.Result({"Put back ", ini}, machine.MoveFile(iniAside, ini, false));
        RemoveEmptyFolder(machine, log, privateDir);
        ShowFailWarning(run, {kUninstallerKeptBefore, uninstaller, kUninstallerKeptAfter});
        return false;
    }
    if (otherVolume) {
        plan.scriptFolder = uninstallDir;
        plan.scriptName = privateName + L".bat";
        plan.programName = privateName + L".exe";
        plan.besideWhenEmpty = {kImagesFolderName};
        // The private folder holds nothing; one that stays goes at the restart.
        if (RemoveEmptyFolder(machine, log, privateDir) != ERROR_SUCCESS)
            DeleteAtRestart(machine, log, privateDir);
    }
    // The program has left: nothing needs a second run any more. A setup.ini
    // that cannot be deleted now is left to the script (moved into its
    // folder, or already there), else to the next restart, so that the
    // installation's folders can go.
    if (hasIni && !DeleteRetrying(machine, log, iniAside, deadline)) {
        if (otherVolume) {
            plan.filesAfter = {privateName + L".ini"};
        } else if (MoveRetrying(machine, log, iniAside,
                                (plan.scriptFolder + L"\\" + kSetupIniFileName).c_str(), deadline) == ERROR_SUCCESS) {
            plan.filesAfter = {kSetupIniFileName};
        } else {
            DeleteAtRestart(machine, log, iniAside);
            RemoveFoldersAtNextRestart(run, iniAside, installDir);
        }
    }
    // What stays in a folder (a file the user or the application made) keeps
    // it. A folder that could not be removed for another reason goes at the
    // next restart, once it is empty.
    const wchar_t* const folders[] = {uninstallDir, imagesDir, installDir};
    for (const wchar_t* folder : folders) {
        const DWORD error = RemoveEmptyFolder(machine, log, folder);
        if (error != ERROR_SUCCESS && error != ERROR_DIR_NOT_EMPTY)
            RemoveFoldersAtNextRestart(run, JoinedText({folder, "\\", privateName}).c_str(), installDir);
    }
    const bool started = StartSelfRemovalScript(machine, log, plan);
    // Without the script the moved file and what lies beside it go at the
    // next restart at the latest; all are this run's own, with names no one
    // else uses.
    if (!started)
        LeaveToRestart(run, plan, !otherVolume, tellInABox);
    // The folders that held the moved program on another volume are marked
    // after it, so that the restart finds them empty.
    if (otherVolume)
        RemoveFoldersAtNextRestart(run, programFile.c_str(), installDir);
    return true;
}
