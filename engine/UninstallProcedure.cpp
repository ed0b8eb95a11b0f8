#include "engine/UninstallProcedure.h"

#include <string>

#include "core/FileOperations.h"
#include "core/PathText.h"
#include "engine/ConfigurationCheck.h"
#include "engine/FileTables.h"
#include "engine/HelperProcesses.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"
#include "win/OwnedHandle.h"

namespace {

const wchar_t kUninstallLinkName[] = L"Uninstall";

// Deletes {install}\{relativePath}. A file that is missing, or that a running
// program still holds, is not an error: the uninstall goes on, and the log
// tells which it was.
void DeleteInstalledFile(CRunLog& log, const wchar_t* installDir, const wchar_t* relativePath)
{
    wchar_t path[MAX_PATH];
    if (!ComposeText(path, {installDir, L"\\", relativePath}))
        return;  // a path that does not fit names nothing the install placed
    DeleteFileLogged(log, path);
}

// A registry deletion's result; one already gone is what is wanted.
void LogRegistryDeletion(CRunLog& log, const std::wstring& step, LONG result)
{
    if (result == ERROR_FILE_NOT_FOUND)
        log.Line(step + L": not there");
    else
        log.Result(step, static_cast<DWORD>(result));
}

// Deletes the machine's uninstall entry {APPFolderName}; the entry holds
// values only, so the key goes with them.
void RemoveUninstallEntry(CRunLog& log, const PlatformFacts& platform, const wchar_t* appFolderName)
{
    wchar_t entryKey[kRegistryKeyCapacity];
    if (!ComposeUninstallKey(platform, appFolderName, entryKey))
        return;
    LogRegistryDeletion(log, std::wstring(L"Delete HKLM\\") + entryKey, ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, entryKey));
}

// Deletes the logon Run value named {AppName}.
void RemoveRunValue(CRunLog& log, const PlatformFacts& platform, const wchar_t* appName)
{
    wchar_t runKey[kRegistryKeyCapacity];
    if (!ComposeRunKey(platform, runKey))
        return;
    const std::wstring step = std::wstring(L"Delete HKLM\\") + runKey + L" value " + appName;
    win::RegistryKey key;
    const LONG opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_WRITE, key.Receive());
    if (opened != ERROR_SUCCESS) {
        LogRegistryDeletion(log, step, opened);  // no Run key, so no value to remove
        return;
    }
    LogRegistryDeletion(log, step, ::RegDeleteValueW(key.Get(), appName));
}

}  // namespace

bool RunUninstall(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    // Names that are not one plain name each would lead the deletions outside
    // the installation (an empty folder name to the drive root, "..\" in the
    // file name to another folder, an empty application name to untitled
    // windows and the programs folder itself), and so would a value cut to
    // fit its field: nothing is touched then.
    if (const wchar_t* refusedKey = FindRefusedKey(config)) {
        const wchar_t* reason = config.pszOverlongKey != nullptr ? L"too long for its field"
                                                                 : L"not one plain file or folder name";
        run.Log().Line(std::wstring(L"Uninstall refused, nothing touched: the value of ") + refusedKey +
                       L" in " + run.SetupDir() + L"setup.ini is " + reason);
        return false;
    }

    CRunLog& log = run.Log();
    if (run.Platform().bIsNT6)
        TakeDownService(log, config.szInstallDir);
    CloseRunningApplication(log, config.szAppName);

    RemoveFilesAndRegistry(run);

    DeleteDesktopShortcut(log, config.szAppName);
    DeleteStartMenuShortcut(log, config.szAppName, config.szAppName, false);
    DeleteStartMenuShortcut(log, config.szAppName, kUninstallLinkName, true);
    return true;
}

void RemoveFilesAndRegistry(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    const PlatformFacts& platform = run.Platform();
    if (FindRefusedKey(config) != nullptr)
        return;  // see RunUninstall
    const wchar_t* installDir = config.szInstallDir;
    CRunLog& log = run.Log();

    DeleteInstalledFile(log, installDir, L"mingwm10.dll");
    DeleteInstalledFile(log, installDir, config.szAppFileName);
    // The application writes its settings here; the install never does.
    DeleteInstalledFile(log, installDir, L"Cfg.QV");
    DeleteInstalledFile(log, installDir, L"setup.ini");

    // Every row is tried: an image the distribution lacked is simply missing.
    for (const auto& row : ImageFileTable)
        DeleteInstalledFile(log, installDir, row);

    if (platform.bIsNT6)
        DeleteInstalledFile(log, installDir, kServiceSetupFileName);

    RemoveUninstallEntry(log, platform, config.szAppFolderName);
    // On NT 6.x the service, not a Run value, starts the application.
    if (!platform.bIsNT6)
        RemoveRunValue(log, platform, config.szAppName);
}
