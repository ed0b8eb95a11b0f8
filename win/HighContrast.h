#pragma once
#include <windows.h>

namespace win {

// The user has asked the system for high contrast: texts and focus marks are
// then drawn in the system's colours rather than a skin's. Asked afresh each
// time; the system tells windows of a change with WM_SETTINGCHANGE
// (SPI_SETHIGHCONTRAST) and WM_SYSCOLORCHANGE.
inline bool HighContrastOn()
{
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof(contrast);
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace win
