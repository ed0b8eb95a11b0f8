#include "win/ShellFunctions.h"

#include <shellapi.h>

#include "win/SystemLibrary.h"

namespace win {

namespace {
const wchar_t kLibrary[] = L"shell32.dll";
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create)
{
    static decltype(&::SHGetSpecialFolderPathW) function;
    return SystemFunction(function, kLibrary, "SHGetSpecialFolderPathW") != nullptr &&
           function(owner, path, csidl, create);
}

HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path)
{
    static decltype(&::SHGetFolderPathW) function;
    if (SystemFunction(function, kLibrary, "SHGetFolderPathW") == nullptr)
        return E_NOTIMPL;
    return function(owner, csidl, token, flags, path);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE items, LPWSTR path)
{
    static decltype(&::SHGetPathFromIDListW) function;
    return SystemFunction(function, kLibrary, "SHGetPathFromIDListW") != nullptr && function(items, path);
}

bool ShellExecuteW(const wchar_t* verb, const wchar_t* target, int show)
{
    static decltype(&::ShellExecuteW) function;
    // The shell tells success by a value above 32.
    return SystemFunction(function, kLibrary, "ShellExecuteW") != nullptr &&
           reinterpret_cast<INT_PTR>(function(nullptr, verb, target, nullptr, nullptr, show)) > 32;
}

}  // namespace win
