#include "wizard/SetupSkin.h"

#include "controls/BitmapRegion.h"
#include "controls/BitmapScaling.h"
#include "core/NumberText.h"
#include "resource.h"
#include "win/DCSelection.h"
#include "win/DeviceContext.h"
#include "win/Dpi.h"
#include "wizard/WizardLayout.h"
#include "wizard/WizardTexts.h"

void CWizardSkin::Load(HINSTANCE module, HWND owner)
{
    m_skin.Reset(::LoadBitmapW(module, MAKEINTRESOURCEW(IDB_SKIN)));
    if (m_skin.IsNull()) {
        // Reported, then the wizard goes on with the template's size and look.
        ::MessageBoxW(owner, kSkinLoadError, nullptr, MB_OK);
    }
}

void CWizardSkin::Scale(UINT dpi)
{
    m_scaled.Reset();
    m_bm = BITMAP();
    if (m_skin.IsNull())
        return;
    if (dpi != win::kDesignDpi) {
        const SIZE design = BitmapSize(m_skin);
        // Without the stretched copy the skin keeps its design size. The key
        // stays exactly where the outline has it, and no edge pixel is
        // blended with it.
        m_scaled.Reset(StretchedKeyedBitmap(
            m_skin, SIZE{win::ScaleToDpi(design.cx, dpi), win::ScaleToDpi(design.cy, dpi)}, kSkinKeyColor));
    }
    ::GetObjectW(Painted(), sizeof(m_bm), &m_bm);
}

bool CWizardSkin::Outline(HWND window, UINT dpi, CRunLog& log) const
{
    if (m_skin.IsNull() || m_bm.bmWidth == 0)
        return false;
    // The outline comes from the design's pixels stretched by nearest pixel:
    // smoothing would blend the key colour into its neighbours. Without that
    // copy the window stays the skin's rectangle.
    win::Bitmap keyed;
    if (!m_scaled.IsNull())
        keyed.Reset(StretchedBitmap(m_skin, SIZE{m_bm.bmWidth, m_bm.bmHeight}, false));
    win::Region outline(::CreateRegionFromBitmap(m_scaled.IsNull() ? m_skin.Get() : keyed.Get(), kSkinKeyColor));
    // From a successful SetWindowRgn on, the region belongs to the window.
    if (!outline.IsNull() && ::SetWindowRgn(window, outline, TRUE)) {
        outline.Detach();
        return true;
    }
    // An outline of the earlier size would cut the window at its new size:
    // without the new one the window is the skin's whole rectangle.
    log.Line(
        {"Wizard outline not made at ", DecimalText(dpi), " dots per inch: the window keeps the skin's rectangle"});
    ::SetWindowRgn(window, nullptr, TRUE);
    return true;
}

void CWizardSkin::ShapeWindow(HWND window, UINT dpi, CRunLog& log) const
{
    if (!Outline(window, dpi, log))
        return;
    // Each half is divided on its own, as the skin's size and the screen's are.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2 - m_bm.bmWidth / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2 - m_bm.bmHeight / 2;
    ::SetWindowPos(window, nullptr, x, y, m_bm.bmWidth, m_bm.bmHeight, 0);
}

void CWizardSkin::Paint(HDC dc) const
{
    win::MemoryDC skinDC(dc);
    if (skinDC.IsNull())
        return;
    win::DCSelection selection(skinDC);
    selection.Bitmap(Painted());
    ::BitBlt(dc, 0, 0, m_bm.bmWidth, m_bm.bmHeight, skinDC, 0, 0, SRCCOPY);
}
