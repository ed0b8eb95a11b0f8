#include "engine/uninstall/UninstallProcedure.h"

#include <string>
#include <vector>

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/places/ConfigurationCheck.h"
#include "engine/places/InstallRecord.h"
#include "engine/places/InstallationContents.h"
#include "engine/places/ProductPlaces.h"
#include "engine/places/RegistryKeys.h"
#include "engine/places/Shortcuts.h"
#include "engine/transaction/MachineTransaction.h"
#include "engine/uninstall/InstallerPackage.h"
#include "engine/uninstall/ProductTraces.h"
#include "engine/uninstall/UninstallEntry.h"
#include "engine/uninstall/UninstallOwnership.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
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
    std::vector<std::wstring> paths;
    for (const std::wstring& relative : relatives) {
        // The Uninstall folder, where the running uninstaller lives, is left
        // for the removal of the uninstaller itself.
        if (IsInUninstallFolder(relative))
            continue;
        wchar_t path[MAX_PATH];
        if (ComposeText(path, {config.szInstallDir, L"\\", relative.c_str()}))
            paths.push_back(path);  // a path that does not fit names nothing the install placed
    }
    std::wstring failed;
    if (transaction.RemoveFiles(paths, failed))
        return true;
    transaction.Fail({kFileNotRemovedBefore, failed, kFileNotRemovedAfter});
    return false;
}

// The logon Run values of the installation: the one named {AppName}, and
// those the record names (an earlier AppName), each only when it starts the
// installation's application.
bool RemoveOwnRunValues(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& record,
                        const wchar_t* application)
{
    const std::vector<std::wstring> programs = RecordedPrograms(run.Config().szInstallDir, record, application);
    std::vector<std::wstring> names = RecordedRunValueNames(run, record, run.Config().szAppName);
    names.insert(names.begin(), run.Config().szAppName);
    for (const std::wstring& name : names) {
        if (!RemoveOwnRunValue(run, transaction, name.c_str(), programs))
            return false;
    }
    return true;
}

// The installation's links, by the configuration's names and the record's,
// and its groups: the record names what the machine holds, whatever
// setup.ini says now, the links other accounts' runs placed on their
// desktops among them.
bool RemoveLinks(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& record,
                 std::vector<std::wstring>& groups)
{
    const wchar_t* appName = run.Config().szAppName;
    std::vector<std::wstring> links = record.links;
    groups = record.groups;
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
    // Names that are not one plain name each would lead the deletions outside
    // the installation (an empty folder name to the drive root, "..\" in the
    // file name to another folder, an empty application name to untitled
    // windows and the programs folder itself), and so would a value cut to
    // fit its field. The reader's own refusals show up here as well.
    if (!AcceptConfiguration(run, kNothingRemoved))
        return false;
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
    if (!ComposeApplicationPath(config, application)) {
        ShowPathTooLongWarning(run, JoinedText({installDir, "\\", config.szAppFileName}), kNothingRemoved);
        return false;
    }
    if (!RunningProgramPath(uninstaller)) {
        ShowFailWarning(run, {kNotInUninstallFolderBefore, run.SetupDir(), kNotInUninstallFolderAfter,
                              kNothingRemoved});
        return false;
    }

    // The service setup program's runs, the uninstall's and its undo's, never overlap.
    CServiceSetup service(run);
    CMachineTransaction transaction(run, installDir, service);
    const wchar_t* journal = transaction.JournalPath();
    if (!transaction.Start(L"uninstall", kNothingRemoved).empty())
        return false;
    InstallRecord record;
    const bool recorded = ReadOwnInstallRecord(transaction.Places(), run.Log(), record);

    if (run.Platform().bIsNT6) {
        if (!transaction.NoteServiceDown(installDir))
            transaction.Fail({kJournalFailedBefore, journal, kJournalFailedAfter});
        else if (!service.TakeDown(installDir))
            transaction.Fail({kFailStopService});
    }
    CloseInstalledApplication(config.szAppName, application, run.Log());

    // Everything goes, or nothing does: a file that cannot go keeps every
    // other file, the entry, the links and the uninstaller, so that the
    // uninstall can be run again once the file is free.
    std::vector<std::wstring> groups;
    if (!transaction.Failed() && RemoveInstalledFiles(run, transaction, record, recorded)) {
        if (!RemoveOwnUninstallEntry(run, transaction, uninstaller))
            transaction.Fail({kFailRemoveUninstallKey});
        // On NT 6.x the service, not a Run value, starts the application.
        else if (run.Platform().bIsNT6 || RemoveOwnRunValues(run, transaction, record, application))
            RemoveLinks(run, transaction, record, groups);
    }
    const TransactionResult result = transaction.Commit();
    if (!result.bCommitted) {
        ShowFailWarning(run, {result.failure.c_str(), FailureEnding(result, kNothingRemoved)});
        return false;
    }
    // A group folder that still holds anything else, another program's link
    // among them, stays.
    RemoveGroupFolders(run, groups);
    // The product is gone: so is the package that installed it, if any.
    RemoveInstallerPackageRegistration(run);
    return true;
}
