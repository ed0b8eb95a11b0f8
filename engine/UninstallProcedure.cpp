#include "engine/UninstallProcedure.h"

#include <string>

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "engine/ConfigurationCheck.h"
#include "engine/FailWarning.h"
#include "engine/FileTables.h"
#include "engine/HelperProcesses.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"
#include "engine/UninstallEntry.h"
#include "engine/UninstallOwnership.h"
#include "engine/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

// The installed files that could not be removed: each leaves a line in the
// log, the first is named in the warning.
struct RemovalFailures {
    std::wstring firstPath;
};

// Deletes {install}\{relativePath}, a read-only file included. A file that is
// missing is what is wanted; one that stays is recorded. The log has each.
void RemoveInstalledFile(const CRunState& run, const wchar_t* relativePath, RemovalFailures& failures)
{
    wchar_t path[MAX_PATH];
    if (!ComposeText(path, {run.Config().szInstallDir, L"\\", relativePath}))
        return;  // a path that does not fit names nothing the install placed
    if (DeleteFileLogged(run.Log(), path))
        return;
    if (failures.firstPath.empty())
        failures.firstPath = path;
}

// Every file the install placed outside the Uninstall folder. True when none
// is left; otherwise the warning names the first that is.
bool RemoveInstalledFiles(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    RemovalFailures failures;
    RemoveInstalledFile(run, L"mingwm10.dll", failures);
    RemoveInstalledFile(run, config.szAppFileName, failures);
    // The application writes its settings here; the install never does.
    RemoveInstalledFile(run, L"Cfg.QV", failures);
    RemoveInstalledFile(run, L"setup.ini", failures);
    // Every row is tried: an image the distribution lacked is simply missing.
    for (const auto& row : ImageFileTable)
        RemoveInstalledFile(run, row, failures);
    if (run.Platform().bIsNT6)
        RemoveInstalledFile(run, kServiceSetupFileName, failures);

    if (failures.firstPath.empty())
        return true;
    ShowFailWarning(run, {kFileNotRemovedBefore, failures.firstPath.c_str(), kFileNotRemovedAfter});
    return false;
}

// Deletes the logon Run value named {AppName} when it starts the installed
// application; a value of that name that starts another program stays.
void RemoveOwnRunValue(const CRunState& run, const wchar_t* applicationPath)
{
    wchar_t runKey[kRegistryKeyCapacity];
    if (!ComposeRunKey(run.Platform(), runKey))
        return;
    const wchar_t* appName = run.Config().szAppName;
    const std::wstring step = std::wstring(L"Delete HKLM\\") + runKey + L" value " + appName;
    win::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) !=
        ERROR_SUCCESS) {
        run.Log().Line(step + L": not there");  // no Run key, so no value to remove
        return;
    }
    wchar_t command[kCommandLineCapacity] = {};
    DWORD type = 0;
    DWORD bytes = sizeof(command) - sizeof(wchar_t);
    if (::RegQueryValueExW(key.Get(), appName, nullptr, &type, reinterpret_cast<BYTE*>(command), &bytes) !=
        ERROR_SUCCESS) {
        run.Log().Line(step + L": not there");  // a value already gone is what is wanted
        return;
    }
    command[bytes / sizeof(wchar_t)] = L'\0';
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || !IsCommandOfProgram(command, applicationPath)) {
        run.Log().Line(std::wstring(L"Run value kept, it starts another program: ") + appName);
        return;
    }
    // A value that stays starts nothing once the files are gone: the log has it.
    run.Log().Result(step, static_cast<DWORD>(::RegDeleteValueW(key.Get(), appName)));
}

// The configuration must be usable and name the uninstaller's own
// installation; otherwise the warning says why and nothing is touched.
bool CheckConfiguration(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    // Names that are not one plain name each would lead the deletions outside
    // the installation (an empty folder name to the drive root, "..\" in the
    // file name to another folder, an empty application name to untitled
    // windows and the programs folder itself), and so would a value cut to
    // fit its field. The reader's own refusals show up here as well.
    if (config.pszOverlongKey != nullptr) {
        ShowOverlongValueWarning(run, config.pszOverlongKey, kNothingRemoved);
        return false;
    }
    if (const wchar_t* unusableKey = FindUnusableNameKey(config)) {
        ShowRefusedNameWarning(run, unusableKey, kNothingRemoved);
        return false;
    }
    return CheckOwnInstallation(run);
}

}  // namespace

bool RunUninstall(const CRunState& run)
{
    if (!CheckConfiguration(run))
        return false;
    const SetupConfig& config = run.Config();
    const wchar_t* installDir = config.szInstallDir;
    wchar_t application[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    if (!ComposeText(application, {installDir, L"\\", config.szAppFileName})) {
        ShowFailWarning(run, {kPathTooLongBefore, installDir, L"\\", config.szAppFileName, kPathTooLongAfter,
                              kNothingRemoved});
        return false;
    }
    if (!RunningProgramPath(uninstaller)) {
        ShowFailWarning(run, {kNotInUninstallFolderBefore, run.SetupDir(), kNotInUninstallFolderAfter,
                              kNothingRemoved});
        return false;
    }

    if (run.Platform().bIsNT6)
        TakeDownService(run.Log(), installDir);
    CloseInstalledApplication(config.szAppName, application, run.Log());

    // A file that stays keeps the entry, the links and the uninstaller, so
    // that the uninstall can be run again once the file is free.
    if (!RemoveInstalledFiles(run))
        return false;
    if (!RemoveOwnUninstallEntry(run, uninstaller)) {
        ShowFailWarning(run, kFailRemoveUninstallKey);
        return false;
    }
    // On NT 6.x the service, not a Run value, starts the application.
    if (!run.Platform().bIsNT6)
        RemoveOwnRunValue(run, application);

    DeleteDesktopShortcut(config.szAppName, installDir, run.Log());
    DeleteStartMenuShortcut(config.szAppName, config.szAppName, false, installDir, run.Log());
    DeleteStartMenuShortcut(config.szAppName, kUninstallLinkName, true, installDir, run.Log());
    return true;
}
