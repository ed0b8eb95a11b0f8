#pragma once
#include <windows.h>

#include "controls/SkinBitmap.h"
#include "win/Button.h"
#include "win/ToolTipCtrl.h"

// An owner-drawn button whose face is a bitmap chosen by its state, with the
// caption drawn over the face (push button) or beside it (check box, radio
// button). The kind is taken from the window's own button type the first
// time the bitmaps are set. It keeps its own check state, shows a hover face
// while the mouse is over it, and can take the outline of its normal face,
// show its own cursor and show a tooltip.
//
// Owner drawing hides the kind from the dialog manager and from assistive
// technology, so the button answers for it: a push button takes part in the
// dialog's default button (Enter presses the focused push button), and a check
// box or radio button reports its own check state (BM_GETCHECK, BM_GETSTATE).
class CBmpBtnCtrl : public win::Button {
public:
    // m_nStyle before SetBitmaps has captured the kind.
    static constexpr int kStyleUnknown = -1;

    CBmpBtnCtrl() = default;
    ~CBmpBtnCtrl() override;

    // Loads the faces (resource ids of the module the button was created
    // with, as a dialog's controls are with its template's; 0 for none: that
    // state shows the normal face). false when the normal face or any other requested face could not
    // be loaded; without the normal face nothing else is loaded.
    bool SetBitmaps(UINT idNormal, UINT idPressed, UINT idHover, UINT idChecked, UINT idDisabled,
                    UINT idDisabledChecked);

    // The dots per inch the faces of the next SetBitmaps are made for (96,
    // the artwork's own, until set).
    void SetBitmapDpi(UINT dpi) { m_nDpi = dpi; }

    // Sizes the window to its normal face and moves it to (x, y) unless both
    // are 0. A check box or radio button is widened to keep room for its text.
    virtual void FitToBitmap(int x, int y);
    virtual int GetCheck() const;
    // Ignored while the window is disabled.
    virtual void SetCheck(int check);
    // The kind captured by SetBitmaps, kStyleUnknown before.
    virtual int GetButtonStyle() const;
    // Whether the dialog manager has made this push button the default one.
    bool IsDefault() const { return m_bDefault; }
    // A push button whose face shows its meaning as a picture (a cross that
    // closes) keeps its text as its name for assistive technology but does
    // not draw it over the picture.
    void SetCaptionDrawn(bool drawn) { m_bCaptionDrawn = drawn; }
    // In high contrast a button with a caption is drawn in the system's
    // colours (face, frame, text) instead of its bitmap, and a check box's
    // caption on the system's window colour; a picture-only button keeps its
    // face. Repaints.
    void SetSystemColors(bool system);

    // Shape, cursor and tooltip: none of them is set unless asked for.
    // A key colour (up to 0x00FFFFFF) and inner rectangle give a push button
    // the outline of its normal face in FitToBitmap.
    void SetTransparentColor(COLORREF key, const RECT& opaque);
    void SetHoverCursor(HCURSOR cursor) { m_hCursor = cursor; }
    // Creates the tooltip, which shows string resource textId of the
    // button's module on hover.
    bool SetTooltipText(UINT textId);
    const win::ToolTipCtrl& GetToolTip() const { return m_ToolTip; }

    void DrawItem(DRAWITEMSTRUCT* drawItem) override;
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool PreTranslateMessage(MSG* message) override;

    // The faces a button state can show.
    enum class Face { Normal, Pressed, Hover, Checked, Disabled, DisabledChecked };
    // Which face the kind shows for a DRAWITEMSTRUCT item state, check value
    // and hover flag (before the fallback of a missing face to the normal one).
    static Face ChooseFace(int style, UINT itemState, int check, bool hover);
    // A push button's kind (BS_PUSHBUTTON, BS_DEFPUSHBUTTON).
    static bool IsPushKind(int style) { return style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON; }

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnMouseMove();
    bool OnSetCursor(HWND cursorWindow);
    void OnMouseLeave();
    void OnMouseHover();
    // BM_SETSTYLE from the dialog manager, which moves the default push
    // button; false when the request is a real change of the button type.
    bool OnSetStyle(WPARAM style, bool redraw);

    // The bitmap of a face, the normal one when that face was not loaded.
    const CSkinBitmap& FaceBitmap(Face face) const;
    void DrawPushFace(HDC dc, RECT rect, UINT itemState) const;
    void DrawCheckFace(HDC dc, const RECT& rect, UINT itemState) const;
    void DrawRadioFace(HDC dc, const RECT& rect, UINT itemState) const;
    // The face of a check box or radio button, centred vertically at the
    // left edge after filling the client with the panel colour; its rectangle.
    RECT DrawMarkFace(HDC dc, const RECT& rect, UINT itemState) const;
    // The width a check box or radio button needs beside its face for its
    // caption, its focus rectangle included, in the font it is drawn in.
    int CaptionRoom() const;
    // The focus rectangle of a push button or check box: a tab stop with the
    // focus, unless the system hides keyboard cues for now.
    bool ShowsFocusCue(UINT itemState) const;
    COLORREF CaptionColor() const;
    bool HasText() const { return GetWindowTextLength() > 0; }

    CSkinBitmap m_bmpNormal;
    CSkinBitmap m_bmpPressed;
    CSkinBitmap m_bmpChecked;
    CSkinBitmap m_bmpHover;
    CSkinBitmap m_bmpDisabled;
    CSkinBitmap m_bmpDisabledChecked;
    COLORREF m_crTransparent = CSkinBitmap::kNoKey;
    RECT m_rcOpaque = {0, 0, 0, 0};
    bool m_bHover = false;
    bool m_bTracking = false;
    int m_nCheck = 0;
    HCURSOR m_hPrevCursor = nullptr;
    HCURSOR m_hCursor = nullptr;
    int m_nStyle = kStyleUnknown;
    bool m_bDefault = false;
    bool m_bCaptionDrawn = true;
    bool m_bSystemColors = false;
    UINT m_nDpi = 96;
    UINT m_nTipTextId = 0;
    win::ToolTipCtrl m_ToolTip;
};
