#pragma once
#include <windows.h>

namespace win {

// The dots per inch every size of the program's artwork and layout is given for.
constexpr UINT kDesignDpi = 96;

// The dots per inch a window is shown at: its monitor's where the system
// tells each window its own (Windows 10 1607 and later), else the system's.
UINT WindowDpi(HWND window);

// A length given at kDesignDpi, at dpi.
inline int ScaleToDpi(int value, UINT dpi)
{
    return ::MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// Tells the dialog manager to leave a dialog's fonts and controls alone when
// the window's dots per inch change: the dialog scales them itself. Nothing
// happens on a system without per-monitor dialogs.
void KeepDialogLayoutOnDpiChange(HWND dialog);

}  // namespace win
