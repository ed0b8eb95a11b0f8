#include "win/SystemLibrary.h"

#include <cwchar>

namespace win {

namespace {

// True when the process's manifest redirects the library to a side-by-side
// assembly (the common controls 6). The loader takes such a library, named
// plainly, from the assembly store and searches no folder for it.
bool IsRedirectedByManifest(const wchar_t* library)
{
    ACTCTX_SECTION_KEYED_DATA data = {};
    data.cbSize = sizeof(data);
    return ::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, library,
                                      &data) != FALSE;
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* library)
{
    HMODULE module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module != nullptr || ::GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    return LoadSystemLibraryWithoutSearchFlags(library);
}

HMODULE LoadSystemLibraryWithoutSearchFlags(const wchar_t* library)
{
    // Named by its full path, a redirected library would be the system
    // folder's old version, which lacks what the manifest asked for.
    if (IsRedirectedByManifest(library))
        return ::LoadLibraryW(library);
    wchar_t path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + std::wcslen(library) >= MAX_PATH)
        return nullptr;
    path[length] = L'\\';
    std::wcscpy(path + length + 1, library);
    // Named by its path, the library's own imports would otherwise be
    // searched for in the program's folder first: the distribution's.
    return ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC LoadSystemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = ::GetModuleHandleW(library);
    if (module == nullptr)
        module = LoadSystemLibrary(library);
    return module == nullptr ? nullptr : ::GetProcAddress(module, name);
}

}  // namespace win
