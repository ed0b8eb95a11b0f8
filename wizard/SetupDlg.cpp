#include "wizard/SetupDlg.h"

#include <oleacc.h>

#include <cwchar>

#include "core/PathText.h"
#include "resource.h"
#include "win/DeviceContext.h"
#include "win/HighContrast.h"
#include "wizard/LanguageText.h"
#include "wizard/SetupThread.h"
#include "wizard/WizardLayout.h"
#include "wizard/WizardTexts.h"

namespace {

constexpr UINT_PTR IDT_PROGRESS = 100;
constexpr UINT kProgressPeriodMs = 200;
constexpr int kProgressRangeEnd = 100;
constexpr int kProgressStep = 5;
// The timer stops advancing here: only the worker's end fills the bar.
constexpr int kProgressTimerLimit = 95;

}  // namespace

CSetupDlg::CSetupDlg(const CRunState& run, CUninstallCourse* uninstall, HWND parent)
    : win::Dialog(::GetModuleHandleW(nullptr), IDD_SETUP_DIALOG, parent),
      m_run(run),
      m_szTitle(),
      m_bUninstall(uninstall != nullptr),
      m_work(run, uninstall),
      m_hIcon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SETUP)))
{
}

// The icon came from LoadIcon: a shared icon, never destroyed.
CSetupDlg::~CSetupDlg() = default;

void CSetupDlg::DoDataExchange()
{
    BindControl(IDC_LAUNCH, m_chkLaunch);
    BindControl(IDC_CLOSE, m_btnClose);
    BindControl(IDC_TITLE, m_lblTitle);
    BindControl(IDC_PROGRESS, m_progress);
    BindControl(IDC_BODY, m_lblBody);
    BindControl(IDOK, m_btnFinish);
    BindControl(IDCANCEL, m_btnCancel);
    BindControl(IDC_HEADING, m_lblHeading);
    BindControl(IDC_ACTION, m_btnAction);
}

bool CSetupDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        return OnPaint();
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
        return true;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ACTION) {
            OnAction();
            return true;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_CLOSE) {
            // The close button only repeats Cancel, or Finish without a launch.
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        break;
    case WM_SETUP_PROGRESS:
        OnSetupProgress(wParam, lParam);
        result = 0;
        return true;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return false;  // the default handling follows
    case WM_ERASEBKGND:
        if (m_skin.IsNull())
            return false;  // without a skin the dialog erases as any other
        // Erased or not, nothing else paints over the skin's place.
        m_skin.Paint(reinterpret_cast<HDC>(wParam));
        result = TRUE;
        return true;
    case WM_LBUTTONDOWN:
        // A press on the face counts as a press on a caption: the system
        // moves the window with the mouse until the button is let go.
        // Presses on the controls reach the controls instead.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return false;  // the default handling follows
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        ApplyContrast();
        return false;  // the default handling follows
    case WM_DPICHANGED:
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        result = 0;
        return true;
    case WM_GETFONT:
        if (m_scaledDialogFont.IsNull())
            return false;  // the dialog's own
        result = reinterpret_cast<LRESULT>(m_scaledDialogFont.Get());
        return true;
    case WM_GETOBJECT: {
        win::AccessibleFacts dialog;
        dialog.role = ROLE_SYSTEM_DIALOG;
        result = m_accessible.Answer(m_hWnd, dialog, wParam, lParam);
        return result != 0;  // else the system's own object
    }
    default:
        break;
    }
    return win::Dialog::HandleMessage(message, wParam, lParam, result);
}

BOOL CSetupDlg::OnInitDialog()
{
    win::Dialog::OnInitDialog();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // Every size follows the window's dots per inch, here and on every move
    // to a display of another; the dialog manager scales nothing itself.
    win::KeepDialogLayoutOnDpiChange(m_hWnd);
    m_nDpi = win::WindowDpi(m_hWnd);
    m_hDialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    m_nDialogFontDpi = m_nDpi;
    m_skin.Load(GetModule(), m_hWnd);
    m_skin.Scale(m_nDpi);
    LoadButtonFaces();
    InitTexts();
    ApplyContrast();
    DescribeControls();
    m_skin.ShapeWindow(m_hWnd, m_nDpi, m_run.Log());
    LayoutControls();
    // The ready phase: Finish, the check box and the bar come later.
    m_btnFinish.ShowWindow(SW_HIDE);
    m_chkLaunch.ShowWindow(SW_HIDE);
    m_progress.ShowWindow(SW_HIDE);
    FocusDefaultButton(m_btnAction);
    return FALSE;  // the focus has been placed
}

void CSetupDlg::LoadButtonFaces()
{
    for (CBmpBtnCtrl* button : {&m_btnClose, &m_btnAction, &m_btnFinish, &m_btnCancel, &m_chkLaunch})
        button->SetBitmapDpi(m_nDpi);
    // A face that fails to load falls back to the button's normal face, or
    // leaves the button blank; the wizard still works, so it goes on.
    m_btnClose.SetBitmaps(IDB_CLOSE_NORMAL, IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, 0, IDB_CLOSE_DISABLED, 0);
    m_btnAction.SetBitmaps(IDB_BUTTON_NORMAL, IDB_BUTTON_PRESSED, IDB_BUTTON_HOVER, 0, 0, 0);
    m_btnFinish.SetBitmaps(IDB_BUTTON_NORMAL, IDB_BUTTON_PRESSED, IDB_BUTTON_HOVER, 0, 0, 0);
    m_btnCancel.SetBitmaps(IDB_BUTTON_NORMAL, IDB_BUTTON_PRESSED, IDB_BUTTON_HOVER, 0, 0, 0);
    m_chkLaunch.SetBitmaps(IDB_CHECK_CLEAR, IDB_CHECK_CLEAR, IDB_CHECK_CLEAR, IDB_CHECK_TICKED, 0, 0);
}

void CSetupDlg::InitTexts()
{
    // The title is the product's name, which no language library knows. An
    // empty AppName gives an empty title, without a suffix. A name that
    // leaves no room for the whole suffix keeps as much of it as fits.
    ComposeText(m_szTitle, {m_run.Config().szAppName});
    if (m_szTitle[0] != L'\0') {
        const wchar_t* suffix = m_bUninstall ? kUninstallTitleSuffix : kInstallTitleSuffix;
        std::wcsncat(m_szTitle, suffix, MAX_PATH - 1 - std::wcslen(m_szTitle));
    }
    StyleLabel(m_lblTitle, m_szTitle, kTitleTextColor, kTitlePointSize);
    SetWindowText(m_szTitle);

    ButtonText action(m_run.LanguageLibrary());
    LabelText heading(m_run.LanguageLibrary());
    LabelText body(m_run.LanguageLibrary());
    if (m_bUninstall) {
        action.Load(IDS_REMOVE_BUTTON);
        heading.Load(IDS_REMOVE_READY_HEAD);
        body.Load(IDS_REMOVE_READY_BODY);
    } else {
        action.Load(IDS_INSTALL_BUTTON);
        heading.Load(IDS_INSTALL_READY_HEAD);
        body.Load(IDS_INSTALL_READY_BODY);
        // The check box is shown only after an install, so only then has it a text.
        LabelText launch(m_run.LanguageLibrary());
        m_chkLaunch.SetWindowText(launch.Load(IDS_LAUNCH_CHECK));
    }
    ButtonText finish(m_run.LanguageLibrary());
    ButtonText cancel(m_run.LanguageLibrary());
    m_btnAction.SetWindowText(action.Text());
    m_btnFinish.SetWindowText(finish.Load(IDS_FINISH_BUTTON));
    m_btnCancel.SetWindowText(cancel.Load(IDS_CANCEL_BUTTON));
    // The close button shows a cross; its text is only its name for screen
    // readers, its own and not a second "Cancel". A library without that
    // text leaves the English name.
    ButtonText close(m_run.LanguageLibrary());
    m_btnClose.SetWindowText(close.Load(IDS_CLOSE_BUTTON)[0] != L'\0' ? close.Text() : kCloseButtonName);
    m_btnClose.SetCaptionDrawn(false);

    StyleLabel(m_lblHeading, heading.Text(), kBandTextColor, kHeadingPointSize);
    StyleLabel(m_lblBody, body.Text(), kBandTextColor, kBodyPointSize);
}

void CSetupDlg::StyleLabel(CSkinLabel& label, const wchar_t* text, COLORREF color, int points)
{
    label.SetText(text)
        .SetTextColor(color)
        .SetFontName(kLabelFontFace, ANSI_CHARSET)
        .SetFontSize(points, m_nDpi)
        .SetFontBold(TRUE)
        .SetTransparent(TRUE);
}

void CSetupDlg::ApplyContrast()
{
    const bool system = win::HighContrastOn();
    // Without high contrast, before or still, the skin's look stands.
    if (!system && !m_bHighContrast)
        return;
    m_bHighContrast = system;
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    for (CSkinLabel* label : {&m_lblTitle, &m_lblHeading, &m_lblBody}) {
        label->SetTextColor(system ? text : label == &m_lblTitle ? kTitleTextColor : kBandTextColor);
        if (system)
            label->SetBackgroundColor(::GetSysColor(COLOR_WINDOW));
        label->SetTransparent(!system);
    }
    for (CBmpBtnCtrl* button : {&m_btnClose, &m_btnAction, &m_btnFinish, &m_btnCancel, &m_chkLaunch})
        button->SetSystemColors(system);
}

void CSetupDlg::DescribeControls()
{
    win::AccessibleFacts text;
    text.role = ROLE_SYSTEM_STATICTEXT;
    m_lblHeading.SetAccessible(m_accessible, text);
    m_lblBody.SetAccessible(m_accessible, text);
    // The title says what the window's name says already.
    win::AccessibleFacts title = text;
    title.bRepeatsParent = true;
    m_lblTitle.SetAccessible(m_accessible, title);

    win::AccessibleFacts button;
    button.role = ROLE_SYSTEM_PUSHBUTTON;
    m_btnClose.SetAccessible(m_accessible, button);
    button.bDefaultButton = true;
    for (CBmpBtnCtrl* each : {&m_btnAction, &m_btnFinish, &m_btnCancel})
        each->SetAccessible(m_accessible, button);

    win::AccessibleFacts checkBox;
    checkBox.role = ROLE_SYSTEM_CHECKBUTTON;
    checkBox.bCheckable = true;
    m_chkLaunch.SetAccessible(m_accessible, checkBox);

    // The bar measures the work the heading names.
    win::AccessibleFacts progress;
    progress.role = ROLE_SYSTEM_PROGRESSBAR;
    progress.hNameFrom = m_lblHeading;
    progress.bProgressValue = true;
    m_progress.SetAccessible(m_accessible, progress);
}

void CSetupDlg::LayoutControls()
{
    RECT client = {};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const UINT keepOrder = SWP_NOZORDER | SWP_NOOWNERZORDER;

    m_lblTitle.SetWindowPos(nullptr, Scaled(kTitleX), Scaled(kTitleY), width - Scaled(kTitleWidthLess),
                            Scaled(kTitleHeight), keepOrder);
    m_lblHeading.SetWindowPos(nullptr, Scaled(kHeadingX), Scaled(kHeadingY), width - Scaled(kHeadingWidthLess),
                              Scaled(kHeadingHeight), keepOrder);
    m_lblBody.SetWindowPos(nullptr, Scaled(kBodyX), Scaled(kBodyY), width - Scaled(kBodyWidthLess),
                           Scaled(kBodyHeight), keepOrder);
    m_btnClose.FitToBitmap(width - Scaled(kCloseFromRight), Scaled(kCloseY));
    m_btnAction.FitToBitmap(width - Scaled(kActionFromRight), Scaled(kButtonRowY));
    // Finish takes the action button's place once the work has ended.
    m_btnFinish.FitToBitmap(width - Scaled(kActionFromRight), Scaled(kButtonRowY));
    m_btnCancel.FitToBitmap(width - Scaled(kCancelFromRight), Scaled(kButtonRowY));
    // The check box and the progress bar share one row; the check box is
    // shown only after a successful install, when the bar has gone. The
    // check box widens with its caption's font, but never past the panel.
    m_chkLaunch.FitToBitmap(Scaled(kCheckX), Scaled(kProgressRowY));
    RECT box = {};
    m_chkLaunch.GetWindowRect(&box);
    const int boxRoom = Scaled(kContentPanelRight) - Scaled(kCheckX);
    if (box.right - box.left > boxRoom)
        m_chkLaunch.SetWindowPos(nullptr, 0, 0, boxRoom, box.bottom - box.top,
                                 keepOrder | SWP_NOMOVE | SWP_NOACTIVATE);
    m_progress.SetWindowPos(nullptr, Scaled(kProgressX), Scaled(kProgressRowY), width - Scaled(kProgressWidthLess),
                            Scaled(kProgressHeight), keepOrder);
}

void CSetupDlg::ScaleFonts()
{
    for (CSkinLabel* label : {&m_lblTitle, &m_lblHeading, &m_lblBody}) {
        const int points = label == &m_lblTitle ? kTitlePointSize
                           : label == &m_lblHeading ? kHeadingPointSize : kBodyPointSize;
        label->SetFontSize(points, m_nDpi);
    }
    m_scaledDialogFont.Reset();
    LOGFONTW dialogFont = {};
    if (m_nDpi == m_nDialogFontDpi || m_hDialogFont == nullptr ||
        ::GetObjectW(m_hDialogFont, sizeof(dialogFont), &dialogFont) == 0)
        return;  // the dialog's own font serves
    dialogFont.lfHeight = ::MulDiv(dialogFont.lfHeight, static_cast<int>(m_nDpi), static_cast<int>(m_nDialogFontDpi));
    dialogFont.lfWidth = ::MulDiv(dialogFont.lfWidth, static_cast<int>(m_nDpi), static_cast<int>(m_nDialogFontDpi));
    m_scaledDialogFont.Reset(::CreateFontIndirectW(&dialogFont));  // null: the dialog's own
}

void CSetupDlg::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    if (dpi == 0 || dpi == m_nDpi)
        return;
    m_nDpi = dpi;
    m_skin.Scale(m_nDpi);
    LoadButtonFaces();
    ScaleFonts();
    if (m_skin.Outline(m_hWnd, m_nDpi, m_run.Log()))
        SetWindowPos(nullptr, suggested.left, suggested.top, m_skin.Width(), m_skin.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutControls();
    InvalidateRect(nullptr, TRUE);
}

void CSetupDlg::OnOK()
{
    // While the work runs nothing ends the wizard (Enter included).
    if (m_work.IsWorking())
        return;
    if (!m_bUninstall && m_work.Succeeded())
        m_bLaunchRequested = m_chkLaunch.GetCheck() == BST_CHECKED;
    win::Dialog::OnOK();
}

void CSetupDlg::OnCancel()
{
    // While the work runs nothing ends the wizard (Escape and Alt+F4
    // included): the process would end in the middle of the work.
    if (m_work.IsWorking())
        return;
    win::Dialog::OnCancel();
}

void CSetupDlg::FocusDefaultButton(const CBmpBtnCtrl& button)
{
    SetDefID(button.GetDlgCtrlID());
    GotoDlgCtrl(button);
}

bool CSetupDlg::OnPaint()
{
    if (!::IsIconic(m_hWnd))
        return false;  // the default painting; the skin is the background
    win::PaintDC dc(m_hWnd);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
    RECT client = {};
    GetClientRect(&client);
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    return true;
}

void CSetupDlg::OnAction()
{
    // The button stays enabled and focused until the begin message hands the
    // focus to the bar: disabled with the focus, it would leave the focus
    // nowhere, and a screen reader silent. Further presses start nothing.
    m_work.Start(m_hWnd);
}

void CSetupDlg::OnSetupProgress(WPARAM wParam, LPARAM lParam)
{
    const CSetupWork::Report report = m_work.OnProgress(wParam, lParam);
    switch (report.kind) {
    case CSetupWork::Report::Begun:
        ShowWorkBegun(report.bInstall);
        break;
    case CSetupWork::Report::Ended:
        ShowWorkEnded(report.bInstall, report.bSucceeded);
        break;
    case CSetupWork::Report::None:
        break;
    }
}

void CSetupDlg::ShowWorkBegun(bool install)
{
    m_progress.SetRange(0, kProgressRangeEnd);
    m_progress.SetStep(kProgressStep);
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);

    SetLabelText(m_lblHeading, install ? IDS_INSTALL_RUN_HEAD : IDS_REMOVE_RUN_HEAD);
    SetLabelText(m_lblBody, install ? IDS_INSTALL_RUN_BODY : IDS_REMOVE_RUN_BODY);
    // The bar takes the focus before the buttons go: named by the heading set
    // just now, it tells the phase, and its value the way.
    GotoDlgCtrl(m_progress);

    m_btnAction.EnableWindow(FALSE);
    m_btnCancel.EnableWindow(FALSE);
    m_btnClose.EnableWindow(FALSE);

    // Without the timer the bar stands still; the work goes on regardless.
    SetTimer(IDT_PROGRESS, kProgressPeriodMs);
}

void CSetupDlg::ShowWorkEnded(bool install, bool succeeded)
{
    KillTimer(IDT_PROGRESS);  // fails harmlessly when no timer runs

    UINT headingId = 0;
    if (succeeded) {
        m_progress.SetPos(kProgressRangeEnd);
        headingId = install ? IDS_INSTALL_DONE_HEAD : IDS_REMOVE_DONE_HEAD;
    } else {
        // The bar keeps its place and position; no launch is offered.
        headingId = install ? IDS_INSTALL_FAILED_HEAD : IDS_REMOVE_FAILED_HEAD;
    }
    SetLabelText(m_lblHeading, headingId);
    SetLabelText(m_lblBody, IDS_FINISHED_BODY);
    const bool offerLaunch = succeeded && install;
    if (offerLaunch) {
        m_chkLaunch.ShowWindow(SW_SHOW);
        m_chkLaunch.SetCheck(BST_CHECKED);
    }
    m_btnAction.ShowWindow(SW_HIDE);
    m_btnCancel.EnableWindow(FALSE);
    m_btnClose.EnableWindow(TRUE);
    m_btnFinish.ShowWindow(SW_SHOW);
    FocusDefaultButton(m_btnFinish);
    // The bar, which held the focus, goes only once Finish has it: a hidden
    // focus would pass through another control first. After an uninstall
    // it stays, full.
    if (offerLaunch)
        m_progress.ShowWindow(SW_HIDE);
}

void CSetupDlg::OnTimer(UINT_PTR id)
{
    if (id == IDT_PROGRESS && m_progress.GetPos() < kProgressTimerLimit)
        m_progress.StepIt();
}

void CSetupDlg::SetLabelText(CSkinLabel& label, UINT textId)
{
    LabelText text(m_run.LanguageLibrary());
    label.SetText(text.Load(textId));
}
