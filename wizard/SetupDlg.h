#pragma once
#include <windows.h>

#include "controls/BmpBtnCtrl.h"
#include "controls/SkinLabel.h"
#include "core/RunState.h"
#include "win/AccessibleObject.h"
#include "win/Dialog.h"
#include "win/Dpi.h"
#include "win/GdiObject.h"
#include "win/ProgressCtrl.h"
#include "wizard/SetupSkin.h"
#include "wizard/SetupWork.h"

// The install or uninstall wizard: a frameless dialog drawn from the skin
// bitmap that leads through three phases, ready, running and finished. The
// action button starts the worker thread, whose WM_SETUP_PROGRESS messages
// move the wizard on; Finish ends it with IDOK, Cancel and the close button
// with IDCANCEL.
//
// The keyboard reaches everything the mouse does: Tab visits the enabled
// buttons and the check box in the order they appear, each phase puts the
// focus on its default button (the action, then Finish) so that Enter presses
// it, and Escape does what the close button does. The close button, which
// only repeats Cancel (or Finish without a launch), is no tab stop.
//
// Assistive technology hears every control as what it is (the owner-drawn
// check box as a check box with its state, the bar by the heading's name and
// its value), and the focus is never lost: while the work runs it rests on
// the progress bar, which tells the phase.
//
// The work itself and where it stands are CSetupWork's; the wizard starts it,
// hands it the worker's messages and shows what they mean; the window's
// shape and background are CWizardSkin's.
class CSetupDlg : public win::Dialog {
public:
    // The wizard of the run's install, or with an uninstall course the
    // wizard of that uninstall.
    CSetupDlg(const CRunState& run, CUninstallCourse* uninstall, HWND parent);
    ~CSetupDlg() override;

    WorkOutcome Outcome() const { return m_work.Outcome(); }
    // Finish was pressed after a successful install with the launch box ticked.
    bool LaunchRequested() const { return m_bLaunchRequested; }

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The buttons' and the check box's faces for the window's dots per inch.
    void LoadButtonFaces();
    // The labels' fonts, and the buttons' (the dialog's), at the window's dots per inch.
    void ScaleFonts();
    // A length of the design (96 dots per inch) at the window's dots per inch.
    int Scaled(int length) const { return win::ScaleToDpi(length, m_nDpi); }
    // The window has moved to a display of another dots per inch: everything
    // is made again at its size there, in the place the system suggests.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void InitTexts();
    // A label's text in the labels' bold face, at its size for the window's dots per inch.
    void StyleLabel(CSkinLabel& label, const wchar_t* text, COLORREF color, int points);
    void LayoutControls();
    // What each control is, for assistive technology.
    void DescribeControls();
    // Texts and buttons in the system's colours while high contrast is on,
    // in the skin's otherwise; asked again whenever the system's settings or
    // colours change.
    void ApplyContrast();
    // Makes the phase's default button the one Enter presses and gives it the focus.
    void FocusDefaultButton(const CBmpBtnCtrl& button);
    bool OnPaint();
    HICON OnQueryDragIcon() const { return m_hIcon; }

    // The phases as shown: the worker's messages and the progress timer.
    void OnAction();
    void OnSetupProgress(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void ShowWorkBegun(bool install);
    void ShowWorkEnded(bool install, bool succeeded);
    // A text of the language library into the heading or the body label.
    void SetLabelText(CSkinLabel& label, UINT textId);

    const CRunState& m_run;
    // Answers assistive technology for the wizard and its controls; it
    // outlives them.
    win::AccessibleServer m_accessible;
    // The dots per inch the wizard is laid out for.
    UINT m_nDpi = win::kDesignDpi;
    CWizardSkin m_skin;
    // The dialog's font and the dots per inch it was made for; the buttons
    // draw their captions in it, or in its copy for another dpi.
    HFONT m_hDialogFont = nullptr;
    UINT m_nDialogFontDpi = win::kDesignDpi;
    win::Font m_scaledDialogFont;
    bool m_bHighContrast = false;
    wchar_t m_szTitle[MAX_PATH];
    const bool m_bUninstall;
    CSetupWork m_work;
    CBmpBtnCtrl m_chkLaunch;
    CBmpBtnCtrl m_btnClose;
    CSkinLabel m_lblTitle;
    win::ProgressCtrl m_progress;
    CSkinLabel m_lblBody;
    CBmpBtnCtrl m_btnFinish;
    CBmpBtnCtrl m_btnCancel;
    CSkinLabel m_lblHeading;
    CBmpBtnCtrl m_btnAction;
    HICON m_hIcon;

    bool m_bLaunchRequested = false;
};
