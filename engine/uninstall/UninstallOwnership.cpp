/*
 * Finds the install folder the running uninstaller belongs to and checks it against the configured
 * one; when they differ, a warning explains it and nothing goes. ComposeOwnInstallDir drops
 * setupDir's final backslash, takes the parent, and accepts it only when the folder is that parent
 * plus "Uninstall".
 */
#include "engine/uninstall/UninstallOwnership.h"

#include <cwchar>

#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"

namespace {

const wchar_t kUninstallFolderName[] = L"Uninstall";

}  // namespace

bool ComposeOwnInstallDir(const wchar_t* setupDir, wchar_t (&installDir)[MAX_PATH])
{
    installDir[0] = L'\0';
    // "...\ZTA470\Uninstall\" without its final backslash, then its parent.
    wchar_t folder[MAX_PATH];
    if (!ComposeText(folder, {setupDir}))
        return false;
    const size_t length = std::wcslen(folder);
    if (length == 0 || folder[length - 1] != L'\\')
        return false;
    folder[length - 1] = L'\0';
    wchar_t parent[MAX_PATH];
    GetPathDirectory(folder, parent);
    wchar_t expected[MAX_PATH];
    // A drive root holds no installation: the parent must be a folder below one.
    const size_t parentLength = std::wcslen(parent);
    // The parent keeps its final backslash here: "C:\ZTA470\Uninstall" gives "C:\ZTA470\", length
    // 10, and "C:\" with length 3 is refused.
    if (parentLength <= 3 || !ComposeText(expected, {parent, kUninstallFolderName}) ||
        !IsSamePath(folder, expected))
        return false;
    // Drops the parent's final backslash, so "C:\ZTA470\" yields "C:\ZTA470".
    parent[parentLength - 1] = L'\0';
    return ComposeText(installDir, {parent});
}

bool CheckOwnInstallation(const CRunState& run)
{
    wchar_t ownInstallDir[MAX_PATH];
    if (!ComposeOwnInstallDir(run.SetupDir(), ownInstallDir)) {
        ShowFailWarning(run, {kNotInUninstallFolderBefore, run.SetupDir(), kNotInUninstallFolderAfter,
                              kNothingRemoved});
        return false;
    }
    const wchar_t* configured = run.Config().szInstallDir;
    // Compared as Windows compares paths, so a difference in case alone still matches.
    if (!IsSamePath(ownInstallDir, configured)) {
        ShowFailWarning(run, {kOtherInstallationBefore, ownInstallDir, kOtherInstallationMiddle, configured,
                              kOtherInstallationAfter, kNothingRemoved});
        return false;
    }
    return true;
}

bool RunningProgramPath(wchar_t (&path)[MAX_PATH])
{
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH) {
        path[0] = L'\0';
        return false;
    }
    return true;
}
