#pragma once
#include <string>

#include "core/RunState.h"

// The places a run of this installation changes. Every line read back from an
// earlier run (its journal, the install record) is checked against them
// before anything acts on it: such a file may be damaged, left by another
// version or edited by hand, and must never lead the setup outside its own
// installation. They are:
//   files and folders: the install folder and plain paths below it (see
//     IsPlainRelativePath), the product's links on the desktop and in a
//     programs group, and such a group;
//   registry: the uninstall entry with the keys below it, and the Run key;
//   the service: the install folder's own NorSrvSetup.exe.
// Nothing on the way from the install folder (or the desktop or the programs
// folder) to a place may be a reparse point: one would lead elsewhere.
// Each check gives an empty text when the place is the product's, or why not.
class CProductPlaces {
public:
    explicit CProductPlaces(const CRunState& run);

    const std::wstring& InstallDir() const { return m_installDir; }
    const std::wstring& EntryKey() const { return m_entryKey; }
    const std::wstring& RunKey() const { return m_runKey; }

    // A path below the install folder, relative to it.
    std::wstring RelativeRefusal(const std::wstring& relativePath) const;
    // A file of the installation or a link of the product.
    std::wstring FileRefusal(const std::wstring& path) const;
    // The install folder, a folder below it, or a programs group.
    std::wstring FolderRefusal(const std::wstring& path) const;
    // A link of the product: on the desktop or in a programs group.
    std::wstring LinkRefusal(const std::wstring& path) const;
    std::wstring GroupRefusal(const std::wstring& path) const;
    // A key whose values the setup writes: the Run key, the entry or a key below it.
    std::wstring ValueKeyRefusal(const std::wstring& keyPath) const;
    // A key the setup makes or removes: the entry or a key below it.
    std::wstring KeyRefusal(const std::wstring& keyPath) const;
    // The folder whose NorSrvSetup.exe the setup runs: the install folder.
    std::wstring ServiceRefusal(const std::wstring& serviceDir) const;

private:
    // The part of path below the install folder; false when it lies elsewhere.
    bool BelowInstallDir(const std::wstring& path, std::wstring& relativePath) const;

    std::wstring m_installDir;
    std::wstring m_entryKey;
    std::wstring m_runKey;
};
