#include "win/CommonControls.h"

#include <atomic>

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
    static std::atomic<decltype(&::SetWindowSubclass)> cached;
    const auto function = SystemFunction(cached, kLibrary, "SetWindowSubclass");
    return function != nullptr && function(window, procedure, id, data);
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id)
{
    static std::atomic<decltype(&::RemoveWindowSubclass)> cached;
    const auto function = SystemFunction(cached, kLibrary, "RemoveWindowSubclass");
    return function != nullptr && function(window, procedure, id);
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a subclassed window calls here, so the library is there already.
    static std::atomic<decltype(&::DefSubclassProc)> cached;
    const auto function = SystemFunction(cached, kLibrary, "DefSubclassProc");
    if (function == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return function(window, message, wParam, lParam);
}

}  // namespace win
