#include "win/SystemLibrary.h"

#include <cwchar>

namespace win {

HMODULE LoadSystemLibrary(const wchar_t* library)
{
    HMODULE module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module != nullptr || ::GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    // A system without that search (before Windows 8, or 7 without its
    // update) refuses the flag: the library is named by the system folder's
    // full path instead.
    wchar_t path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + std::wcslen(library) >= MAX_PATH)
        return nullptr;
    path[length] = L'\\';
    std::wcscpy(path + length + 1, library);
    return ::LoadLibraryW(path);
}

FARPROC LoadSystemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = ::GetModuleHandleW(library);
    if (module == nullptr)
        module = LoadSystemLibrary(library);
    return module == nullptr ? nullptr : ::GetProcAddress(module, name);
}

}  // namespace win
