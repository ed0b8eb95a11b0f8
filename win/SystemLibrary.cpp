#include "win/SystemLibrary.h"

namespace win {

FARPROC LoadSystemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = ::GetModuleHandleW(library);
    if (module == nullptr)
        module = ::LoadLibraryW(library);
    return module == nullptr ? nullptr : ::GetProcAddress(module, name);
}

}  // namespace win
