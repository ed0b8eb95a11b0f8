#include "engine/install/InstallLinks.h"

#include <string>
#include <vector>

#include "core/PathText.h"
#include "engine/places/InstallationContents.h"
#include "engine/places/Shortcuts.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "win/ComApartment.h"

namespace {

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
        run.Log().Line({"Links not written: the shell names no ", named});
        return false;
    }
    // The folders to make, the innermost first; a drive's root is never one.
    std::vector<std::wstring> missing;
    std::wstring level = folder;
    while (!IsFolder(level)) {
        const size_t slash = level.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash < 3) {
            run.Log().Line({"Links not written: the ", named, " ", folder, " cannot be made, its drive is not there"});
            return false;
        }
        missing.push_back(level);
        level.resize(slash);
    }
    if (missing.empty())
        return true;
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if (!transaction.MakeFolder(made->c_str())) {
            run.Log().Line({"Links not written: the ", named, " ", folder, " cannot be made"});
            return false;
        }
    }
    if (!MakeLinkFolder(which, folder)) {
        run.Log().Line({"Links not written: the shell does not give the ", named, " ", folder});
        return false;
    }
    return true;
}

}  // namespace

// The three links of the installation, placed together.
bool WriteLinks(const CRunState& run, CMachineTransaction& transaction, InstallRecord& record)
{
    const SetupConfig& config = run.Config();
    if (!PrepareLinkFolder(run, transaction, LinkFolder::Desktop) ||
        !PrepareLinkFolder(run, transaction, LinkFolder::Programs)) {
        transaction.Fail({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter});
        return false;
    }
    wchar_t application[MAX_PATH];
    wchar_t uninstaller[MAX_PATH];
    wchar_t desktopLink[MAX_PATH];
    wchar_t groupPath[MAX_PATH];
    wchar_t appLink[MAX_PATH];
    wchar_t uninstallLink[MAX_PATH];
    if (!ComposeApplicationPath(config, application) ||
        !ComposeUninstallerPath(config, uninstaller) ||
        !ComposeDesktopLinkPath(config.szAppName, desktopLink) ||
        !ComposeGroupPaths(config.szAppName, config.szAppName, groupPath, appLink) ||
        !ComposeGroupPaths(config.szAppName, kUninstallLinkName, groupPath, uninstallLink)) {
        run.Log().Line(
            {"Links of ", config.szAppName, " not written: no desktop or programs folder, or a path is too long"});
        transaction.Fail({kFailCreateShortcutBefore, config.szAppName, kFailCreateShortcutAfter});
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
            transaction.Fail({kFailCreateShortcutBefore, link.name, kFailCreateShortcutAfter});
            return false;
        }
    }
    std::wstring failed;
    if (!transaction.PlaceStaged(failed)) {
        const wchar_t* name = EqualsIgnoringAsciiCase(failed.c_str(), uninstallLink) ? kUninstallLinkName
                                                                                     : config.szAppName;
        transaction.Fail({kFailCreateShortcutBefore, name, kFailCreateShortcutAfter});
        return false;
    }
    record.links = {desktopLink, appLink, uninstallLink};
    record.groups = {groupPath};
    return true;
}
