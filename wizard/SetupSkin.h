#pragma once
#include <windows.h>

#include "core/RunLog.h"
#include "win/GdiObject.h"

// The wizard's look: the skin bitmap gives the window its outline (magenta
// pixels lie outside), its size, centred on the screen, and its background,
// all at the window's dots per inch.
class CWizardSkin {
public:
    // Loads the design's skin; a missing one is reported in a box, and the
    // wizard goes on with the template's size and look.
    void Load(HINSTANCE module, HWND owner);
    bool IsNull() const { return m_skin.IsNull(); }
    // The skin at the given dots per inch, smoothly stretched (the design's
    // own bitmap at 96).
    void Scale(UINT dpi);
    int Width() const { return m_bm.bmWidth; }
    int Height() const { return m_bm.bmHeight; }
    // Cuts the window to the skin's outline at its scale; false without a skin.
    bool Outline(HWND window, UINT dpi, CRunLog& log) const;
    // Outlines the window and centres it on the screen at the skin's size.
    void ShapeWindow(HWND window, UINT dpi, CRunLog& log) const;
    // Paints the skin as the window's background.
    void Paint(HDC dc) const;

private:
    HBITMAP Painted() const { return m_scaled.IsNull() ? m_skin.Get() : m_scaled.Get(); }

    win::Bitmap m_skin;
    win::Bitmap m_scaled;
    BITMAP m_bm = {};
};
