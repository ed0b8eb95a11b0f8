#include "engine/UninstallerRemoval.h"

#include <string>

#include "core/FileOperations.h"
#include "core/PathText.h"
#include "core/PrivateFolder.h"
#include "core/RetryDeadline.h"
#include "engine/FailWarning.h"
#include "engine/SelfRemovalBatch.h"
#include "engine/transaction/HeldFileRetry.h"
#include "engine/InstallationContents.h"
#include "engine/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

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
    const std::wstring step = std::wstring(L"Delete ") + path;
    const DWORD error = RetryWhileHeld(log, deadline, step, [&] { return machine.DeleteFile(path); },
                                       IsHeldOrGoing);
    if (IsMissing(error))
        log.Line(step + L": not there");
    else
        log.Result(step, error);
    return error == ERROR_SUCCESS || IsMissing(error);
}

// Renames a file (never over another, never by copying), retrying while
// another program holds it. ERROR_SUCCESS or the last try's error.
DWORD MoveRetrying(CMachineSeam& machine, CRunLog& log, const wchar_t* from, const wchar_t* to,
                   CRetryDeadline& deadline)
{
    const std::wstring step = std::wstring(L"Move ") + from + L" to " + to;
    const DWORD error = RetryWhileHeld(log, deadline, step, [&] { return machine.MoveFile(from, to, false); },
                                       IsHeldOrGoing);
    log.Result(step, error);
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
        wchar_t path[MAX_PATH] = {};
        if (IsPrivateFolderName(found.cFileName, L".ini") &&
            ComposeText(path, {uninstallDir, L"\\", found.cFileName}))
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
        log.Result(L"Leave the working folder for the system folder", ::GetLastError());
}

// Has the system delete a file or an empty folder at the next restart.
void DeleteAtRestart(CMachineSeam& machine, CRunLog& log, const wchar_t* path)
{
    log.Result(std::wstring(L"Delete at the next restart ") + path, machine.DeleteFileAtRestart(path));
}

}  // namespace

bool RemoveOwnUninstaller(const CRunState& run)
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
        !ComposeText(imagesDir, {installDir, L"\\Images"}) ||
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
    // back should the program stay.
    const std::wstring iniAside = std::wstring(uninstallDir) + L"\\" + LastPart(privateDir) + L".ini";
    const bool hasIni = FileExists(ini);
    if (hasIni && MoveRetrying(machine, log, ini, iniAside.c_str(), deadline) != ERROR_SUCCESS) {
        RemoveEmptyFolder(machine, log, privateDir);
        ShowFailWarning(run, {kUninstallerKeptBefore, ini, kUninstallerKeptAfter});
        return false;
    }
    SelfRemovalPlan plan;
    plan.privateDir = privateDir;
    plan.programFile = std::wstring(privateDir) + L"\\" + kUninstallerFileName;
    DWORD moved = MoveRetrying(machine, log, uninstaller, plan.programFile.c_str(), deadline);
    if (moved == ERROR_NOT_SAME_DEVICE) {
        // A rename cannot leave the volume. A fresh name in the Uninstall
        // folder (the private folder's own) is one no install ever writes, so
        // the script deleting it by that name cannot hit a later install's file.
        plan.programFile = std::wstring(uninstallDir) + L"\\" + LastPart(privateDir) + L".exe";
        plan.foldersWhenEmpty = {uninstallDir, imagesDir, installDir};
        moved = MoveRetrying(machine, log, uninstaller, plan.programFile.c_str(), deadline);
    }
    if (moved != ERROR_SUCCESS) {
        if (hasIni)
            log.Result(std::wstring(L"Put back ") + ini, machine.MoveFile(iniAside.c_str(), ini, false));
        RemoveEmptyFolder(machine, log, privateDir);
        ShowFailWarning(run, {kUninstallerKeptBefore, uninstaller, kUninstallerKeptAfter});
        return false;
    }
    // The program has left: nothing needs a second run any more. A
    // setup.ini held past the deadline goes at the next restart.
    if (hasIni && !DeleteRetrying(machine, log, iniAside.c_str(), deadline))
        DeleteAtRestart(machine, log, iniAside.c_str());
    // What stays in a folder (a file the user or the application made) keeps
    // it. A folder that could not be removed for another reason is left to
    // the script, which removes each only when it is empty.
    bool leftToScript = false;
    const wchar_t* const folders[] = {uninstallDir, imagesDir, installDir};
    for (const wchar_t* folder : folders) {
        const DWORD error = RemoveEmptyFolder(machine, log, folder);
        leftToScript = leftToScript || (error != ERROR_SUCCESS && error != ERROR_DIR_NOT_EMPTY);
    }
    if (leftToScript)
        plan.foldersWhenEmpty = {uninstallDir, imagesDir, installDir};

    if (StartSelfRemovalScript(machine, log, plan))
        return true;
    // Without the script the moved file and its folder go at the next restart
    // at the latest; both are this run's own, with names no one else uses.
    DeleteAtRestart(machine, log, plan.programFile.c_str());
    DeleteAtRestart(machine, log, privateDir);
    if (plan.foldersWhenEmpty.empty())
        return true;  // the installation is gone; only the private folder waits
    ShowFailWarning(run, {kUninstallerKeptBefore, plan.programFile.c_str(), kUninstallerKeptAfter});
    return false;
}
