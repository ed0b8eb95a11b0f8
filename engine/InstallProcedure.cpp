#include "engine/InstallProcedure.h"

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "engine/ConfigurationCheck.h"
#include "engine/DistributionCheck.h"
#include "engine/FailWarning.h"
#include "engine/HelperProcesses.h"
#include "engine/InstallRecord.h"
#include "engine/ProductPlaces.h"
#include "engine/InstallationContents.h"
#include "engine/ProductTraces.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"
#include "engine/WarningTexts.h"
#include "win/ComApartment.h"
#include "win/OwnedHandle.h"

namespace {

// The files of one install: where each comes from and goes, for the
// warning that names a file that could not be placed.
struct PlannedCopy {
    std::wstring source;
    std::wstring target;
};

struct InstallWork {
    std::vector<PlannedCopy> copies;
    InstallRecord record;
    ULONGLONG nInstalledBytes = 0;
};

std::wstring Joined(std::initializer_list<const wchar_t*> parts)
{
    std::wstring text;
    for (const wchar_t* part : parts)
        text += part;
    return text;
}

std::wstring CopyWarning(const std::wstring& source, const std::wstring& target)
{
    return Joined({kCopyFailedBefore, source.c_str(), kCopyFailedTo, target.c_str(), kCopyFailedAfter});
}

bool ContainsPath(const std::vector<std::wstring>& paths, const std::wstring& path)
{
    for (const std::wstring& candidate : paths) {
        if (EqualsIgnoringAsciiCase(candidate.c_str(), path.c_str()))
            return true;
    }
    return false;
}

// Every file of the table that the distribution holds, written beside its
// target; a file it no longer carries, and a file of the earlier
// installation's record that the new one does not have, moved aside.
bool StageFiles(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& earlier,
                InstallWork& work)
{
    const wchar_t* installDir = run.Config().szInstallDir;
    for (const InstalledFile& file : InstallationFiles(run.Config(), run.Platform())) {
        if (file.need == FileNeed::NotInstalled)
            continue;
        wchar_t source[MAX_PATH];
        wchar_t target[MAX_PATH];
        if (!ComposeText(source, {run.SetupDir(), file.sourcePath.c_str()}) ||
            !ComposeText(target, {installDir, L"\\", file.relativePath.c_str()})) {
            const std::wstring named = std::wstring(run.SetupDir()) + file.sourcePath;
            run.Log().Line(L"Copy " + named + L": failed, a path is longer than 259 characters");
            transaction.Fail(Joined({kCopyFailedBefore, named.c_str(), kCopyPathTooLongAfter}));
            return false;
        }
        if (file.need == FileNeed::Optional && !PathExists(source)) {
            // A file the distribution leaves out is not an error; an earlier
            // copy of it goes (setup.ini among them: the uninstaller then
            // reads the same defaults as this install).
            const bool isIni = EqualsIgnoringAsciiCase(file.sourcePath.c_str(), kSetupIniFileName);
            run.Log().Line(std::wstring(L"Copy ") + source + L": left out, not in the distribution" +
                           (isIni ? L" (every value is a default)" : L""));
            if (!transaction.RemoveFile(target)) {
                transaction.Fail(Joined({kDropFailedBefore, target, kDropFailedAfter}));
                return false;
            }
            continue;
        }
        if (!transaction.StageCopy(source, target)) {
            transaction.Fail(CopyWarning(source, target));
            return false;
        }
        work.copies.push_back({source, target});
        work.record.files.push_back(file.relativePath);
        ULARGE_INTEGER size = {};
        if (FileSize(source, size))  // a size that cannot be read only makes the estimate smaller
            work.nInstalledBytes += size.QuadPart;
    }
    for (const std::wstring& relative : earlier.files) {
        if (ContainsPath(work.record.files, relative) || IsInUninstallFolder(relative))
            continue;
        wchar_t target[MAX_PATH];
        if (!ComposeText(target, {installDir, L"\\", relative.c_str()}))
            continue;  // a path that does not fit names nothing the earlier install placed
        run.Log().Line(L"The earlier installation's " + relative + L" is not in this one");
        if (!transaction.RemoveFile(target)) {
            transaction.Fail(Joined({kDropFailedBefore, target, kDropFailedAfter}));
            return false;
        }
    }
    return true;
}

bool PlaceFiles(const CRunState& run, CMachineTransaction& transaction, const InstallWork& work)
{
    std::wstring failed;
    if (transaction.PlaceStaged(failed))
        return true;
    for (const PlannedCopy& copy : work.copies) {
        if (EqualsIgnoringAsciiCase(copy.target.c_str(), failed.c_str())) {
            transaction.Fail(CopyWarning(copy.source, copy.target));
            return false;
        }
    }
    run.Log().Line(L"Not placed: " + failed);
    transaction.Fail(CopyWarning(std::wstring(run.SetupDir()), failed));
    return false;
}

// The logon start of the application before Windows NT 6.x. The Run key is
// only opened, never made: a system without it gets no value, and a warning.
bool WriteRunValue(const CRunState& run, CMachineTransaction& transaction, InstallRecord& record)
{
    const SetupConfig& config = run.Config();
    wchar_t runKey[kRegistryKeyCapacity];
    wchar_t command[kCommandLineCapacity];
    // The program path stands in quotes: unquoted, a path with blanks lets a
    // stray C:\Program.exe start in its place at every logon.
    if (!ComposeRunKey(run.Platform(), runKey) ||
        !ComposeText(command, {L"\"", config.szInstallDir, L"\\", config.szAppFileName, L"\" min"})) {
        run.Log().Line(L"Run value not written: the command line is too long");
        transaction.Fail(kFailWriteRunKey);
        return false;
    }
    win::RegistryKey key;
    const LONG opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_READ | KEY_WRITE, key.Receive());
    if (opened != ERROR_SUCCESS)
        run.Log().Result(std::wstring(L"Open HKLM\\") + runKey, static_cast<DWORD>(opened));
    const DWORD bytes = static_cast<DWORD>((std::wcslen(command) + 1) * sizeof(wchar_t));
    if (opened != ERROR_SUCCESS || !transaction.SetValue(key.Get(), runKey, config.szAppName, REG_SZ,
                                                         reinterpret_cast<const BYTE*>(command), bytes)) {
        transaction.Fail(kFailWriteRunKey);
        return false;
    }
    record.values.emplace_back(runKey, config.szAppName);
    return true;
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The desktop or the programs folder, made where the account has none yet
// (SYSTEM's profile on many servers has no Desktop folder, in either view of
// the system folder): each folder this run makes is journalled, so that a
// rollback takes it away again, and then the shell is asked for it with
// creation, as at a first logon. The uninstall leaves it: it is the
// account's. False, with a log line naming the folder, when it cannot be had.
bool PrepareLinkFolder(const CRunState& run, CMachineTransaction& transaction, LinkFolder which)
{
    const wchar_t* named = which == LinkFolder::Desktop ? L"desktop folder" : L"programs folder";
    wchar_t folder[MAX_PATH];
    if (!LinkFolderPath(which, folder)) {
        run.Log().Line(std::wstring(L"Links not written: the shell names no ") + named);
        return false;
    }
    // The folders to make, the innermost first; a drive's root is never one.
    std::vector<std::wstring> missing;
    std::wstring level = folder;
    while (!IsFolder(level)) {
        const size_t slash = level.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash < 3) {
            run.Log().Line(std::wstring(L"Links not written: the ") + named + L" " + folder +
                           L" cannot be made, its drive is not there");
            return false;
        }
        missing.push_back(level);
        level.resize(slash);
    }
    if (missing.empty())
        return true;
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if (!transaction.MakeFolder(made->c_str())) {
            run.Log().Line(std::wstring(L"Links not written: the ") + named + L" " + folder + L" cannot be made");
            return false;
        }
    }
    if (!MakeLinkFolder(which, folder)) {
        run.Log().Line(std::wstring(L"Links not written: the shell does not give the ") + named + L" " + folder);
        return false;
    }
    return true;
}

// The three links of the installation, placed together.
bool WriteLinks(const CRunState& run, CMachineTransaction& transaction, InstallRecord& record)
{
    const SetupConfig& config = run.Config();
    if (!PrepareLinkFolder(run, transaction, LinkFolder::Desktop) ||
        !PrepareLinkFolder(run, transaction, LinkFolder::Programs)) {
        transaction.Fail(Joined({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter}));
        return false;
    }
    wchar_t application[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    wchar_t desktopLink[MAX_PATH];
    wchar_t groupPath[MAX_PATH];
    wchar_t appLink[MAX_PATH];
    wchar_t uninstallLink[MAX_PATH];
    if (!ComposeText(application, {config.szInstallDir, L"\\", config.szAppFileName}) ||
        !ComposeText(uninstaller, {config.szInstallDir, L"\\Uninstall\\setup.exe"}) ||
        !ComposeDesktopLinkPath(config.szAppName, desktopLink) ||
        !ComposeGroupPaths(config.szAppName, config.szAppName, groupPath, appLink) ||
        !ComposeGroupPaths(config.szAppName, kUninstallLinkName, groupPath, uninstallLink)) {
        run.Log().Line(std::wstring(L"Links of ") + config.szAppName +
                       L" not written: no desktop or programs folder, or a path is too long");
        transaction.Fail(Joined({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter}));
        return false;
    }
    const struct {
        const wchar_t* path;
        const wchar_t* target;
        const wchar_t* arguments;
        const wchar_t* name;
    } links[] = {
        {desktopLink, application, nullptr, config.szAppName},
        {appLink, application, nullptr, config.szAppName},
        {uninstallLink, uninstaller, L"delpkg", kUninstallLinkName},
    };
    // COM stays up for all three links: each save on its own would load the
    // shell-link object's libraries anew and unload them again.
    const win::ComApartment apartment;
    // A group folder that cannot be made shows up as a failed link in it.
    transaction.MakeFolder(groupPath);
    for (const auto& link : links) {
        if (!transaction.StageLink(link.path, link.target, link.arguments)) {
            transaction.Fail(Joined({kFailCreateShortcutBefore, link.name, kFailCreateShortcutAfter}));
            return false;
        }
    }
    std::wstring failed;
    if (!transaction.PlaceStaged(failed)) {
        const wchar_t* name = EqualsIgnoringAsciiCase(failed.c_str(), uninstallLink) ? kUninstallLinkName
                                                                                     : config.szAppName;
        transaction.Fail(Joined({kFailCreateShortcutBefore, name, kFailCreateShortcutAfter}));
        return false;
    }
    record.links = {desktopLink, appLink, uninstallLink};
    record.groups = {groupPath};
    return true;
}

bool NamesLink(const std::vector<std::wstring>& links, const std::wstring& link)
{
    for (const std::wstring& current : links) {
        if (IsSamePath(current.c_str(), link.c_str()))
            return true;
    }
    return false;
}

// The links earlier runs as other accounts placed on their own desktops (a
// deployment as SYSTEM, another administrator): the installation is the
// machine's, so each stays, saved again to lead to this run's application,
// and this record names it as well; the uninstall removes them all. One its
// account has deleted is not made again.
bool KeepOtherAccountsLinks(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& earlier,
                            InstallRecord& record)
{
    const SetupConfig& config = run.Config();
    const CProductPlaces& places = transaction.Places();
    wchar_t application[MAX_PATH];
    std::vector<std::wstring> kept;
    for (const std::wstring& link : earlier.links) {
        if (NamesLink(record.links, link) || NamesLink(kept, link) || !places.IsOtherAccountsLinkPlace(link))
            continue;
        if (!PathExists(link.c_str())) {
            run.Log().Line(L"The earlier installation's link " + link + L" of another account is not there any more");
            continue;
        }
        if (!ComposeText(application, {config.szInstallDir, L"\\", config.szAppFileName}) ||
            !transaction.StageLink(link.c_str(), application, nullptr)) {
            transaction.Fail(Joined({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter}));
            return false;
        }
        kept.push_back(link);
    }
    if (kept.empty())
        return true;
    std::wstring failed;
    if (!transaction.PlaceStaged(failed)) {
        transaction.Fail(Joined({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter}));
        return false;
    }
    record.links.insert(record.links.end(), kept.begin(), kept.end());
    return true;
}

// What the earlier installation's record names outside the install folder
// and this one no longer has (the product renamed in setup.ini): its links
// and its Run value go with this run; its group folders after the commit.
bool RemoveEarlierTraces(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& earlier,
                         InstallRecord& record)
{
    const SetupConfig& config = run.Config();
    const win::ComApartment apartment;
    if (!KeepOtherAccountsLinks(run, transaction, earlier, record))
        return false;
    for (const std::wstring& link : earlier.links) {
        if (NamesLink(record.links, link))
            continue;
        run.Log().Line(L"The earlier installation's link " + link + L" is not in this one");
        if (!RemoveOwnLink(run, transaction, link))
            return false;
    }
    wchar_t application[MAX_PATH];
    if (!ComposeText(application, {config.szInstallDir, L"\\", config.szAppFileName}))
        return true;
    const std::vector<std::wstring> programs = RecordedPrograms(config.szInstallDir, earlier, application);
    for (const std::wstring& name : RecordedRunValueNames(run, earlier, config.szAppName)) {
        run.Log().Line(L"The earlier installation's Run value " + name + L" is not in this one");
        if (!RemoveOwnRunValue(run, transaction, name.c_str(), programs))
            return false;
    }
    return true;
}

// The groups of the earlier installation that are not this one's.
std::vector<std::wstring> EarlierGroups(const InstallRecord& earlier, const wchar_t* appName)
{
    std::vector<std::wstring> groups;
    wchar_t group[MAX_PATH];
    wchar_t link[MAX_PATH];
    if (!ComposeGroupPaths(appName, appName, group, link))
        return groups;
    for (const std::wstring& earlierGroup : earlier.groups) {
        if (!IsSamePath(earlierGroup.c_str(), group))
            groups.push_back(earlierGroup);
    }
    return groups;
}

// The machine's uninstall entry: the commit point of the install, so it is
// written last, and DisplayVersion, by which deployment tools tell the
// installed version, last of its values.
bool WriteUninstallEntry(const CRunState& run, CMachineTransaction& transaction, ULONGLONG installedBytes)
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
        transaction.Fail(kFailCreateUninstallKey);
        return false;
    }
    win::RegistryKey key;
    if (!transaction.OpenOrCreateKey(uninstallKey, key)) {
        transaction.Fail(kFailCreateUninstallKey);
        return false;
    }
    // Kilobytes, as the system's list of programs shows them; rounded up.
    const ULONGLONG kilobytes = (installedBytes + 1023) / 1024;
    const DWORD estimatedSize = kilobytes > MAXDWORD ? MAXDWORD : static_cast<DWORD>(kilobytes);
    const DWORD one = 1;
    const struct {
        const wchar_t* name;
        const wchar_t* text;    // null: a REG_DWORD of number
        const DWORD* number;
    } values[] = {
        {L"UninstallString", uninstallCommand, nullptr},
        {L"DisplayName", config.szAppName, nullptr},
        {L"DisplayIcon", uninstaller, nullptr},
        {L"Publisher", config.szCompanyName, nullptr},
        // What a deployment tool needs: the command that removes the product
        // without a window, where it lies and how big it is; the installation
        // offers no change or repair.
        {L"QuietUninstallString", quietCommand, nullptr},
        {L"InstallLocation", config.szInstallDir, nullptr},
        {L"EstimatedSize", nullptr, &estimatedSize},
        {L"NoModify", nullptr, &one},
        {L"NoRepair", nullptr, &one},
        {L"DisplayVersion", config.szVersion, nullptr},
    };
    for (const auto& value : values) {
        const bool written =
            value.text != nullptr
                ? transaction.SetValue(key.Get(), uninstallKey, value.name, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.text),
                                       static_cast<DWORD>((std::wcslen(value.text) + 1) * sizeof(wchar_t)))
                : transaction.SetValue(key.Get(), uninstallKey, value.name, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(value.number), sizeof(DWORD));
        if (!written) {
            transaction.Fail(Joined({kFailWriteValueBefore, value.name, kFailWriteValueAfter}));
            return false;
        }
    }
    return true;
}

// The record as it will be once every step has succeeded; written with the
// other files, so that it comes and goes with them.
bool StageRecord(const CRunState& run, CMachineTransaction& transaction, InstallWork& work)
{
    const SetupConfig& config = run.Config();
    InstallRecord& record = work.record;
    record.installDir = config.szInstallDir;
    record.version = config.szVersion;
    record.folders = InstallationFolders();
    wchar_t uninstallKey[kRegistryKeyCapacity];
    if (ComposeUninstallKey(run.Platform(), config.szAppFolderName, uninstallKey))
        record.keys.push_back(uninstallKey);
    const std::wstring relative = std::wstring(L"Uninstall\\") + kInstallRecordFileName;
    record.files.push_back(relative);
    wchar_t target[MAX_PATH];
    const std::string text = InstallRecordText(record);
    if (!ComposeText(target, {config.szInstallDir, L"\\", relative.c_str()}) ||
        !transaction.StageBytes(target, text)) {
        transaction.Fail(Joined({kJournalFailedBefore, target, kJournalFailedAfter}));
        return false;
    }
    work.nInstalledBytes += text.size();
    return true;
}

// Every step of the install in its order; false at the first failure, which
// the transaction has recorded.
bool CarryOutInstall(const CRunState& run, CMachineTransaction& transaction, CServiceSetup& service,
                     const InstallRecord& earlier)
{
    const SetupConfig& config = run.Config();
    const wchar_t* installDir = config.szInstallDir;
    const bool isNT6 = run.Platform().bIsNT6;

    // An earlier installation's service is taken down, and has let go of its
    // files, before anything of it is replaced. Only a file can be that
    // installation's service setup program; a folder of its name is no
    // service, only a place the copy cannot fill, which the copy then names.
    wchar_t installedServiceSetup[MAX_PATH];
    if (isNT6 && ComposeText(installedServiceSetup, {installDir, L"\\", kServiceSetupFileName}) &&
        FileExists(installedServiceSetup)) {
        if (!transaction.NoteServiceDown(installDir))
            return false;
        if (!service.TakeDown(installDir)) {
            transaction.Fail(kFailStopService);
            return false;
        }
    }

    // Only our own application is closed: a window of that title in another
    // program (an Explorer window open on the group of that name) stays.
    wchar_t application[MAX_PATH];
    if (ComposeText(application, {installDir, L"\\", config.szAppFileName}))
        CloseInstalledApplication(config.szAppName, application, run.Log());

    // A folder that could not be made shows up as a failed copy into it.
    wchar_t folder[MAX_PATH];
    transaction.MakeFolder(installDir);
    for (const std::wstring& name : InstallationFolders()) {
        if (ComposeText(folder, {installDir, L"\\", name.c_str()}))
            transaction.MakeFolder(folder);
    }

    InstallWork work;
    // The links and the Run value are known before they are written: the
    // record names them all.
    if (!StageFiles(run, transaction, earlier, work))
        return false;
    if (!PlaceFiles(run, transaction, work))
        return false;
    if (!isNT6 && !WriteRunValue(run, transaction, work.record))
        return false;
    if (isNT6) {
        if (!transaction.NoteServiceUp(installDir))
            return false;
        if (!service.Install(installDir)) {
            transaction.Fail(kFailInstallService);
            return false;
        }
    }
    if (!WriteLinks(run, transaction, work.record) || !RemoveEarlierTraces(run, transaction, earlier, work.record))
        return false;
    if (!StageRecord(run, transaction, work) || !PlaceFiles(run, transaction, work))
        return false;
    return WriteUninstallEntry(run, transaction, work.nInstalledBytes);
}

// The first path of the installation, its files and its install record,
// that is longer than the 259 characters of a plain path; empty when all
// fit. The application opens its files by these paths; the names the
// transaction makes beside them while it works do not count.
std::wstring FindOverlongInstalledPath(const CRunState& run)
{
    const std::wstring installDir = run.Config().szInstallDir;
    std::vector<std::wstring> relativePaths = {std::wstring(L"Uninstall\\") + kInstallRecordFileName};
    for (const InstalledFile& file : InstallationFiles(run.Config(), run.Platform()))
        relativePaths.push_back(file.relativePath);
    for (const std::wstring& relativePath : relativePaths) {
        const std::wstring path = installDir + L"\\" + relativePath;
        if (path.size() >= MAX_PATH)
            return path;
    }
    return std::wstring();
}

// The refusals that leave everything untouched; true when the install may go on.
bool AcceptInstall(const CRunState& run)
{
    const SetupConfig& config = run.Config();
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
    // The application's file placed under a name of another file of the
    // installation would be staged twice, the second time over the backup
    // of the first.
    const std::wstring taken = FindNameTakenByApplication(config);
    if (!taken.empty()) {
        ShowFailWarning(run, {kRefusedValueBefore, L"APPFileName", kTakenNameMiddle, taken.c_str(), kTakenNameAfter,
                              kNothingInstalled});
        return false;
    }
    // Defaults in place of the packager's values would install another product.
    if (config.bIniUnreadable) {
        const std::wstring ini = std::wstring(run.SetupDir()) + kSetupIniFileName;
        ShowFailWarning(run, {kUnreadableIniBefore, ini.c_str(), kUnreadableIniAfter, kNothingInstalled});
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
    // A distribution's own path that is too long is named first, above.
    const std::wstring overlong = FindOverlongInstalledPath(run);
    if (!overlong.empty()) {
        run.Log().Line(L"Configuration refused: the path " + overlong + L" is longer than 259 characters");
        ShowFailWarning(run, {kPathTooLongBefore, overlong.c_str(), kPathTooLongAfter, kNothingInstalled});
        return false;
    }
    return true;
}

}  // namespace

TransactionResult RunInstall(const CRunState& run)
{
    TransactionResult refused;
    if (!AcceptInstall(run)) {
        refused.failure = L"refused";
        return refused;
    }
    const SetupConfig& config = run.Config();
    // The service setup program's runs, the install's and its undo's, never overlap.
    CServiceSetup service(run);
    CMachineTransaction transaction(run, config.szInstallDir, service);
    const wchar_t* journal = transaction.JournalPath();
    const Recovery recovered = transaction.RecoverInterrupted();
    if (recovered == Recovery::NotUnderstood) {
        ShowFailWarning(run, {kJournalRefusedBefore, journal, kJournalRefusedAfter});
        refused.failure = L"journal refused";
        return refused;
    }
    if (recovered != Recovery::Done) {
        ShowFailWarning(run, {kInterruptedRunBefore, journal, kInterruptedRunAfter, kNothingInstalled});
        refused.failure = L"interrupted run";
        return refused;
    }
    if (!transaction.Begin(L"install")) {
        ShowFailWarning(run, {kJournalFailedBefore, journal, kJournalFailedAfter, kNothingInstalled});
        refused.failure = L"journal";
        return refused;
    }
    InstallRecord earlier;
    ReadOwnInstallRecord(transaction.Places(), run.Log(), earlier);

    if (!CarryOutInstall(run, transaction, service, earlier) && !transaction.Failed())
        transaction.Fail(L"The install could not be completed.");  // every step names its failure; a fallback
    const TransactionResult result = transaction.Commit();
    if (!result.bCommitted) {
        ShowFailWarning(run, {result.failure.c_str(), FailureEnding(result, kNothingChanged)});
        return result;
    }
    RemoveGroupFolders(run, EarlierGroups(earlier, config.szAppName));
    // The mark only spares the user the compatibility assistant: without it
    // the installation works all the same.
    if (run.Platform().bIsNT6) {
        wchar_t application[MAX_PATH];
        if (ComposeText(application, {config.szInstallDir, L"\\", config.szAppFileName})) {
            const bool marked = MarkCompatPersisted(run.Machine(), application);
            run.Log().Line(std::wstring(L"Compatibility mark for ") + application + (marked ? L": set" : L": not set"));
        }
    }
    return result;
}
