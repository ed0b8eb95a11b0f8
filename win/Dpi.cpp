#include "win/Dpi.h"

namespace win {

namespace {

// The user32 function of that name where the system has it; user32 is
// loaded in every program with a window.
template <typename Function>
Function User32Function(const char* name)
{
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
                             : nullptr;
}

}  // namespace

UINT WindowDpi(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    if (const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow")) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0)
            return dpi;
    }
    HDC screen = ::GetDC(nullptr);
    // Without a screen context the design's dots per inch stand in.
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : static_cast<int>(kDesignDpi);
    if (screen != nullptr)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

void KeepDialogLayoutOnDpiChange(HWND dialog)
{
    // DIALOG_DPI_CHANGE_BEHAVIORS: DDC_DISABLE_ALL, its mask too.
    constexpr int kDisableAll = 0x0001;
    using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
    if (const auto setBehavior = User32Function<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior"))
        setBehavior(dialog, kDisableAll, kDisableAll);  // refused: the dialog manager rescales, then we do
}

}  // namespace win
