#include "engine/places/Shortcuts.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "win/ComApartment.h"
#include "win/ComFunctions.h"
#include "win/ShellFunctions.h"

namespace {

// The shell-link object with its target set, and its file interface; both
// released on every way out.
class LinkObject {
public:
    LinkObject() = default;
    ~LinkObject()
    {
        if (m_file != nullptr)
            m_file->Release();
        if (m_link != nullptr)
            m_link->Release();
    }
    LinkObject(const LinkObject&) = delete;
    LinkObject& operator=(const LinkObject&) = delete;

    // False when the object cannot be made or refuses the target; no link
    // file may be touched then.
    bool Prepare(const wchar_t* targetPath)
    {
        if (FAILED(win::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(&m_link))))
            return false;
        if (FAILED(m_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&m_file))))
            return false;
        return SUCCEEDED(m_link->SetPath(targetPath));
    }

    bool SetArguments(const wchar_t* arguments) { return SUCCEEDED(m_link->SetArguments(arguments)); }

    // Loads an existing link file and gives its target path; false when the
    // object cannot be made, the file does not load or names no target.
    bool ReadTarget(const wchar_t* linkPath, wchar_t (&target)[MAX_PATH])
    {
        target[0] = L'\0';
        if (FAILED(win::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(&m_link))))
            return false;
        if (FAILED(m_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&m_file))))
            return false;
        if (FAILED(m_file->Load(linkPath, STGM_READ)))
            return false;
        // The item list keeps every character of the target's name; the path
        // text may be kept in the ANSI code page only, which loses the others.
        PIDLIST_ABSOLUTE items = nullptr;
        if (m_link->GetIDList(&items) == S_OK && items != nullptr) {
            const bool named = win::SHGetPathFromIDListW(items, target) != FALSE && target[0] != L'\0';
            win::CoTaskMemFree(items);
            if (named)
                return true;
        }
        return m_link->GetPath(target, MAX_PATH, nullptr, 0) == S_OK && target[0] != L'\0';
    }

    HRESULT Save(const wchar_t* linkPath) { return m_file->Save(linkPath, TRUE); }

private:
    IShellLinkW* m_link = nullptr;
    IPersistFile* m_file = nullptr;
};

int FolderCsidl(LinkFolder which)
{
    return which == LinkFolder::Desktop ? CSIDL_DESKTOPDIRECTORY : CSIDL_COMMON_PROGRAMS;
}

// The folder's path as the shell names it, whether it is there or not: a
// profile without a Desktop folder still has its place, which the install
// makes (SYSTEM's on many servers).
bool SpecialFolder(int csidl, wchar_t (&folder)[MAX_PATH])
{
    folder[0] = L'\0';
    if (win::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK &&
        folder[0] != L'\0')
        return true;
    folder[0] = L'\0';
    return win::SHGetSpecialFolderPathW(nullptr, folder, csidl, FALSE) != FALSE && folder[0] != L'\0';
}

}  // namespace

bool LinkFolderPath(LinkFolder which, wchar_t (&folder)[MAX_PATH])
{
    return SpecialFolder(FolderCsidl(which), folder);
}

bool MakeLinkFolder(LinkFolder which, const wchar_t* expected)
{
    wchar_t folder[MAX_PATH] = {};
    return SUCCEEDED(win::SHGetFolderPathW(nullptr, FolderCsidl(which) | CSIDL_FLAG_CREATE, nullptr,
                                           SHGFP_TYPE_CURRENT, folder)) &&
           IsSamePath(folder, expected);
}

bool ComposeDesktopLinkPath(const wchar_t* linkName, wchar_t (&linkPath)[MAX_PATH])
{
    wchar_t desktop[MAX_PATH];
    if (!SpecialFolder(CSIDL_DESKTOPDIRECTORY, desktop))
        return false;
    return ComposeText(linkPath, {desktop, L"\\", linkName, L".lnk"});
}

bool ComposeGroupPaths(const wchar_t* groupName, const wchar_t* linkName, wchar_t (&groupPath)[MAX_PATH],
                       wchar_t (&linkPath)[MAX_PATH])
{
    wchar_t programs[MAX_PATH];
    if (!SpecialFolder(CSIDL_COMMON_PROGRAMS, programs))
        return false;
    return ComposeText(groupPath, {programs, L"\\", groupName}) &&
           ComposeText(linkPath, {groupPath, L"\\", linkName, L".lnk"});
}

DWORD SaveShellLink(const wchar_t* savePath, const wchar_t* targetPath, const wchar_t* arguments,
                    std::wstring& refusal)
{
    win::ComApartment apartment;
    LinkObject link;
    if (!link.Prepare(targetPath)) {
        refusal = L"the shell-link object refused its target";
        return ERROR_INVALID_PARAMETER;
    }
    if (arguments != nullptr && !link.SetArguments(arguments)) {
        refusal = L"the shell-link object refused its arguments";
        return ERROR_INVALID_PARAMETER;
    }
    const HRESULT saved = link.Save(savePath);
    // A failing save reports a Win32 error wrapped in its result.
    if (SUCCEEDED(saved))
        return ERROR_SUCCESS;
    const DWORD error = static_cast<DWORD>(HRESULT_CODE(saved));
    return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

bool ReadLinkTarget(const wchar_t* linkPath, wchar_t (&target)[MAX_PATH])
{
    win::ComApartment apartment;
    LinkObject link;
    return link.ReadTarget(linkPath, target);
}

bool IsPlainLocalPath(const wchar_t* path)
{
    if (path[0] == L'\\' || path[0] == L'\0' || path[1] != L':' || path[2] != L'\\')
        return false;
    for (const wchar_t* c = path + 2; *c != L'\0'; ++c) {
        if (*c == L'*' || *c == L'?' || *c == L':' || *c == L'/' || *c == L'<' || *c == L'>' || *c == L'"' ||
            *c == L'|')
            return false;
        if ((*c == L'.' || *c == L' ') && (c[1] == L'\\' || c[1] == L'\0'))
            return false;
    }
    return true;
}

namespace {

// The folder a path lies in directly; false when it has none.
bool ParentOf(const wchar_t* path, wchar_t (&parent)[MAX_PATH])
{
    GetPathDirectory(path, parent);
    const size_t length = std::wcslen(parent);
    if (length < 2)
        return false;
    parent[length - 1] = L'\0';
    return true;
}

}  // namespace

bool IsProductGroupPlace(const wchar_t* path)
{
    wchar_t programs[MAX_PATH];
    wchar_t parent[MAX_PATH];
    return IsPlainLocalPath(path) && SpecialFolder(CSIDL_COMMON_PROGRAMS, programs) && ParentOf(path, parent) &&
           IsSamePath(parent, programs);
}

bool IsProductLinkPlace(const wchar_t* path)
{
    const size_t length = std::wcslen(path);
    if (!IsPlainLocalPath(path) || length < 5 || !EqualsIgnoringAsciiCase(path + length - 4, L".lnk"))
        return false;
    wchar_t desktop[MAX_PATH];
    wchar_t parent[MAX_PATH];
    if (!ParentOf(path, parent))
        return false;
    if (SpecialFolder(CSIDL_DESKTOPDIRECTORY, desktop) && IsSamePath(parent, desktop))
        return true;
    return IsProductGroupPlace(parent);
}
