#include "engine/install/InstallProcedure.h"

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "core/FileOperations.h"
#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "core/TextPart.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/install/InstallLinks.h"
#include "engine/install/InstallRefusals.h"
#include "engine/install/ShellWarmup.h"
#include "engine/install/UpgradeTraces.h"
#include "engine/places/InstallRecord.h"
#include "engine/places/InstallationContents.h"
#include "engine/places/RegistryKeys.h"
#include "engine/uninstall/ProductTraces.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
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


std::wstring CopyWarning(const std::wstring& source, const std::wstring& target)
{
    return JoinedText({kCopyFailedBefore, source.c_str(), kCopyFailedTo, target.c_str(), kCopyFailedAfter});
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
            const std::wstring named = JoinedText({run.SetupDir(), file.sourcePath});
            run.Log().Line({"Copy ", named, ": failed, a path is longer than 259 characters"});
            transaction.Fail({kCopyFailedBefore, named.c_str(), kCopyPathTooLongAfter});
            return false;
        }
        if (file.need == FileNeed::Optional && !PathExists(source)) {
            // A file the distribution leaves out is not an error; an earlier
            // copy of it goes (setup.ini among them: the uninstaller then
            // reads the same defaults as this install).
            const bool isIni = EqualsIgnoringAsciiCase(file.sourcePath.c_str(), kSetupIniFileName);
            run.Log().Line(
                {"Copy ", source, ": left out, not in the distribution", (isIni ? " (every value is a default)" : "")});
            if (!transaction.RemoveFile(target)) {
                transaction.Fail({kDropFailedBefore, target, kDropFailedAfter});
                return false;
            }
            continue;
        }
        if (!transaction.StageCopy(source, target)) {
            transaction.Fail({CopyWarning(source, target)});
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
        run.Log().Line({"The earlier installation's ", relative, " is not in this one"});
        if (!transaction.RemoveFile(target)) {
            transaction.Fail({kDropFailedBefore, target, kDropFailedAfter});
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
            transaction.Fail({CopyWarning(copy.source, copy.target)});
            return false;
        }
    }
    run.Log().Line({"Not placed: ", failed});
    transaction.Fail({CopyWarning(std::wstring(run.SetupDir()), failed)});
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
        run.Log().Line({"Run value not written: the command line is too long"});
        transaction.Fail({kFailWriteRunKey});
        return false;
    }
    win::RegistryKey key;
    const LONG opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_READ | KEY_WRITE, key.Receive());
    if (opened != ERROR_SUCCESS)
        run.Log().Result({"Open HKLM\\", runKey}, static_cast<DWORD>(opened));
    const DWORD bytes = static_cast<DWORD>((std::wcslen(command) + 1) * sizeof(wchar_t));
    if (opened != ERROR_SUCCESS || !transaction.SetValue(key.Get(), runKey, config.szAppName, REG_SZ,
                                                         reinterpret_cast<const BYTE*>(command), bytes)) {
        transaction.Fail({kFailWriteRunKey});
        return false;
    }
    record.values.emplace_back(runKey, config.szAppName);
    return true;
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
        !ComposeUninstallerPath(config, uninstaller) ||
        !ComposeText(uninstallCommand, {L"\"", uninstaller, L"\" delpkg"}) ||
        !ComposeText(quietCommand, {L"\"", uninstaller, L"\" SilentDel"})) {
        run.Log().Line({"Uninstall entry not written: a key path or command is too long"});
        transaction.Fail({kFailCreateUninstallKey});
        return false;
    }
    win::RegistryKey key;
    if (!transaction.OpenOrCreateKey(uninstallKey, key)) {
        transaction.Fail({kFailCreateUninstallKey});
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
            transaction.Fail({kFailWriteValueBefore, value.name, kFailWriteValueAfter});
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
    const std::wstring relative = JoinedText({"Uninstall\\", kInstallRecordFileName});
    record.files.push_back(relative);
    wchar_t target[MAX_PATH];
    const std::string text = InstallRecordText(record);
    if (!ComposeText(target, {config.szInstallDir, L"\\", relative.c_str()}) ||
        !transaction.StageBytes(target, text)) {
        transaction.Fail({kJournalFailedBefore, target, kJournalFailedAfter});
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

    // Ready for the links by the time the files are in place and the service
    // is up; it only loads what the links will load.
    const CShellWarmup shellWarmup;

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
            transaction.Fail({kFailStopService});
            return false;
        }
    }

    // Only our own application is closed: a window of that title in another
    // program (an Explorer window open on the group of that name) stays.
    wchar_t application[MAX_PATH];
    if (ComposeApplicationPath(config, application))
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
            transaction.Fail({kFailInstallService});
            return false;
        }
    }
    if (!WriteLinks(run, transaction, work.record) || !RemoveEarlierTraces(run, transaction, earlier, work.record))
        return false;
    if (!StageRecord(run, transaction, work) || !PlaceFiles(run, transaction, work))
        return false;
    return WriteUninstallEntry(run, transaction, work.nInstalledBytes);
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
    refused.failure = transaction.Start(L"install", kNothingInstalled);
    if (!refused.failure.empty())
        return refused;
    InstallRecord earlier;
    ReadOwnInstallRecord(transaction.Places(), run.Log(), earlier);

    if (!CarryOutInstall(run, transaction, service, earlier) && !transaction.Failed())
        transaction.Fail({"The install could not be completed."});  // every step names its failure; a fallback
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
        if (ComposeApplicationPath(config, application)) {
            const bool marked = MarkCompatPersisted(run.Machine(), application);
            run.Log().Line({"Compatibility mark for ", application, (marked ? ": set" : ": not set")});
        }
    }
    return result;
}
