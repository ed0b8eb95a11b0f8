// The wizard's side of the work: the action button starts the worker, the
// worker's WM_SETUP_PROGRESS messages move the wizard through its running and
// finished phases, and a timer advances the progress bar meanwhile, since the
// procedures report no progress of their own.
#include "resource.h"
#include "wizard/LanguageText.h"
#include "wizard/SetupDlg.h"
#include "wizard/SetupThread.h"

namespace {

constexpr UINT_PTR IDT_PROGRESS = 100;
constexpr UINT kProgressPeriodMs = 200;
constexpr int kProgressRangeEnd = 100;
constexpr int kProgressStep = 5;
// The timer stops advancing here: only the worker's end fills the bar.
constexpr int kProgressTimerLimit = 95;

}  // namespace

void CSetupDlg::OnAction()
{
    // One worker per wizard: a press before the begin message has disabled
    // the button, or Enter on the hidden button afterwards, starts none.
    // The button stays enabled and focused until the begin message hands the
    // focus to the bar: disabled with the focus, it would leave the focus
    // nowhere, and a screen reader silent.
    if (m_phase != Phase::Ready)
        return;
    m_workerInput.pRun = &m_run;
    m_workerInput.hDlg = m_hWnd;
    m_workerInput.pUninstall = m_pUninstall;
    if (!StartSetupThread(m_workerInput))
        return;  // still ready: the user may try again
    // Until the worker reports success, the work counts as failed.
    m_phase = Phase::Working;
}

void CSetupDlg::OnSetupProgress(WPARAM wParam, LPARAM lParam)
{
    const BYTE code = LOBYTE(wParam);
    switch (code) {
    case PROGRESS_INSTALL_BEGIN:
    case PROGRESS_UNINSTALL_BEGIN:
        ShowWorkBegun(code);
        break;
    case PROGRESS_INSTALL_END:
    case PROGRESS_UNINSTALL_END:
        ShowWorkEnded(code, lParam == kProgressSucceeded);
        break;
    case PROGRESS_INSTALL_FAILED:
    case PROGRESS_UNINSTALL_FAILED:
        SetLabelText(m_lblHeading,
                     code == PROGRESS_INSTALL_FAILED ? IDS_INSTALL_FAILED_HEAD : IDS_REMOVE_FAILED_HEAD);
        SetLabelText(m_lblBody, IDS_FINISHED_BODY);
        ShowFinishButtons();
        m_phase = Phase::Failed;
        break;
    default:
        break;  // no other code means anything
    }
}

void CSetupDlg::ShowWorkBegun(BYTE code)
{
    m_phase = Phase::Working;
    m_progress.SetRange(0, kProgressRangeEnd);
    m_progress.SetStep(kProgressStep);
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);

    const bool install = code == PROGRESS_INSTALL_BEGIN;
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

void CSetupDlg::ShowWorkEnded(BYTE code, bool succeeded)
{
    KillTimer(IDT_PROGRESS);  // fails harmlessly when no timer runs

    const bool install = code == PROGRESS_INSTALL_END;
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
    ShowFinishButtons();
    // The bar, which held the focus, goes only once Finish has it: a hidden
    // focus would pass through another control first. After an uninstall
    // it stays, full.
    if (offerLaunch)
        m_progress.ShowWindow(SW_HIDE);

    m_phase = succeeded ? Phase::Succeeded : Phase::Failed;
}

void CSetupDlg::ShowFinishButtons()
{
    m_btnAction.ShowWindow(SW_HIDE);
    m_btnCancel.EnableWindow(FALSE);
    m_btnClose.EnableWindow(TRUE);
    m_btnFinish.ShowWindow(SW_SHOW);
    FocusDefaultButton(m_btnFinish);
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
