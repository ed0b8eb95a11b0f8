#pragma once
#include <windows.h>

#include <string>

#include "win/GdiObject.h"
#include "win/Static.h"

// The code of the WM_NOTIFY a label sends its parent when clicked with
// SetWebLink or SetMailtoLink's notify flag set.
constexpr UINT NM_LABEL_CLICK = 0x8200;

// A static text control that paints its own text: in its own colour and font,
// over a solid or gradient background or transparently over its parent,
// optionally flashing, raised or sunk by an offset copy, rotated, and acting
// as a web or mail link or notifying its parent of clicks. Every setter
// returns the label, so a configuration reads as one chain of calls.
class CSkinLabel : public win::Static {
public:
    CSkinLabel();
    ~CSkinLabel() override;

    virtual CSkinLabel& SetBackgroundColor(COLORREF color, COLORREF gradientEnd = 0, bool gradient = false);
    virtual CSkinLabel& SetTextColor(COLORREF color);
    virtual CSkinLabel& SetText(const wchar_t* text);
    virtual CSkinLabel& SetFontBold(bool bold);
    // A face name longer than a LOGFONT holds (31 characters) is cut to fit.
    virtual CSkinLabel& SetFontName(const wchar_t* face, BYTE charSet = DEFAULT_CHARSET);
    virtual CSkinLabel& SetFontUnderline(BYTE underline);
    virtual CSkinLabel& SetFontItalic(BYTE italic);
    virtual CSkinLabel& SetFontSize(int points);
    // The size at the window's dots per inch rather than the screen's.
    CSkinLabel& SetFontSize(int points, UINT dpi);
    virtual CSkinLabel& SetStaticEdge(bool edge);
    virtual CSkinLabel& SetWindowBorder(bool border);
    virtual CSkinLabel& SetTransparent(bool transparent);
    virtual CSkinLabel& SetTextFlashing(bool flashing);
    // The background alternates between its colour and the parent's look.
    virtual CSkinLabel& SetBackgroundFlashing(bool flashing);
    virtual CSkinLabel& SetWebLink(bool link, bool notifyParent = false);
    virtual CSkinLabel& SetHoverCursor(HCURSOR cursor);
    virtual CSkinLabel& SetOffsetText(bool offset, bool downRight = true);
    virtual CSkinLabel& SetTextAngle(int degrees, bool rotated);
    virtual CSkinLabel& SetOffsetTextColor(COLORREF color);
    virtual CSkinLabel& SetLogFont(LOGFONTW logFont);
    virtual CSkinLabel& SetMailtoLink(bool mail, bool notifyParent = false);
    virtual CSkinLabel& SetLinkTarget(const wchar_t* target);

    const LOGFONTW& GetLogFont() const { return m_lf; }
    HFONT GetFont() const { return m_font; }

    // The DrawText format the label uses for its style and text.
    static UINT TextFormat(LONG_PTR style, const std::wstring& text);

    // Id of the flash timer.
    static constexpr UINT_PTR kFlashTimer = 1;
    static constexpr UINT kFlashPeriod = 500;
    // What flashes: m_nFlashMode holds one of these.
    static constexpr int kNoFlash = 0;
    static constexpr int kTextFlash = 1;
    static constexpr int kBackgroundFlash = 2;

protected:
    void PreSubclassWindow() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Opens a link target through the shell (verb null: the default action).
    virtual void OpenLink(const wchar_t* verb, const wchar_t* target);

private:
    void OnTimer();
    void OnLButtonDown();
    bool OnSetCursor();
    void OnSysColorChange();
    void OnPaint();
    void Paint(HDC dc, const RECT& client);
    void PaintBackground(HDC dc, const RECT& client);
    void DrawLabelText(HDC dc, const RECT& client, const std::wstring& text, COLORREF textColor);
    COLORREF FlashOffTextColor() const;
    bool BackgroundHiddenByFlash() const;

    void RecreateFont();
    void Refresh();
    void StartFlashing(int mode);
    void StopFlashTimer();
    // Web or mail link (or none), and whether a click only tells the parent.
    void SetLinkMode(int linkMode, bool notifyParent);

    COLORREF m_crText;
    COLORREF m_crOffsetText = 0x00FFFFFF;
    win::Brush m_hSysBrush;
    win::Brush m_hBkBrush;
    LOGFONTW m_lf = {};
    win::Font m_font;
    bool m_bFlashPhase = false;
    bool m_bTimerSet = false;
    int m_nLinkMode = 0;
    bool m_bTransparent = false;
    bool m_bOffsetText = false;
    bool m_bNotifyParent = false;
    bool m_bRotated = false;
    int m_nFlashMode = 0;
    HCURSOR m_hHoverCursor = nullptr;
    bool m_bOffsetDownRight = true;
    bool m_bGradient = false;
    COLORREF m_crGradientEnd = 0;
    COLORREF m_crBk = 0;
    std::wstring m_strLinkTarget;
};
