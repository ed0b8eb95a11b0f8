#include "engine/InstallProcedure.h"

#include <cwchar>
#include <initializer_list>
#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "engine/ConfigurationCheck.h"
#include "engine/DistributionCheck.h"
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

// The copies of one install. Every copy leaves a line in the log; the first
// that failed is named in the one warning the install shows for its copies.
// The bytes installed are counted for the uninstall entry's EstimatedSize.
struct InstallCopies {
    std::wstring firstSource;
    std::wstring firstTarget;  // empty when the first failure was a path that did not fit
    bool bAnyFailed = false;
    ULONGLONG nInstalledBytes = 0;
};

void RecordCopyFailure(const CRunState& run, const std::wstring& source, const std::wstring& target,
                       const std::wstring& reason, InstallCopies& copies)
{
    run.Log().Line(L"Copy " + source + (target.empty() ? L"" : L" to " + target) + L": failed, " + reason);
    if (copies.bAnyFailed)
        return;
    copies.bAnyFailed = true;
    copies.firstSource = source;
    copies.firstTarget = target;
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
                       std::initializer_list<const wchar_t*> to, CopyNeed need, InstallCopies& copies)
{
    wchar_t source[MAX_PATH];
    wchar_t target[MAX_PATH];
    if (!ComposeText(source, from) || !ComposeText(target, to)) {
        RecordCopyFailure(run, JoinedParts(from), std::wstring(), L"a path is longer than 259 characters", copies);
        return false;
    }
    if (need == CopyNeed::Optional && !PathExists(source)) {
        run.Log().Line(std::wstring(L"Copy ") + source + L": left out, not in the distribution");
        return true;  // a file the distribution leaves out is not an error
    }
    if (!::CopyFileW(source, target, FALSE)) {
        RecordCopyFailure(run, source, target, CRunLog::ErrorText(::GetLastError()), copies);
        return false;
    }
    run.Log().Result(std::wstring(L"Copy ") + source + L" to " + target, ERROR_SUCCESS);
    ULARGE_INTEGER size = {};
    if (FileSize(target, size))  // a size that cannot be read only makes the estimate smaller
        copies.nInstalledBytes += size.QuadPart;
    return true;
}

// setup.ini may be missing: every value then takes its default. A copy that
// an earlier install left at the target would give the uninstaller other
// values than this install used, so it goes.
bool InstallSetupIni(const CRunState& run, const wchar_t* targetDir, InstallCopies& copies)
{
    wchar_t source[MAX_PATH];
    wchar_t target[MAX_PATH];
    if (!ComposeText(source, {run.SetupDir(), kSetupIniFileName}) ||
        !ComposeText(target, {targetDir, L"\\", kSetupIniFileName}))
        return CopyInstalledFile(run, {run.SetupDir(), kSetupIniFileName}, {targetDir, L"\\", kSetupIniFileName},
                                 CopyNeed::Required, copies);
    if (PathExists(source))
        return CopyInstalledFile(run, {source}, {target}, CopyNeed::Required, copies);
    run.Log().Line(std::wstring(L"Copy ") + source +
                   L": left out, not in the distribution (every value is a default)");
    return DeleteFileLogged(run.Log(), target);
}

void ShowCopyWarning(const CRunState& run, const InstallCopies& copies)
{
    if (copies.firstTarget.empty())
        ShowFailWarning(run, {kCopyFailedBefore, copies.firstSource.c_str(), kCopyPathTooLongAfter});
    else
        ShowFailWarning(run, {kCopyFailedBefore, copies.firstSource.c_str(), kCopyFailedTo,
                              copies.firstTarget.c_str(), kCopyFailedAfter});
}

// Writes one REG_SZ value, its terminating zero included, or one REG_DWORD
// when text is null; the write and its result go into the log.
bool SetEntryValue(CRunLog& log, HKEY key, const wchar_t* keyPath, const wchar_t* name, const wchar_t* text,
                   DWORD number)
{
    LONG result;
    std::wstring step = std::wstring(L"Write HKLM\\") + keyPath + L" value " + name + L" = ";
    if (text != nullptr) {
        const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
        result = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
        step += text;
    } else {
        result = ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
        step += DecimalText(number) + L" (REG_DWORD)";
    }
    log.Result(step, static_cast<DWORD>(result));
    return result == ERROR_SUCCESS;
}

// The folders, then every copy in the order the uninstall expects them.
// uninstallerWhole tells whether {install}\Uninstall\setup.exe is a complete
// copy of the distribution's setup.exe: only then may an uninstall entry
// name it.
bool InstallFiles(const CRunState& run, InstallCopies& copies, bool& uninstallerWhole)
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
        run.Log().Line(std::wstring(L"Install folder ") + installDir + L": too long, no file copied");
        ShowFailWarning(run, {kCopyFailedBefore, installDir, kCopyPathTooLongAfter});
        return false;
    }

    // A folder that could not be made shows up as failed copies into it.
    MakeFolder(run.Log(), installDir);
    MakeFolder(run.Log(), uninstallDir);

    bool copied = true;
    // The uninstaller is the distribution's own setup.exe, whatever name the
    // running copy has. A copy that ran out of room may have left a part of
    // it, so its size is compared as well.
    wchar_t sourceSetup[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    const bool uninstallerCopied =
        CopyInstalledFile(run, {sourceDir, L"setup.exe"}, {uninstallDir, L"\\setup.exe"}, CopyNeed::Required, copies);
    copied &= uninstallerCopied;
    uninstallerWhole = uninstallerCopied && ComposeText(sourceSetup, {sourceDir, L"setup.exe"}) &&
                       ComposeText(uninstaller, {uninstallDir, L"\\setup.exe"}) &&
                       HaveSameSize(sourceSetup, uninstaller);
    if (uninstallerCopied && !uninstallerWhole) {
        copied = false;
        ShowFailWarning(run, {kUninstallerIncompleteBefore, uninstaller, kUninstallerIncompleteAfter});
    }
    copied &= InstallSetupIni(run, uninstallDir, copies);
    for (size_t row = 0; row < kInstalledLanguageLibraryCount; ++row) {
        const wchar_t* library = LanguageLibraryTable[row];
        copied &= CopyInstalledFile(run, {sourceDir, library}, {uninstallDir, L"\\", library}, CopyNeed::Optional,
                                    copies);
    }
    copied &= InstallSetupIni(run, installDir, copies);
    copied &= CopyInstalledFile(run, {sourceDir, L"Application\\mingwm10.dll"}, {installDir, L"\\mingwm10.dll"},
                                CopyNeed::Required, copies);
    copied &= CopyInstalledFile(run, {sourceDir, L"Application\\", config.szAppFileName},
                                {installDir, L"\\", config.szAppFileName}, CopyNeed::Required, copies);

    MakeFolder(run.Log(), imagesDir);
    for (const auto& image : ImageFileTable)
        copied &= CopyInstalledFile(run, {sourceDir, L"Application\\", image}, {installDir, L"\\", image},
                                    CopyNeed::Optional, copies);

    if (run.Platform().bIsNT6)
        copied &= CopyInstalledFile(run, {sourceDir, L"Application\\", kServiceSetupFileName},
                                    {installDir, L"\\", kServiceSetupFileName}, CopyNeed::Required, copies);
    if (copies.bAnyFailed)
        ShowCopyWarning(run, copies);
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
        run.Log().Line(L"Run value not written: the command line is too long");
        ShowFailWarning(run, kFailWriteRunKey);
        return false;
    }
    win::RegistryKey key;
    const LONG opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_WRITE, key.Receive());
    if (opened != ERROR_SUCCESS)
        run.Log().Result(std::wstring(L"Open HKLM\\") + runKey, static_cast<DWORD>(opened));
    const bool written =
        opened == ERROR_SUCCESS && SetEntryValue(run.Log(), key.Get(), runKey, config.szAppName, command, 0);
    if (!written)
        ShowFailWarning(run, kFailWriteRunKey);
    return written;
}

// The machine's uninstall entry. A value whose write fails with a warning
// ends the entry there; the others may fail without failing the install
// (their failure goes into the log only).
bool WriteUninstallEntry(const CRunState& run, ULONGLONG installedBytes)
{
    const SetupConfig& config = run.Config();
    wchar_t uninstallKey[kRegistryKeyCapacity];
    wchar_t uninstaller[MAX_PATH];
    wchar_t uninstallCommand[kCommandLineCapacity];
    wchar_t quietCommand[kCommandLineCapacity];
    if (!ComposeUninstallKey(run.Platform(), config.szAppFolderName, uninstallKey) ||
        !ComposeText(uninstaller, {config.szInstallDir, L"\\Uninstall\\setup.exe"}) ||
        !ComposeText(uninstallCommand, {L"\"", uninstaller, L"\" delpkg"}) ||
        !ComposeText(quietCommand, {L"\"", uninstaller, L"\" SilentDel"})) {
        run.Log().Line(L"Uninstall entry not written: a key path or command is too long");
        ShowFailWarning(run, kFailCreateUninstallKey);
        return false;
    }

    win::RegistryKey key;
    const LONG created = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, uninstallKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_WRITE, nullptr, key.Receive(), nullptr);
    run.Log().Result(std::wstring(L"Create HKLM\\") + uninstallKey, static_cast<DWORD>(created));
    if (created != ERROR_SUCCESS) {
        ShowFailWarning(run, kFailCreateUninstallKey);
        return false;
    }

    // Kilobytes, as the system's list of programs shows them; rounded up.
    const ULONGLONG kilobytes = (installedBytes + 1023) / 1024;
    const DWORD estimatedSize = kilobytes > MAXDWORD ? MAXDWORD : static_cast<DWORD>(kilobytes);
    const struct {
        const wchar_t* name;
        const wchar_t* text;  // null: a REG_DWORD of number
        DWORD number;
        const wchar_t* warning;  // null: the write may fail without a box
    } values[] = {
        {L"UninstallString", uninstallCommand, 0, kFailWriteUninstallString},
        {L"DisplayName", config.szAppName, 0, kFailWriteDisplayName},
        {L"DisplayIcon", uninstaller, 0, kFailWriteDisplayIcon},
        {L"Publisher", config.szCompanyName, 0, nullptr},
        {L"DisplayVersion", config.szVersion, 0, kFailWriteDisplayVersion},
        // What a deployment tool needs: the command that removes the product
        // without a window, where it lies and how big it is; the installation
        // offers no change or repair.
        {L"QuietUninstallString", quietCommand, 0, kFailWriteQuietUninstallString},
        {L"InstallLocation", config.szInstallDir, 0, nullptr},
        {L"EstimatedSize", nullptr, estimatedSize, nullptr},
        {L"NoModify", nullptr, 1, nullptr},
        {L"NoRepair", nullptr, 1, nullptr},
    };
    bool written = true;
    for (const auto& value : values) {
        if (SetEntryValue(run.Log(), key.Get(), uninstallKey, value.name, value.text, value.number))
            continue;
        if (value.warning == nullptr)
            continue;  // the log has it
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
    InstallCopies copies;
    bool uninstallerWhole = false;
    bool installed = InstallFiles(run, copies, uninstallerWhole);
    if (!run.Platform().bIsNT6)
        installed &= WriteRunValue(run);
    // An entry naming a cut or missing uninstaller would offer an uninstall
    // that can never run; the copy's own warning has told why.
    if (uninstallerWhole)
        installed &= WriteUninstallEntry(run, copies.nInstalledBytes);
    else
        run.Log().Line(L"No uninstall entry: the uninstaller's copy is not whole");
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
    // A distribution that lacks a file the installation cannot work without
    // would leave the machine with the old service down and half a product.
    const MissingDistributionFile missing = FindMissingDistributionFile(run);
    if (missing.bPathTooLong) {
        ShowFailWarning(run, {kPathTooLongBefore, run.SetupDir(), missing.relativePath.c_str(), kPathTooLongAfter,
                              kNothingInstalled});
        return false;
    }
    if (!missing.relativePath.empty()) {
        ShowMissingFileWarning(run, missing.relativePath.c_str());
        return false;
    }
    run.Log().Line(std::wstring(L"Distribution ") + run.SetupDir() + L": every required file is there");
    const wchar_t* installDir = config.szInstallDir;

    // An earlier installation's service is taken down before its files are
    // overwritten.
    wchar_t installedServiceSetup[MAX_PATH];
    if (isNT6 && ComposeText(installedServiceSetup, {installDir, L"\\", kServiceSetupFileName}) &&
        PathExists(installedServiceSetup))
        TakeDownService(run.Log(), installDir);

    CloseRunningApplication(run.Log(), config.szAppName);

    bool installed = InstallFilesAndRegistry(run);

    if (isNT6 && !InstallService(run.Log(), installDir)) {
        ShowFailWarning(run, kFailInstallService);
        return false;
    }

    wchar_t application[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    if (!ComposeText(application, {installDir, L"\\", config.szAppFileName}) ||
        !ComposeText(uninstaller, {installDir, L"\\Uninstall\\setup.exe"}))
        return false;
    CRunLog& log = run.Log();
    installed &=
        CreateShortcutOrWarn(run, CreateDesktopShortcut(log, application, config.szAppName), config.szAppName);
    installed &= CreateShortcutOrWarn(
        run, CreateStartMenuShortcut(log, config.szAppName, application, config.szAppName, nullptr),
        config.szAppName);
    installed &= CreateShortcutOrWarn(
        run, CreateStartMenuShortcut(log, config.szAppName, uninstaller, kUninstallLinkName, L"delpkg"),
        kUninstallLinkName);

    // The mark only spares the user the compatibility assistant: without it
    // the installation works all the same.
    if (isNT6) {
        const bool marked = MarkCompatPersisted(application);
        log.Line(std::wstring(L"Compatibility mark for ") + application + (marked ? L": set" : L": not set"));
    }
    return installed;
}
