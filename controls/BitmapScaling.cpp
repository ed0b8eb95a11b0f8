#include "controls/BitmapScaling.h"

#include "controls/BitmapRegion.h"
#include "win/DCSelection.h"
#include "win/DeviceContext.h"
#include "win/GdiObject.h"

HBITMAP StretchedBitmap(HBITMAP source, SIZE size, bool smooth)
{
    const SIZE from = BitmapSize(source);
    HDC screen = ::GetDC(nullptr);
    win::Bitmap target(::CreateCompatibleBitmap(screen, size.cx, size.cy));
    ::ReleaseDC(nullptr, screen);
    win::MemoryDC sourceDC(nullptr);
    win::MemoryDC targetDC(nullptr);
    if (target.IsNull() || sourceDC.IsNull() || targetDC.IsNull() || from.cx == 0 || from.cy == 0)
        return nullptr;
    {
        win::DCSelection sourceSelection(sourceDC);
        sourceSelection.Bitmap(source);
        win::DCSelection targetSelection(targetDC);
        targetSelection.Bitmap(target);
        ::SetStretchBltMode(targetDC, smooth ? HALFTONE : COLORONCOLOR);
        // HALFTONE needs the brush origin set again after the mode.
        ::SetBrushOrgEx(targetDC, 0, 0, nullptr);
        if (!::StretchBlt(targetDC, 0, 0, size.cx, size.cy, sourceDC, 0, 0, from.cx, from.cy, SRCCOPY))
            return nullptr;
    }
    return target.Detach();
}
