#include "controls/BitmapScaling.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

namespace {

// The colour bits of a 32-bit pixel as GetDIBits gives it (blue in the low
// byte); the fourth byte means nothing.
constexpr DWORD kColorBits = 0x00FFFFFF;

DWORD PixelOf(COLORREF color)
{
    return (static_cast<DWORD>(GetRValue(color)) << 16) | (static_cast<DWORD>(GetGValue(color)) << 8) |
           GetBValue(color);
}

// Gives every key pixel the colour of the nearest picture pixel of its row,
// and a row without any that of the nearest row that has one, so that a
// smoothing filter blends picture colours only. False when the whole bitmap
// is the key.
bool CoverKeyPixels(std::vector<DWORD>& pixels, SIZE size, DWORD key)
{
    const size_t width = static_cast<size_t>(size.cx);
    const size_t height = static_cast<size_t>(size.cy);
    std::vector<bool> rowHasPicture(height, false);
    std::vector<size_t> distance(width);
    for (size_t y = 0; y < height; ++y) {
        DWORD* row = &pixels[y * width];
        // Left to right: the last picture pixel seen and how far back it was.
        size_t last = width;
        for (size_t x = 0; x < width; ++x) {
            if ((row[x] & kColorBits) != key) {
                last = x;
                distance[x] = 0;
                rowHasPicture[y] = true;
            } else {
                distance[x] = last == width ? width + 1 : x - last;
                if (last != width)
                    row[x] = row[last];
            }
        }
        if (!rowHasPicture[y])
            continue;
        // Right to left: a picture pixel nearer on that side wins.
        size_t next = width;
        for (size_t x = width; x-- > 0;) {
            if (distance[x] == 0) {
                next = x;
            } else if (next != width && next - x < distance[x]) {
                row[x] = row[next];
                distance[x] = next - x;
            }
        }
    }
    size_t nearest = height;  // a row with picture pixels above, as it is found
    for (size_t y = 0; y < height; ++y) {
        if (rowHasPicture[y]) {
            nearest = y;
            continue;
        }
        size_t below = y;
        while (below < height && !rowHasPicture[below])
            ++below;
        size_t from = height;
        if (nearest == height)
            from = below;
        else if (below == height || y - nearest <= below - y)
            from = nearest;
        else
            from = below;
        if (from == height)
            return false;
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(from * width),
                  pixels.begin() + static_cast<std::ptrdiff_t>((from + 1) * width),
                  pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    return true;
}

}  // namespace

HBITMAP StretchedKeyedBitmap(HBITMAP source, SIZE size, COLORREF key)
{
    const SIZE from = BitmapSize(source);
    const DWORD keyPixel = PixelOf(key);
    std::vector<DWORD> pixels;
    if (from.cx == 0 || from.cy == 0 || !ReadPixels(source, from, pixels))
        return nullptr;
    // Where the key lies, the copy by nearest pixel says; the picture is
    // smoothed with the key pixels covered by their neighbours' colours.
    win::Bitmap outline(StretchedBitmap(source, size, false));
    if (outline.IsNull())
        return nullptr;
    if (!CoverKeyPixels(pixels, from, keyPixel))
        return outline.Detach();  // nothing but the key: nothing to smooth
    HDC screen = ::GetDC(nullptr);
    win::Bitmap covered(::CreateCompatibleBitmap(screen, from.cx, from.cy));
    ::ReleaseDC(nullptr, screen);
    if (covered.IsNull() || !WritePixels(covered, from, pixels))
        return nullptr;
    win::Bitmap smoothed(StretchedBitmap(covered, size, true));
    std::vector<DWORD> keyed;
    if (smoothed.IsNull() || !ReadPixels(smoothed, size, pixels) || !ReadPixels(outline, size, keyed))
        return nullptr;
    for (size_t index = 0; index < pixels.size(); ++index) {
        if ((keyed[index] & kColorBits) == keyPixel)
            pixels[index] = keyPixel;
        else if ((pixels[index] & kColorBits) == keyPixel)
            pixels[index] ^= 1;  // a blend that met the key by chance is not the key
    }
    if (!WritePixels(smoothed, size, pixels))
        return nullptr;
    return smoothed.Detach();
}
