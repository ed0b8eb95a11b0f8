#include "win/PointFont.h"

#include <cwchar>

namespace win {

LONG PointSizeToHeight(int pointTenths)
{
    HDC screen = ::GetDC(nullptr);
    // Without a screen context the usual 96 dots per inch stand in.
    const int dotsPerInch = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ::ReleaseDC(nullptr, screen);
    return PointSizeToHeight(pointTenths, static_cast<UINT>(dotsPerInch));
}

LONG PointSizeToHeight(int pointTenths, UINT dpi)
{
    return -static_cast<LONG>(static_cast<int>(dpi) * pointTenths / 720);
}

HFONT CreatePointFont(int pointTenths, const wchar_t* face)
{
    LOGFONTW logFont = {};
    logFont.lfHeight = PointSizeToHeight(pointTenths);
    logFont.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    return ::CreateFontIndirectW(&logFont);
}

}  // namespace win
