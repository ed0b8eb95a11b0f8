#include "engine/ProductPlaces.h"

#include "core/PathText.h"
#include "engine/InstallRecord.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"

namespace {

const wchar_t kOutside[] = L"it lies outside the installation";
const wchar_t kReparse[] = L"the way to it passes a reparse point";

// True when the folder root, or any existing part of path below it, path
// itself among them, is a reparse point (a junction, a symbolic link, a
// mount point). root is path or a folder on its way.
bool PassesReparsePoint(const std::wstring& root, const std::wstring& path)
{
    size_t end = root.size();
    for (;;) {
        const DWORD attributes = ::GetFileAttributesW(path.substr(0, end).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;  // nothing further down exists to lead elsewhere
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return true;
        if (end >= path.size())
            return false;
        end = path.find(L'\\', end + 1);
        if (end == std::wstring::npos)
            end = path.size();
    }
}

// The folder a path lies in directly (no final backslash); empty when none.
std::wstring ParentFolder(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// True when keyPath is key or a key below it, each part named.
bool IsKeyOrBelow(const std::wstring& keyPath, const std::wstring& key)
{
    if (key.empty() || keyPath.size() < key.size() ||
        !EqualsIgnoringAsciiCase(keyPath.substr(0, key.size()).c_str(), key.c_str()))
        return false;
    if (keyPath.size() == key.size())
        return true;
    const std::wstring below = keyPath.substr(key.size());
    return below[0] == L'\\' && below.back() != L'\\' && below.find(L"\\\\") == std::wstring::npos;
}

}  // namespace

CProductPlaces::CProductPlaces(const CRunState& run) : m_installDir(run.Config().szInstallDir)
{
    wchar_t key[kRegistryKeyCapacity];
    if (ComposeUninstallKey(run.Platform(), run.Config().szAppFolderName, key))
        m_entryKey = key;
    if (ComposeRunKey(run.Platform(), key))
        m_runKey = key;
}

bool CProductPlaces::BelowInstallDir(const std::wstring& path, std::wstring& relativePath) const
{
    const size_t length = m_installDir.size();
    if (length == 0 || path.size() <= length + 1 || path[length] != L'\\' ||
        !EqualsIgnoringAsciiCase(path.substr(0, length).c_str(), m_installDir.c_str()))
        return false;
    relativePath = path.substr(length + 1);
    return true;
}

std::wstring CProductPlaces::RelativeRefusal(const std::wstring& relativePath) const
{
    if (!IsPlainRelativePath(relativePath))
        return L"it is no plain path below the install folder";
    return PassesReparsePoint(m_installDir, m_installDir + L"\\" + relativePath) ? kReparse : L"";
}

std::wstring CProductPlaces::FileRefusal(const std::wstring& path) const
{
    std::wstring relativePath;
    if (BelowInstallDir(path, relativePath))
        return RelativeRefusal(relativePath);
    return LinkRefusal(path);
}

std::wstring CProductPlaces::FolderRefusal(const std::wstring& path) const
{
    if (EqualsIgnoringAsciiCase(path.c_str(), m_installDir.c_str()))
        return PassesReparsePoint(m_installDir, m_installDir) ? kReparse : L"";
    std::wstring relativePath;
    if (BelowInstallDir(path, relativePath))
        return RelativeRefusal(relativePath);
    return GroupRefusal(path);
}

std::wstring CProductPlaces::LinkRefusal(const std::wstring& path) const
{
    if (!IsProductLinkPlace(path.c_str()))
        return kOutside;
    // The group and the link itself; the desktop and the programs folder
    // are the system's.
    const std::wstring folder = ParentFolder(path);
    if (IsProductGroupPlace(folder.c_str()))
        return PassesReparsePoint(folder, path) ? kReparse : L"";
    return PassesReparsePoint(path, path) ? kReparse : L"";
}

std::wstring CProductPlaces::GroupRefusal(const std::wstring& path) const
{
    if (!IsProductGroupPlace(path.c_str()))
        return kOutside;
    return PassesReparsePoint(path, path) ? kReparse : L"";
}

std::wstring CProductPlaces::ValueKeyRefusal(const std::wstring& keyPath) const
{
    if (!m_runKey.empty() && EqualsIgnoringAsciiCase(keyPath.c_str(), m_runKey.c_str()))
        return L"";
    return KeyRefusal(keyPath);
}

std::wstring CProductPlaces::KeyRefusal(const std::wstring& keyPath) const
{
    return IsKeyOrBelow(keyPath, m_entryKey) ? L"" : L"it is no key of the installation's";
}

std::wstring CProductPlaces::ServiceRefusal(const std::wstring& serviceDir) const
{
    if (!EqualsIgnoringAsciiCase(serviceDir.c_str(), m_installDir.c_str()))
        return L"it is not the install folder, whose service setup program alone the setup runs";
    return PassesReparsePoint(m_installDir, m_installDir) ? kReparse : L"";
}
