#include "controls/BmpBtnCtrl.h"

#include <commctrl.h>

#include <string>


namespace {

bool IsCheckKind(int style)
{
    return style == BS_CHECKBOX || style == BS_AUTOCHECKBOX;
}

bool IsRadioKind(int style)
{
    return style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON;
}

// The check bits of BM_GETSTATE and BM_SETCHECK.
constexpr LRESULT kCheckStateMask = BST_CHECKED | BST_INDETERMINATE;

// The button types this class draws and so turns into owner-drawn ones.
bool IsDrawnType(LONG_PTR type)
{
    return (type >= BS_PUSHBUTTON && type <= BS_RADIOBUTTON) || type == BS_AUTORADIOBUTTON;
}

LPCWSTR BitmapResource(UINT id)
{
    return MAKEINTRESOURCEW(id & 0xFFFF);
}

}  // namespace

CBmpBtnCtrl::~CBmpBtnCtrl()
{
    // No message may reach the object while its members go.
    UnsubclassWindow();
}

bool CBmpBtnCtrl::SetBitmaps(UINT idNormal, UINT idPressed, UINT idHover, UINT idChecked,
                             UINT idDisabled, UINT idDisabledChecked)
{
    // The kind is the style before owner drawing replaced the button type;
    // later calls would only see BS_OWNERDRAW.
    if (m_nStyle == kStyleUnknown) {
        m_nStyle = static_cast<int>(GetStyle() & 0xFF);
        m_bDefault = m_nStyle == BS_DEFPUSHBUTTON;
    }
    if (IsDrawnType(GetStyle() & BS_TYPEMASK))
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);

    m_bmpNormal.Reset();
    m_bmpPressed.Reset();
    m_bmpHover.Reset();
    m_bmpChecked.Reset();
    m_bmpDisabled.Reset();
    m_bmpDisabledChecked.Reset();
    m_crTransparent = CSkinBitmap::kNoKey;
    m_rcOpaque = RECT{0, 0, 0, 0};

    if (!m_bmpNormal.LoadBitmap(GetModule(), BitmapResource(idNormal), m_nDpi))
        return false;
    bool allLoaded = true;
    const struct {
        UINT id;
        CSkinBitmap* bitmap;
    } others[] = {{idPressed, &m_bmpPressed},
                  {idHover, &m_bmpHover},
                  {idChecked, &m_bmpChecked},
                  {idDisabled, &m_bmpDisabled},
                  {idDisabledChecked, &m_bmpDisabledChecked}};
    for (const auto& other : others) {
        if (other.id != 0 && !other.bitmap->LoadBitmap(GetModule(), BitmapResource(other.id), m_nDpi))
            allLoaded = false;
    }
    return allLoaded;
}

void CBmpBtnCtrl::FitToBitmap(int x, int y)
{
    SIZE size = m_bmpNormal.GetSize();
    if (IsCheckKind(m_nStyle) || IsRadioKind(m_nStyle)) {
        // Room for the caption beside the face, measured in the font it is
        // drawn in now: the same at the same dots per inch, whatever sizes
        // the window had before.
        size.cy += 4;
        size.cx += CaptionRoom();
    }
    if (m_nStyle == BS_PUSHBUTTON && m_crTransparent <= 0x00FFFFFF) {
        HRGN region = m_bmpNormal.GetRegion(m_crTransparent, &m_rcOpaque);
        // Once the window has the region it owns it; if it refused, the
        // bitmap keeps and later deletes it.
        if (region != nullptr && ::SetWindowRgn(m_hWnd, region, TRUE) != 0)
            m_bmpNormal.DetachRegion();
    }
    // A move to (0, 0) cannot be asked for: (0, 0) means "keep the place".
    if (x == 0 && y == 0)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

int CBmpBtnCtrl::GetCheck() const
{
    return m_nCheck;
}

void CBmpBtnCtrl::SetCheck(int check)
{
    if (!IsWindowEnabled() || check == m_nCheck)
        return;
    m_nCheck = check;
    InvalidateRect(nullptr, FALSE);
    // A screen reader hears of the change as of a system check box's.
    ::NotifyWinEvent(EVENT_OBJECT_STATECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

int CBmpBtnCtrl::GetButtonStyle() const
{
    return m_nStyle;
}

void CBmpBtnCtrl::SetSystemColors(bool system)
{
    m_bSystemColors = system;
    InvalidateRect(nullptr, FALSE);
}

void CBmpBtnCtrl::SetTransparentColor(COLORREF key, const RECT& opaque)
{
    m_crTransparent = key;
    m_rcOpaque = opaque;
}

bool CBmpBtnCtrl::SetTooltipText(UINT textId)
{
    if (!m_ToolTip.IsWindow()) {
        if (!m_ToolTip.Create(m_hWnd) || !m_ToolTip.AddTool(m_hWnd, L""))
            return false;
    }
    m_nTipTextId = textId;
    return true;
}

bool CBmpBtnCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (IsCheckKind(m_nStyle))
            SetCheck(GetCheck() == 0 ? 1 : 0);
        else if (IsRadioKind(m_nStyle))
            SetCheck(1);  // the other buttons of the group are the owner's business
    }
    return win::Button::OnChildNotify(message, wParam, lParam, result);
}

bool CBmpBtnCtrl::PreTranslateMessage(MSG* message)
{
    if (m_ToolTip.IsWindow())
        m_ToolTip.RelayEvent(message);
    return win::Button::PreTranslateMessage(message);
}

bool CBmpBtnCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove();
        return false;  // the button's own handling follows
    case WM_SETCURSOR:
        if (!OnSetCursor(reinterpret_cast<HWND>(wParam)))
            return false;
        result = true;
        return true;
    case WM_ERASEBKGND:
        result = true;  // the face covers the whole client area
        return true;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        result = 0;
        return true;
    case WM_MOUSEHOVER:
        OnMouseHover();
        result = 0;
        return true;
    case WM_GETDLGCODE:
        // An owner-drawn button would say only "a button": the dialog manager
        // would then press the default button on Enter, whichever has the focus.
        if (!IsPushKind(m_nStyle))
            return false;
        result = DLGC_BUTTON | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        return true;
    case BM_SETSTYLE:
        if (!IsPushKind(m_nStyle) || !OnSetStyle(wParam, lParam != 0))
            return false;
        result = 0;
        return true;
    case BM_GETCHECK:
        if (!IsCheckKind(m_nStyle) && !IsRadioKind(m_nStyle))
            return false;
        result = m_nCheck;
        return true;
    case BM_SETCHECK:
        if (!IsCheckKind(m_nStyle) && !IsRadioKind(m_nStyle))
            return false;
        SetCheck(static_cast<int>(wParam & kCheckStateMask));
        result = 0;
        return true;
    case BM_GETSTATE:
        if (!IsCheckKind(m_nStyle) && !IsRadioKind(m_nStyle))
            return false;
        // Focus and pushed state are the button's own; the check is ours.
        result = (DefaultProc(message, wParam, lParam) & ~kCheckStateMask) | (m_nCheck & kCheckStateMask);
        return true;
    default:
        return win::Button::HandleMessage(message, wParam, lParam, result);
    }
}

bool CBmpBtnCtrl::OnSetStyle(WPARAM style, bool redraw)
{
    // The dialog manager marks the default push button through its type; the
    // button keeps owner drawing and only remembers the mark, which its faces
    // do not show.
    const WPARAM type = style & BS_TYPEMASK;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
        return false;
    m_bDefault = type == BS_DEFPUSHBUTTON;
    if (redraw)
        InvalidateRect(nullptr, FALSE);
    return true;
}

void CBmpBtnCtrl::OnMouseMove()
{
    if (m_bTracking)
        return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1;
    // Unarmed tracking is tried again on the next move.
    m_bTracking = ::TrackMouseEvent(&track);
}

bool CBmpBtnCtrl::OnSetCursor(HWND cursorWindow)
{
    if (cursorWindow == m_hWnd && m_hCursor != nullptr) {
        m_hPrevCursor = ::SetCursor(m_hCursor);
        return true;
    }
    m_hPrevCursor = nullptr;
    return false;
}

void CBmpBtnCtrl::OnMouseLeave()
{
    m_bHover = false;
    m_bTracking = false;
    if (m_hPrevCursor != nullptr)
        ::SetCursor(m_hPrevCursor);
    if (IsWindowEnabled())
        InvalidateRect(nullptr, FALSE);
}

void CBmpBtnCtrl::OnMouseHover()
{
    m_bHover = true;
    if (m_ToolTip.IsWindow() && m_nTipTextId != 0) {
        wchar_t text[1024] = {};
        // A missing string leaves the tip empty.
        ::LoadStringW(GetModule(), m_nTipTextId, text, 1024);
        m_ToolTip.UpdateTipText(text, m_hWnd, 0);
    }
    if (IsWindowEnabled())
        InvalidateRect(nullptr, FALSE);
}
