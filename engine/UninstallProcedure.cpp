#include "engine/UninstallProcedure.h"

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
// program still holds, is not an error: the uninstall goes on quietly.
void DeleteInstalledFile(const wchar_t* installDir, const wchar_t* relativePath)
{
    wchar_t path[MAX_PATH];
    if (!ComposeText(path, {installDir, L"\\", relativePath}))
        return;  // a path that does not fit names nothing the install placed
    ::DeleteFileW(path);  // quiet by design, see above
}

// Deletes the machine's uninstall entry {APPFolderName}; the entry holds
// values only, so the key goes with them.
void RemoveUninstallEntry(const PlatformFacts& platform, const wchar_t* appFolderName)
{
    wchar_t entryKey[kRegistryKeyCapacity];
    if (!ComposeUninstallKey(platform, appFolderName, entryKey))
        return;
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, entryKey);  // an entry already gone is what is wanted
}

// Deletes the logon Run value named {AppName}.
void RemoveRunValue(const PlatformFacts& platform, const wchar_t* appName)
{
    wchar_t runKey[kRegistryKeyCapacity];
    if (!ComposeRunKey(platform, runKey))
        return;
    win::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_WRITE, key.Receive()) != ERROR_SUCCESS)
        return;  // no Run key, so no value to remove
    ::RegDeleteValueW(key.Get(), appName);  // a value already gone is what is wanted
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
    if (FindRefusedKey(config) != nullptr)
        return false;

    if (run.Platform().bIsNT6)
        TakeDownService(config.szInstallDir);
    CloseRunningApplication(config.szAppName);

    RemoveFilesAndRegistry(run);

    DeleteDesktopShortcut(config.szAppName);
    DeleteStartMenuShortcut(config.szAppName, config.szAppName, false);
    DeleteStartMenuShortcut(config.szAppName, kUninstallLinkName, true);
    return true;
}

void RemoveFilesAndRegistry(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    const PlatformFacts& platform = run.Platform();
    if (FindRefusedKey(config) != nullptr)
        return;  // see RunUninstall
    const wchar_t* installDir = config.szInstallDir;

    DeleteInstalledFile(installDir, L"mingwm10.dll");
    DeleteInstalledFile(installDir, config.szAppFileName);
    // The application writes its settings here; the install never does.
    DeleteInstalledFile(installDir, L"Cfg.QV");
    DeleteInstalledFile(installDir, L"setup.ini");

    // Every row is tried: an image the distribution lacked is simply missing.
    for (const auto& row : ImageFileTable)
        DeleteInstalledFile(installDir, row);

    if (platform.bIsNT6)
        DeleteInstalledFile(installDir, kServiceSetupFileName);

    RemoveUninstallEntry(platform, config.szAppFolderName);
    // On NT 6.x the service, not a Run value, starts the application.
    if (!platform.bIsNT6)
        RemoveRunValue(platform, config.szAppName);
}
