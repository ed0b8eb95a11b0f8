#include "engine/Shortcuts.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"

namespace {

// COM for the calling thread for the life of one create operation, released
// on every way out. A thread that already runs another apartment model keeps
// it: CoInitialize then fails and is not matched by CoUninitialize.
class ComApartment {
public:
    ComApartment() : m_initialized(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~ComApartment()
    {
        if (m_initialized)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_initialized;
};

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
        if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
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
        if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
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
            const bool named = ::SHGetPathFromIDListW(items, target) != FALSE && target[0] != L'\0';
            ::CoTaskMemFree(items);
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

bool SpecialFolder(int csidl, wchar_t (&folder)[MAX_PATH])
{
    folder[0] = L'\0';
    return ::SHGetSpecialFolderPathW(nullptr, folder, csidl, FALSE) != FALSE;
}

// {desktop}\{linkName}.lnk of the user who runs the setup.
bool ComposeDesktopLinkPath(const wchar_t* linkName, wchar_t (&linkPath)[MAX_PATH])
{
    wchar_t desktop[MAX_PATH];
    if (!SpecialFolder(CSIDL_DESKTOPDIRECTORY, desktop))
        return false;
    return ComposeText(linkPath, {desktop, L"\\", linkName, L".lnk"});
}

// {programs}\{groupName} of all users, and {linkName}.lnk inside it.
bool ComposeGroupPaths(const wchar_t* groupName, const wchar_t* linkName, wchar_t (&groupPath)[MAX_PATH],
                       wchar_t (&linkPath)[MAX_PATH])
{
    wchar_t programs[MAX_PATH];
    if (!SpecialFolder(CSIDL_COMMON_PROGRAMS, programs))
        return false;
    return ComposeText(groupPath, {programs, L"\\", groupName}) &&
           ComposeText(linkPath, {groupPath, L"\\", linkName, L".lnk"});
}

// Saves the link and logs it with what it points to.
bool SaveLink(CRunLog& log, LinkObject& link, const wchar_t* linkPath, const wchar_t* targetPath,
              const wchar_t* arguments)
{
    std::wstring step = std::wstring(L"Write link ") + linkPath + L" to " + targetPath;
    if (arguments != nullptr)
        step += std::wstring(L" ") + arguments;
    const HRESULT saved = link.Save(linkPath);
    // A failing save reports a Win32 error wrapped in its result.
    log.Result(step, SUCCEEDED(saved) ? ERROR_SUCCESS : static_cast<DWORD>(HRESULT_CODE(saved)));
    return SUCCEEDED(saved);
}

// A link that cannot even be prepared never gets a path; the log names it.
bool RefuseLink(CRunLog& log, const wchar_t* linkName, const wchar_t* reason)
{
    log.Line(std::wstring(L"Link \"") + linkName + L"\" not written: " + reason);
    return false;
}

// Deletes the link file only when it points into installDir: a link of the
// same name that another program placed keeps its place, with a line in the log.
void DeleteOwnLink(const wchar_t* linkPath, const wchar_t* installDir, CRunLog& log)
{
    if (!PathExists(linkPath)) {
        // A link that is already gone is what the caller wants.
        log.Line(std::wstring(L"Delete ") + linkPath + L": not there");
        return;
    }
    wchar_t target[MAX_PATH];
    {
        ComApartment apartment;
        LinkObject link;
        if (!link.ReadTarget(linkPath, target)) {
            log.Line(std::wstring(L"link kept, its target cannot be read: ") + linkPath);
            return;
        }
    }
    if (!IsPathInFolder(target, installDir)) {
        log.Line(std::wstring(L"link kept, it points outside the installation: ") + linkPath + L" -> " + target);
        return;
    }
    DeleteFileLogged(log, linkPath);
}

}  // namespace

bool CreateDesktopShortcut(CRunLog& log, const wchar_t* targetPath, const wchar_t* linkName)
{
    ComApartment apartment;
    LinkObject link;
    if (!link.Prepare(targetPath))
        return RefuseLink(log, linkName, L"the shell-link object refused its target");
    wchar_t linkPath[MAX_PATH];
    if (!ComposeDesktopLinkPath(linkName, linkPath))
        return RefuseLink(log, linkName, L"no desktop folder, or the path is too long");
    // A link that cannot go shows up as a failed save.
    if (PathExists(linkPath))
        DeleteFileLogged(log, linkPath);
    return SaveLink(log, link, linkPath, targetPath, nullptr);
}

void DeleteDesktopShortcut(const wchar_t* linkName, const wchar_t* installDir, CRunLog& log)
{
    wchar_t linkPath[MAX_PATH];
    if (!ComposeDesktopLinkPath(linkName, linkPath))
        return;
    DeleteOwnLink(linkPath, installDir, log);
}

bool CreateStartMenuShortcut(CRunLog& log, const wchar_t* groupName, const wchar_t* targetPath,
                             const wchar_t* linkName, const wchar_t* arguments)
{
    ComApartment apartment;
    LinkObject link;
    if (!link.Prepare(targetPath))
        return RefuseLink(log, linkName, L"the shell-link object refused its target");
    if (arguments != nullptr && !link.SetArguments(arguments))
        return RefuseLink(log, linkName, L"the shell-link object refused its arguments");
    wchar_t groupPath[MAX_PATH];
    wchar_t linkPath[MAX_PATH];
    if (!ComposeGroupPaths(groupName, linkName, groupPath, linkPath))
        return RefuseLink(log, linkName, L"no programs folder, or the path is too long");
    if (!PathExists(groupPath)) {
        // A group folder that cannot be made shows up as a failed save.
        MakeFolder(log, groupPath);
    } else if (PathExists(linkPath)) {
        DeleteFileLogged(log, linkPath);  // a link that cannot go shows up as a failed save
    }
    return SaveLink(log, link, linkPath, targetPath, arguments);
}

void DeleteStartMenuShortcut(const wchar_t* groupName, const wchar_t* linkName, bool removeGroupFolder,
                             const wchar_t* installDir, CRunLog& log)
{
    wchar_t groupPath[MAX_PATH];
    wchar_t linkPath[MAX_PATH];
    if (!ComposeGroupPaths(groupName, linkName, groupPath, linkPath))
        return;
    DeleteOwnLink(linkPath, installDir, log);
    // A group folder that still holds anything else, another program's link
    // among them, stays.
    if (removeGroupFolder)
        RemoveEmptyFolder(log, groupPath);
}
