#include "engine/InstallProcedure.h"

#include <cwchar>
#include <initializer_list>
#include <string>

#include "core/FileOperations.h"
#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "engine/ConfigurationCheck.h"
#include "engine/FailWarning.h"
#include "engine/FileTables.h"
#include "engine/HelperProcesses.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"
#include "engine/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

// A required file must reach the installation; an optional one (an image, a
// language library) may be missing from the distribution.
enum class CopyNeed { Required, Optional };

// The copies of one install. Every failed copy leaves a line in the log; the
// first is named in the one warning the install shows for its copies.
struct CopyFailures {
    std::wstring firstSource;
    std::wstring firstTarget;  // empty when the first failure was a path that did not fit
    bool bAny = false;
};

void RecordCopyFailure(const CRunState& run, const std::wstring& source, const std::wstring& target,
                       const std::wstring& reason, CopyFailures& failures)
{
    run.Log().Line(L"copy failed: " + source + L" -> " + target + L": " + reason);
    if (failures.bAny)
        return;
    failures.bAny = true;
    failures.firstSource = source;
    failures.firstTarget = target;
}

// The parts of a path that did not fit, joined for the log and the warning.
std::wstring JoinedParts(std::initializer_list<const wchar_t*> parts)
{
    std::wstring joined;
    for (const wchar_t* part : parts)
        joined += part;
    return joined;
}

// Copies one file over whatever is at the target. A path that does not fit
// its buffer is not copied and counts as a failure.
bool CopyInstalledFile(const CRunState& run, std::initializer_list<const wchar_t*> from,
                       std::initializer_list<const wchar_t*> to, CopyNeed need, CopyFailures& failures)
{
    wchar_t source[MAX_PATH];
    wchar_t target[MAX_PATH];
    if (!ComposeText(source, from) || !ComposeText(target, to)) {
        RecordCopyFailure(run, JoinedParts(from), std::wstring(), L"path too long", failures);
        return false;
    }
    if (need == CopyNeed::Optional && !PathExists(source))
        return true;  // a file the distribution leaves out is not an error
    if (::CopyFileW(source, target, FALSE))
        return true;
    RecordCopyFailure(run, source, target, L"CopyFileW error " + std::to_wstring(::GetLastError()), failures);
    return false;
}

void ShowCopyWarning(const CRunState& run, const CopyFailures& failures)
{
    if (failures.firstTarget.empty())
        ShowFailWarning(run, {kCopyFailedBefore, failures.firstSource.c_str(), kCopyPathTooLongAfter});
    else
        ShowFailWarning(run, {kCopyFailedBefore, failures.firstSource.c_str(), kCopyFailedTo,
                              failures.firstTarget.c_str(), kCopyFailedAfter});
}

// Writes one REG_SZ value, its terminating zero included.
bool SetTextValue(HKEY key, const wchar_t* name, const wchar_t* data)
{
    const DWORD bytes = static_cast<DWORD>((std::wcslen(data) + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
}

// The folders, then every copy in the order the uninstall expects them.
// uninstallerWhole tells whether {install}\Uninstall\setup.exe is a complete
// copy of the distribution's setup.exe: only then may an uninstall entry
// name it.
bool InstallFiles(const CRunState& run, bool& uninstallerWhole)
{
    uninstallerWhole = false;
    const wchar_t* sourceDir = run.SetupDir();
    const SetupConfig& config = run.Config();
    const wchar_t* installDir = config.szInstallDir;
    wchar_t uninstallDir[MAX_PATH];
    wchar_t imagesDir[MAX_PATH];
    if (!ComposeText(uninstallDir, {installDir, L"\\Uninstall"}) ||
        !ComposeText(imagesDir, {installDir, L"\\Images"})) {
        // Then no file of the installation fits either.
        ShowFailWarning(run, {kCopyFailedBefore, installDir, kCopyPathTooLongAfter});
        return false;
    }

    // Folder results are not looked at: a folder that could not be made
    // shows up as failed copies into it.
    if (!PathExists(installDir)) {
        ::CreateDirectoryW(installDir, nullptr);
        ::CreateDirectoryW(uninstallDir, nullptr);
    } else if (!PathExists(uninstallDir)) {
        ::CreateDirectoryW(uninstallDir, nullptr);
    }

    CopyFailures failures;
    bool copied = true;
    // The uninstaller is the distribution's own setup.exe, whatever name the
    // running copy has. A copy that ran out of room may have left a part of
    // it, so its size is compared as well.
    wchar_t sourceSetup[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    const bool uninstallerCopied =
        CopyInstalledFile(run, {sourceDir, L"setup.exe"}, {uninstallDir, L"\\setup.exe"}, CopyNeed::Required,
                          failures);
    copied &= uninstallerCopied;
    uninstallerWhole = uninstallerCopied && ComposeText(sourceSetup, {sourceDir, L"setup.exe"}) &&
                       ComposeText(uninstaller, {uninstallDir, L"\\setup.exe"}) &&
                       HaveSameSize(sourceSetup, uninstaller);
    if (uninstallerCopied && !uninstallerWhole) {
        copied = false;
        ShowFailWarning(run, {kUninstallerIncompleteBefore, uninstaller, kUninstallerIncompleteAfter});
    }
    copied &= CopyInstalledFile(run, {sourceDir, L"setup.ini"}, {uninstallDir, L"\\setup.ini"}, CopyNeed::Required,
                                failures);
    for (size_t row = 0; row < kInstalledLanguageLibraryCount; ++row) {
        const wchar_t* library = LanguageLibraryTable[row];
        copied &= CopyInstalledFile(run, {sourceDir, library}, {uninstallDir, L"\\", library}, CopyNeed::Optional,
                                    failures);
    }
    copied &= CopyInstalledFile(run, {sourceDir, L"setup.ini"}, {installDir, L"\\setup.ini"}, CopyNeed::Required,
                                failures);
    copied &= CopyInstalledFile(run, {sourceDir, L"Application\\mingwm10.dll"}, {installDir, L"\\mingwm10.dll"},
                                CopyNeed::Required, failures);
    copied &= CopyInstalledFile(run, {sourceDir, L"Application\\", config.szAppFileName},
                                {installDir, L"\\", config.szAppFileName}, CopyNeed::Required, failures);

    ::CreateDirectoryW(imagesDir, nullptr);  // an existing folder is fine
    for (const auto& image : ImageFileTable)
        copied &= CopyInstalledFile(run, {sourceDir, L"Application\\", image}, {installDir, L"\\", image},
                                    CopyNeed::Optional, failures);

    if (run.Platform().bIsNT6)
        copied &= CopyInstalledFile(run, {sourceDir, L"Application\\", kServiceSetupFileName},
                                    {installDir, L"\\", kServiceSetupFileName}, CopyNeed::Required, failures);
    if (failures.bAny)
        ShowCopyWarning(run, failures);
    return copied;
}

// The logon start of the application before Windows NT 6.x. The Run key is
// only opened, never made: a system without it gets no value, and a warning.
bool WriteRunValue(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    wchar_t runKey[kRegistryKeyCapacity];
    wchar_t command[kCommandLineCapacity];
    // The program path stands in quotes: unquoted, a path with blanks lets a
    // stray C:\Program.exe start in its place at every logon.
    if (!ComposeRunKey(run.Platform(), runKey) ||
        !ComposeText(command, {L"\"", config.szInstallDir, L"\\", config.szAppFileName, L"\" min"})) {
        ShowFailWarning(run, kFailWriteRunKey);
        return false;
    }
    win::RegistryKey key;
    const bool written =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_WRITE, key.Receive()) == ERROR_SUCCESS &&
        SetTextValue(key.Get(), config.szAppName, command);
    if (!written)
        ShowFailWarning(run, kFailWriteRunKey);
    return written;
}

// The machine's uninstall entry. A value whose write fails with a warning
// ends the entry there; the publisher is the one value that may fail without
// failing the install (its failure goes into the log only).
bool WriteUninstallEntry(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    wchar_t uninstallKey[kRegistryKeyCapacity];
    wchar_t uninstaller[MAX_PATH];
    wchar_t uninstallCommand[kCommandLineCapacity];
    if (!ComposeUninstallKey(run.Platform(), config.szAppFolderName, uninstallKey) ||
        !ComposeText(uninstaller, {config.szInstallDir, L"\\Uninstall\\setup.exe"}) ||
        !ComposeText(uninstallCommand, {L"\"", uninstaller, L"\" delpkg"})) {
        ShowFailWarning(run, kFailCreateUninstallKey);
        return false;
    }

    win::RegistryKey key;
    const LSTATUS created = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, uninstallKey, 0, nullptr,
                                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Receive(), nullptr);
    if (created != ERROR_SUCCESS) {
        run.Log().Line(L"RegCreateKeyExW error " + std::to_wstring(created));
        ShowFailWarning(run, kFailCreateUninstallKey);
        return false;
    }

    const struct {
        const wchar_t* name;
        const wchar_t* data;
        const wchar_t* warning;  // null: the write may fail without a word
    } values[] = {
        {L"UninstallString", uninstallCommand, kFailWriteUninstallString},
        {L"DisplayName", config.szAppName, kFailWriteDisplayName},
        {L"DisplayIcon", uninstaller, kFailWriteDisplayIcon},
        {L"Publisher", config.szCompanyName, nullptr},
        {L"DisplayVersion", config.szVersion, kFailWriteDisplayVersion},
    };
    bool written = true;
    for (const auto& value : values) {
        if (SetTextValue(key.Get(), value.name, value.data))
            continue;
        if (value.warning == nullptr) {
            run.Log().Line(std::wstring(L"registry value not written: ") + value.name);
            continue;
        }
        written = false;
        ShowFailWarning(run, value.warning);
        break;
    }
    return written;
}

// A link that could not be written is a failure of the install, and is said.
bool CreateShortcutOrWarn(const CRunState& run, bool created, const wchar_t* linkName)
{
    if (!created)
        ShowFailWarning(run, {kFailCreateShortcutBefore, linkName, kFailCreateShortcutAfter});
    return created;
}

}  // namespace

bool InstallFilesAndRegistry(const CRunState& run)
{
    bool uninstallerWhole = false;
    bool installed = InstallFiles(run, uninstallerWhole);
    if (!run.Platform().bIsNT6)
        installed &= WriteRunValue(run);
    // An entry naming a cut or missing uninstaller would offer an uninstall
    // that can never run; the copy's own warning has told why.
    if (uninstallerWhole)
        installed &= WriteUninstallEntry(run);
    else
        run.Log().Line(L"no uninstall entry: the uninstaller's copy is not whole");
    return installed;
}

bool RunInstall(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    const bool isNT6 = run.Platform().bIsNT6;
    // Nothing is touched for a configuration with a value cut to fit its
    // field, or whose names would lead outside the installation's own folder,
    // link and group.
    if (config.pszOverlongKey != nullptr) {
        ShowOverlongValueWarning(run, config.pszOverlongKey, kNothingInstalled);
        return false;
    }
    if (const wchar_t* unusableKey = FindUnusableNameKey(config)) {
        ShowRefusedNameWarning(run, unusableKey, kNothingInstalled);
        return false;
    }
    const wchar_t* installDir = config.szInstallDir;

    // An earlier installation's service is taken down before its files are
    // overwritten.
    wchar_t installedServiceSetup[MAX_PATH];
    if (isNT6 && ComposeText(installedServiceSetup, {installDir, L"\\", kServiceSetupFileName}) &&
        PathExists(installedServiceSetup))
        TakeDownService(installDir);

    CloseRunningApplication(config.szAppName);

    bool installed = InstallFilesAndRegistry(run);

    if (isNT6 && !InstallService(installDir)) {
        ShowFailWarning(run, kFailInstallService);
        return false;
    }

    wchar_t application[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    if (!ComposeText(application, {installDir, L"\\", config.szAppFileName}) ||
        !ComposeText(uninstaller, {installDir, L"\\Uninstall\\setup.exe"}))
        return false;
    installed &= CreateShortcutOrWarn(run, CreateDesktopShortcut(application, config.szAppName), config.szAppName);
    installed &= CreateShortcutOrWarn(
        run, CreateStartMenuShortcut(config.szAppName, application, config.szAppName, nullptr), config.szAppName);
    installed &= CreateShortcutOrWarn(
        run, CreateStartMenuShortcut(config.szAppName, uninstaller, kUninstallLinkName, L"delpkg"),
        kUninstallLinkName);

    if (isNT6)
        MarkCompatPersisted(application);
    return installed;
}
