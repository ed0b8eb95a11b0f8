// The wizard's look: the skin bitmap gives the window its outline (magenta
// pixels lie outside), its size, centred on the screen, and its background,
// all at the window's dots per inch; the user drags the window by any point
// of its face.
#include "controls/BitmapRegion.h"
#include "controls/BitmapScaling.h"
#include "core/NumberText.h"
#include "resource.h"
#include "win/DCSelection.h"
#include "win/DeviceContext.h"
#include "wizard/SetupDlg.h"
#include "wizard/WizardLayout.h"
#include "wizard/WizardTexts.h"

void CSetupDlg::LoadSkin()
{
    m_skin.Reset(::LoadBitmapW(GetModule(), MAKEINTRESOURCEW(IDB_SKIN)));
    if (m_skin.IsNull()) {
        // Reported, then the wizard goes on with the template's size and look.
        ::MessageBoxW(m_hWnd, kSkinLoadError, nullptr, MB_OK);
    }
}

void CSetupDlg::ScaleSkin()
{
    m_scaledSkin.Reset();
    m_bmSkin = BITMAP();
    if (m_skin.IsNull())
        return;
    if (m_nDpi != win::kDesignDpi) {
        const SIZE design = BitmapSize(m_skin);
        // Without the stretched copy the skin keeps its design size. The key
        // stays exactly where the outline has it, and no edge pixel is
        // blended with it.
        m_scaledSkin.Reset(StretchedKeyedBitmap(m_skin, SIZE{Scaled(design.cx), Scaled(design.cy)}, kSkinKeyColor));
    }
    ::GetObjectW(PaintedSkin(), sizeof(m_bmSkin), &m_bmSkin);
}

bool CSetupDlg::OutlineWindow()
{
    if (m_skin.IsNull() || m_bmSkin.bmWidth == 0)
        return false;
    // The outline comes from the design's pixels stretched by nearest pixel:
    // smoothing would blend the key colour into its neighbours. Without that
    // copy the window stays the skin's rectangle.
    win::Bitmap keyed;
    if (!m_scaledSkin.IsNull())
        keyed.Reset(StretchedBitmap(m_skin, SIZE{m_bmSkin.bmWidth, m_bmSkin.bmHeight}, false));
    win::Region outline(::CreateRegionFromBitmap(m_scaledSkin.IsNull() ? m_skin.Get() : keyed.Get(), kSkinKeyColor));
    // From a successful SetWindowRgn on, the region belongs to the window.
    if (!outline.IsNull() && ::SetWindowRgn(m_hWnd, outline, TRUE)) {
        outline.Detach();
        return true;
    }
    // An outline of the earlier size would cut the window at its new size:
    // without the new one the window is the skin's whole rectangle.
    m_run.Log().Line(L"Wizard outline not made at " + DecimalText(m_nDpi) +
                     L" dots per inch: the window keeps the skin's rectangle");
    ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    return true;
}

void CSetupDlg::ShapeWindowFromSkin()
{
    if (!OutlineWindow())
        return;
    const int width = m_bmSkin.bmWidth;
    const int height = m_bmSkin.bmHeight;
    // Each half is divided on its own, as the skin's size and the screen's are.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    SetWindowPos(nullptr, x, y, width, height, 0);
}

BOOL CSetupDlg::OnEraseBkgnd(HDC dc)
{
    win::MemoryDC skinDC(dc);
    if (!skinDC.IsNull()) {
        win::DCSelection selection(skinDC);
        selection.Bitmap(PaintedSkin());
        ::BitBlt(dc, 0, 0, m_bmSkin.bmWidth, m_bmSkin.bmHeight, skinDC, 0, 0, SRCCOPY);
    }
    // Erased or not, nothing else paints over the skin's place.
    return TRUE;
}

void CSetupDlg::OnLButtonDown(UINT /*flags*/, POINT point)
{
    // A press on the face counts as a press on a caption: the system moves the
    // window with the mouse until the button is let go. Presses on the
    // controls reach the controls instead.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}
