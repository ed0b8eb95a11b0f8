#include "engine/UninstallProcedure.h"

#include <string>
#include <vector>

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "engine/ConfigurationCheck.h"
#include "engine/FailWarning.h"
#include "engine/HelperProcesses.h"
#include "engine/InstallRecord.h"
#include "engine/InstallationContents.h"
#include "engine/MachineTransaction.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"
#include "engine/UninstallEntry.h"
#include "engine/UninstallOwnership.h"
#include "engine/WarningTexts.h"
#include "win/ComApartment.h"
#include "win/OwnedHandle.h"

namespace {

// Every file the install placed outside the Uninstall folder, by the
// installation's record or, for an installation made before the record
// existed, by the table; the files the application makes there as well.
// Each is moved aside until the commit. False at the first that cannot go,
// which the transaction's warning names.
bool RemoveInstalledFiles(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& record,
                          bool recorded)
{
    const SetupConfig& config = run.Config();
    std::vector<std::wstring> relatives;
    for (const InstalledFile& file : InstallationFiles(config, run.Platform())) {
        if (!recorded || file.need == FileNeed::NotInstalled)
            relatives.push_back(file.relativePath);
    }
    if (recorded)
        relatives.insert(relatives.end(), record.files.begin(), record.files.end());
    for (const std::wstring& relative : relatives) {
        // The Uninstall folder, where the running uninstaller lives, is left
        // for the removal of the uninstaller itself.
        if (IsInUninstallFolder(relative))
            continue;
        wchar_t path[MAX_PATH];
        if (!ComposeText(path, {config.szInstallDir, L"\\", relative.c_str()}))
            continue;  // a path that does not fit names nothing the install placed
        if (!transaction.RemoveFile(path)) {
            transaction.Fail(std::wstring(kFileNotRemovedBefore) + path + kFileNotRemovedAfter);
            return false;
        }
    }
    return true;
}

// Deletes the logon Run value named {AppName} when it starts the installed
// application; a value of that name that starts another program stays.
bool RemoveOwnRunValue(const CRunState& run, CMachineTransaction& transaction, const wchar_t* applicationPath)
{
    wchar_t runKey[kRegistryKeyCapacity];
    if (!ComposeRunKey(run.Platform(), runKey))
        return true;
    const wchar_t* appName = run.Config().szAppName;
    const std::wstring step = std::wstring(L"Delete HKLM\\") + runKey + L" value " + appName;
    win::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) !=
        ERROR_SUCCESS) {
        run.Log().Line(step + L": not there");  // no Run key, so no value to remove
        return true;
    }
    wchar_t command[kCommandLineCapacity] = {};
    DWORD type = 0;
    DWORD bytes = sizeof(command) - sizeof(wchar_t);
    if (::RegQueryValueExW(key.Get(), appName, nullptr, &type, reinterpret_cast<BYTE*>(command), &bytes) !=
        ERROR_SUCCESS) {
        run.Log().Line(step + L": not there");  // a value already gone is what is wanted
        return true;
    }
    command[bytes / sizeof(wchar_t)] = L'\0';
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || !IsCommandOfProgram(command, applicationPath)) {
        run.Log().Line(std::wstring(L"Run value kept, it starts another program: ") + appName);
        return true;
    }
    if (transaction.DeleteValue(key.Get(), runKey, appName))
        return true;
    transaction.Fail(kFailRemoveRunValue);
    return false;
}

// A link goes only when it points into the installation: one of the same
// name that another program placed keeps its place, with a line in the log.
bool RemoveOwnLink(const CRunState& run, CMachineTransaction& transaction, const std::wstring& linkPath)
{
    if (!PathExists(linkPath.c_str())) {
        run.Log().Line(L"Delete " + linkPath + L": not there");
        return true;
    }
    wchar_t target[MAX_PATH];
    if (!ReadLinkTarget(linkPath.c_str(), target)) {
        run.Log().Line(L"link kept, its target cannot be read: " + linkPath);
        return true;
    }
    if (!IsPathInFolder(target, run.Config().szInstallDir)) {
        run.Log().Line(L"link kept, it points outside the installation: " + linkPath + L" -> " + target);
        return true;
    }
    if (transaction.RemoveFile(linkPath.c_str()))
        return true;
    transaction.Fail(std::wstring(kFileNotRemovedBefore) + linkPath + kFileNotRemovedAfter);
    return false;
}

// The installation's links, by the configuration's names and the record's.
bool RemoveLinks(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& record,
                 std::vector<std::wstring>& groups)
{
    const wchar_t* appName = run.Config().szAppName;
    std::vector<std::wstring> links = record.links;
    wchar_t linkPath[MAX_PATH];
    wchar_t groupPath[MAX_PATH];
    if (ComposeDesktopLinkPath(appName, linkPath))
        links.push_back(linkPath);
    if (ComposeGroupPaths(appName, appName, groupPath, linkPath))
        links.push_back(linkPath);
    if (ComposeGroupPaths(appName, kUninstallLinkName, groupPath, linkPath)) {
        links.push_back(linkPath);
        groups.push_back(groupPath);
    }
    // COM stays up while the links are read, rather than coming and going
    // for each of them.
    const win::ComApartment apartment;
    for (size_t index = 0; index < links.size(); ++index) {
        // Only a link file is a link: a record could have been changed to
        // name any file whose content points into the installation.
        const std::wstring& link = links[index];
        if (link.size() < 4 || !EqualsIgnoringAsciiCase(link.c_str() + link.size() - 4, L".lnk"))
            continue;
        bool seen = false;
        for (size_t earlier = 0; earlier < index && !seen; ++earlier)
            seen = IsSamePath(links[earlier].c_str(), links[index].c_str());
        if (!seen && !RemoveOwnLink(run, transaction, links[index]))
            return false;
    }
    return true;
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
    if (config.bIniUnreadable) {
        const std::wstring ini = std::wstring(run.SetupDir()) + kSetupIniFileName;
        ShowFailWarning(run, {kUnreadableIniBefore, ini.c_str(), kUnreadableIniAfter, kNothingRemoved});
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

    CMachineTransaction transaction(run, installDir);
    const wchar_t* journal = transaction.JournalPath();
    if (!transaction.RecoverInterrupted()) {
        ShowFailWarning(run, {kInterruptedRunBefore, journal, kInterruptedRunAfter, kNothingRemoved});
        return false;
    }
    if (!transaction.Begin(L"uninstall")) {
        ShowFailWarning(run, {kJournalFailedBefore, journal, kJournalFailedAfter, kNothingRemoved});
        return false;
    }
    InstallRecord record;
    const bool recorded = ReadOwnInstallRecord(installDir, run.Log(), record);

    if (run.Platform().bIsNT6) {
        if (!transaction.NoteServiceDown(installDir))
            transaction.Fail(std::wstring(kJournalFailedBefore) + journal + kJournalFailedAfter);
        else if (!TakeDownService(run, installDir))
            transaction.Fail(kFailStopService);
    }
    CloseInstalledApplication(config.szAppName, application, run.Log());

    // Everything goes, or nothing does: a file that cannot go keeps every
    // other file, the entry, the links and the uninstaller, so that the
    // uninstall can be run again once the file is free.
    std::vector<std::wstring> groups;
    if (!transaction.Failed() && RemoveInstalledFiles(run, transaction, record, recorded)) {
        if (!RemoveOwnUninstallEntry(run, transaction, uninstaller))
            transaction.Fail(kFailRemoveUninstallKey);
        // On NT 6.x the service, not a Run value, starts the application.
        else if (run.Platform().bIsNT6 || RemoveOwnRunValue(run, transaction, application))
            RemoveLinks(run, transaction, record, groups);
    }
    const TransactionResult result = transaction.Commit();
    if (!result.bCommitted) {
        ShowFailWarning(run, {result.failure.c_str(), result.bRollbackComplete ? kNothingRemoved : kRollbackIncomplete});
        return false;
    }
    // A group folder that still holds anything else, another program's link
    // among them, stays.
    for (const std::wstring& group : groups) {
        if (!PathExists(group.c_str()))
            continue;
        const DWORD error = run.Machine().RemoveFolder(group.c_str());
        if (error == ERROR_DIR_NOT_EMPTY) {
            // What it holds may be only a link of ours that goes at the next
            // restart; the folder goes after it then, and only if empty.
            const bool marked = run.Machine().DeleteFileAtRestart(group.c_str()) == ERROR_SUCCESS;
            run.Log().Line(L"Remove folder " + group + L": kept, it holds other files" +
                           (marked ? L"; it goes at the next restart if it is empty then" : L""));
        } else if (error != ERROR_SUCCESS && run.Machine().DeleteFileAtRestart(group.c_str()) == ERROR_SUCCESS) {
            // Past the commit nothing runs again to remove it; the system
            // removes a folder marked so at its next start, if it is still empty.
            run.Log().Line(L"Remove folder " + group + L": failed, " + CRunLog::ErrorText(error) +
                           L"; it goes at the next restart");
        } else {
            run.Log().Result(L"Remove folder " + group, error);
        }
    }
    return true;
}
