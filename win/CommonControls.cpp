#include "win/CommonControls.h"

#include "win/SystemLibrary.h"

namespace win {

namespace {
// The manifest's dependency makes this name the version 6 library.
const wchar_t kLibrary[] = L"comctl32.dll";
}

bool LoadCommonControls()
{
    return ::GetModuleHandleW(kLibrary) != nullptr || LoadSystemLibrary(kLibrary) != nullptr;
}

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data)
{
    static decltype(&::SetWindowSubclass) function;
    return SystemFunction(function, kLibrary, "SetWindowSubclass") != nullptr &&
           function(window, procedure, id, data);
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id)
{
    static decltype(&::RemoveWindowSubclass) function;
    return SystemFunction(function, kLibrary, "RemoveWindowSubclass") != nullptr &&
           function(window, procedure, id);
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a subclassed window calls here, so the library is there already.
    static decltype(&::DefSubclassProc) function;
    if (SystemFunction(function, kLibrary, "DefSubclassProc") == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return function(window, message, wParam, lParam);
}

}  // namespace win
