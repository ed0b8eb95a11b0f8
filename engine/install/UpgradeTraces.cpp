#include "engine/install/UpgradeTraces.h"

#include <string>
#include <vector>

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "engine/places/InstallRecord.h"
#include "engine/places/InstallationContents.h"
#include "engine/places/ProductPlaces.h"
#include "engine/places/Shortcuts.h"
#include "engine/uninstall/ProductTraces.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "win/ComApartment.h"

namespace {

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
            run.Log().Line({"The earlier installation's link ", link, " of another account is not there any more"});
            continue;
        }
        if (!ComposeApplicationPath(config, application) ||
            !transaction.StageLink(link.c_str(), application, nullptr)) {
            transaction.Fail({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter});
            return false;
        }
        kept.push_back(link);
    }
    if (kept.empty())
        return true;
    std::wstring failed;
    if (!transaction.PlaceStaged(failed)) {
        transaction.Fail({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter});
        return false;
    }
    record.links.insert(record.links.end(), kept.begin(), kept.end());
    return true;
}

}  // namespace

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
        run.Log().Line({"The earlier installation's link ", link, " is not in this one"});
        if (!RemoveOwnLink(run, transaction, link))
            return false;
    }
    wchar_t application[MAX_PATH];
    if (!ComposeApplicationPath(config, application))
        return true;
    const std::vector<std::wstring> programs = RecordedPrograms(config.szInstallDir, earlier, application);
    for (const std::wstring& name : RecordedRunValueNames(run, earlier, config.szAppName)) {
        run.Log().Line({"The earlier installation's Run value ", name, " is not in this one"});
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
