#include "engine/places/ProductPlaces.h"

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/places/PlainPath.h"
#include "engine/places/RegistryKeys.h"
#include "engine/places/Shortcuts.h"
#include "win/OwnedHandle.h"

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

const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// A profile's folder as the registry names it, its variables expanded;
// empty when it names none that fits.
std::wstring ProfileImagePath(HKEY profileList, const wchar_t* sid)
{
    win::RegistryKey profile;
    if (::RegOpenKeyExW(profileList, sid, 0, KEY_QUERY_VALUE, profile.Receive()) != ERROR_SUCCESS)
        return std::wstring();
    wchar_t stored[MAX_PATH] = {};
    DWORD type = REG_NONE;
    DWORD bytes = sizeof(stored) - sizeof(wchar_t);
    if (::RegQueryValueExW(profile.Get(), L"ProfileImagePath", nullptr, &type, reinterpret_cast<BYTE*>(stored),
                           &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::wstring();
    stored[bytes / sizeof(wchar_t)] = L'\0';
    wchar_t expanded[MAX_PATH];
    const DWORD length = ::ExpandEnvironmentStringsW(stored, expanded, MAX_PATH);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(expanded);
}

// The Desktop folders of the profiles of this machine: those the registry
// lists (in its one view, which a 32-bit program reads too), and the
// system's own, which it may not list. Paths below the system folder are
// used as they are: a 32-bit program's file system view of them is its own
// (SysWOW64), as the shell hands them to it; its other spelling of that
// folder is taken as well.
std::vector<std::wstring> ProfileDesktops(const PlatformFacts& platform)
{
    std::vector<std::wstring> profiles;
    win::RegistryKey list;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY, list.Receive()) ==
        ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            wchar_t sid[256];
            DWORD length = 256;
            const LSTATUS found = ::RegEnumKeyExW(list.Get(), index, sid, &length, nullptr, nullptr, nullptr, nullptr);
            if (found == ERROR_NO_MORE_ITEMS)
                break;
            if (found != ERROR_SUCCESS)
                continue;  // a name that does not fit is no profile's SID
            const std::wstring profile = ProfileImagePath(list.Get(), sid);
            if (!profile.empty())
                profiles.push_back(profile);
        }
    }
    wchar_t folder[MAX_PATH];
    const UINT system = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (system > 0 && system < MAX_PATH)
        profiles.push_back(JoinedText({folder, "\\config\\systemprofile"}));
    if (platform.bIsWow64) {
        const UINT wow64 = ::GetSystemWow64DirectoryW(folder, MAX_PATH);
        if (wow64 > 0 && wow64 < MAX_PATH)
            profiles.push_back(JoinedText({folder, "\\config\\systemprofile"}));
    }
    const UINT windows = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (windows > 0 && windows < MAX_PATH) {
        profiles.push_back(JoinedText({folder, "\\ServiceProfiles\\LocalService"}));
        profiles.push_back(JoinedText({folder, "\\ServiceProfiles\\NetworkService"}));
    }
    std::vector<std::wstring> desktops;
    for (const std::wstring& profile : profiles) {
        if (IsPlainLocalPath(profile.c_str()))
            desktops.push_back(profile + L"\\Desktop");
    }
    return desktops;
}

}  // namespace

CProductPlaces::CProductPlaces(const CRunState& run)
    : m_installDir(run.Config().szInstallDir),
      m_appName(run.Config().szAppName),
      m_profileDesktops(ProfileDesktops(run.Platform()))
{
    wchar_t key[kRegistryKeyCapacity];
    if (ComposeUninstallKey(run.Platform(), run.Config().szAppFolderName, key))
        m_entryKey = key;
    if (ComposeRunKey(run.Platform(), key))
        m_runKey = key;
    wchar_t folder[MAX_PATH];
    if (LinkFolderPath(LinkFolder::Desktop, folder)) {
        m_ownDesktop = folder;
        m_linkFolders.push_back(folder);
    }
    if (LinkFolderPath(LinkFolder::Programs, folder))
        m_linkFolders.push_back(folder);
}

bool CProductPlaces::IsOtherAccountsLinkPlace(const std::wstring& path) const
{
    if (m_appName.empty() || !IsPlainLocalPath(path.c_str()))
        return false;
    const std::wstring folder = ParentFolder(path);
    if (!m_ownDesktop.empty() && IsSamePath(folder.c_str(), m_ownDesktop.c_str()))
        return false;  // this account's own desktop
    const std::wstring name = m_appName + L".lnk";
    if (path.size() <= name.size() || !IsSamePath(path.c_str(), (folder + L"\\" + name).c_str()))
        return false;
    for (const std::wstring& desktop : m_profileDesktops) {
        if (IsSamePath(folder.c_str(), desktop.c_str()))
            return true;
    }
    return false;
}

std::wstring CProductPlaces::OtherAccountsLinkRefusal(const std::wstring& path,
                                                      const std::vector<std::wstring>& files) const
{
    if (PassesReparsePoint(path, path))
        return kReparse;
    bool found = false;
    for (const std::wstring& file : files.empty() ? std::vector<std::wstring>{path} : files) {
        if (!PathExists(file.c_str()))
            continue;
        found = true;
        wchar_t target[MAX_PATH];
        if (ReadLinkTarget(file.c_str(), target) && IsPathInFolder(target, m_installDir.c_str()))
            return L"";
    }
    // Nothing there any more leaves nothing to act on; a link of that name
    // that leads elsewhere is the other account's own.
    return found ? L"it lies on another account's desktop and does not lead into the installation" : L"";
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

std::wstring CProductPlaces::FileRefusal(const std::wstring& path, const std::vector<std::wstring>& files) const
{
    std::wstring relativePath;
    if (BelowInstallDir(path, relativePath))
        return RelativeRefusal(relativePath);
    return LinkRefusal(path, files);
}

std::wstring CProductPlaces::FolderRefusal(const std::wstring& path) const
{
    if (EqualsIgnoringAsciiCase(path.c_str(), m_installDir.c_str()))
        return PassesReparsePoint(m_installDir, m_installDir) ? kReparse : L"";
    std::wstring relativePath;
    if (BelowInstallDir(path, relativePath))
        return RelativeRefusal(relativePath);
    // A desktop or programs folder a run made, or one on the way to it: its
    // undo removes it only when it is empty.
    if (path.size() > 3 && IsPlainLocalPath(path.c_str())) {
        for (const auto* folders : {&m_linkFolders, &m_profileDesktops}) {
            for (const std::wstring& folder : *folders) {
                if (IsSamePath(path.c_str(), folder.c_str()) || IsPathInFolder(folder.c_str(), path.c_str()))
                    return PassesReparsePoint(path, path) ? kReparse : L"";
            }
        }
    }
    return GroupRefusal(path);
}

std::wstring CProductPlaces::LinkRefusal(const std::wstring& path, const std::vector<std::wstring>& files) const
{
    if (!IsProductLinkPlace(path.c_str()))
        return IsOtherAccountsLinkPlace(path) ? OtherAccountsLinkRefusal(path, files) : kOutside;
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
