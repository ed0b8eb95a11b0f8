#include "win/ShellFunctions.h"

#include <shellapi.h>

#include <atomic>

#include "win/SystemLibrary.h"

namespace win {

namespace {
const wchar_t kLibrary[] = L"shell32.dll";
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create)
{
    static std::atomic<decltype(&::SHGetSpecialFolderPathW)> cached;
    const auto function = SystemFunction(cached, kLibrary, "SHGetSpecialFolderPathW");
    return function != nullptr && function(owner, path, csidl, create);
}

HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path)
{
    static std::atomic<decltype(&::SHGetFolderPathW)> cached;
    const auto function = SystemFunction(cached, kLibrary, "SHGetFolderPathW");
    if (function == nullptr)
        return E_NOTIMPL;
    return function(owner, csidl, token, flags, path);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE items, LPWSTR path)
{
    static std::atomic<decltype(&::SHGetPathFromIDListW)> cached;
    const auto function = SystemFunction(cached, kLibrary, "SHGetPathFromIDListW");
    return function != nullptr && function(items, path);
}

bool ShellExecuteW(const wchar_t* verb, const wchar_t* target, int show)
{
    static std::atomic<decltype(&::ShellExecuteW)> cached;
    // The shell tells success by a value above 32.
    const auto function = SystemFunction(cached, kLibrary, "ShellExecuteW");
    return function != nullptr &&
           reinterpret_cast<INT_PTR>(function(nullptr, verb, target, nullptr, nullptr, show)) > 32;
}

}  // namespace win
