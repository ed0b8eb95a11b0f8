#pragma once
#include <string>
#include <vector>

#include "core/RunState.h"

// The places a run of this installation changes. Every line read back from an
// earlier run (its journal, the install record) is checked against them
// before anything acts on it: such a file may be damaged, left by another
// version or edited by hand, and must never lead the setup outside its own
// installation. They are:
//   files and folders: the install folder and plain paths below it (see
//     IsPlainRelativePath), the product's links on the desktop and in a
//     programs group, and such a group;
//   the product's link on the desktop of another account of this machine,
//     which an earlier run as that account made (see OtherAccountsLinkRefusal);
//   the desktop and the programs folder, and the folders on the way to them,
//     which a run made where the account had none yet;
//   registry: the uninstall entry with the keys below it, and the Run key;
//   the service: the install folder's own NorSrvSetup.exe.
// Nothing on the way from the install folder (or the desktop or the programs
// folder) to a place may be a reparse point: one would lead elsewhere.
// Each check gives an empty text when the place is the product's, or why not.
class CProductPlaces {
public:
    explicit CProductPlaces(const CRunState& run);

    const std::wstring& InstallDir() const { return m_installDir; }

    // A path below the install folder, relative to it.
    std::wstring RelativeRefusal(const std::wstring& relativePath) const;
    // A file of the installation or a link of the product. files: what is
    // read of a link on another account's desktop (the link, and for a
    // journal's step the copies a run staged or set aside); by default the
    // link itself.
    std::wstring FileRefusal(const std::wstring& path, const std::vector<std::wstring>& files = {}) const;
    // The install folder, a folder below it, a programs group, or a folder
    // the links lie in that a run made.
    std::wstring FolderRefusal(const std::wstring& path) const;
    // A link of the product: on the desktop, in a programs group, or on
    // another account's desktop.
    std::wstring LinkRefusal(const std::wstring& path, const std::vector<std::wstring>& files = {}) const;
    std::wstring GroupRefusal(const std::wstring& path) const;
    // A key whose values the setup writes: the Run key, the entry or a key below it.
    std::wstring ValueKeyRefusal(const std::wstring& keyPath) const;
    // A key the setup makes or removes: the entry or a key below it.
    std::wstring KeyRefusal(const std::wstring& keyPath) const;
    // The folder whose NorSrvSetup.exe the setup runs: the install folder.
    std::wstring ServiceRefusal(const std::wstring& serviceDir) const;

    // True when path is "{desktop}\{AppName}.lnk" directly in the Desktop
    // folder of a profile of this machine (those the registry lists, and the
    // system's own) other than the desktop of the account that runs: where
    // a run as another account (a deployment as SYSTEM, another
    // administrator) placed the product's link.
    bool IsOtherAccountsLinkPlace(const std::wstring& path) const;

private:
    // The part of path below the install folder; false when it lies elsewhere.
    bool BelowInstallDir(const std::wstring& path, std::wstring& relativePath) const;
    // Such a link is the installation's when one of its files leads into the
    // install folder, or none is there any more.
    std::wstring OtherAccountsLinkRefusal(const std::wstring& path, const std::vector<std::wstring>& files) const;

    std::wstring m_installDir;
    std::wstring m_appName;
    std::wstring m_entryKey;
    std::wstring m_runKey;
    // The Desktop folders of the machine's profiles, as this build's view names them.
    std::vector<std::wstring> m_profileDesktops;
    // This account's desktop, and with it the programs folder, there or not.
    std::wstring m_ownDesktop;
    std::vector<std::wstring> m_linkFolders;
};
