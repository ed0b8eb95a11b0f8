#include "wizard/SetupWork.h"

WorkOutcome CSetupWork::Outcome() const
{
    switch (m_phase) {
    case Phase::Ready:
        return WorkOutcome::NotStarted;
    case Phase::Succeeded:
        return WorkOutcome::Succeeded;
    case Phase::Working:  // the end was never reported: it counts as failed
    case Phase::Failed:
        break;
    }
    return WorkOutcome::Failed;
}

bool CSetupWork::Start(HWND wizard)
{
    // One worker per wizard: a second press before the begin message, or
    // Enter on the hidden button afterwards, starts none.
    if (m_phase != Phase::Ready)
        return false;
    m_workerInput.pRun = &m_run;
    m_workerInput.hDlg = wizard;
    m_workerInput.pUninstall = m_pUninstall;
    if (!StartSetupThread(m_workerInput))
        return false;  // still ready: the user may try again
    // Until the worker reports success, the work counts as failed.
    m_phase = Phase::Working;
    return true;
}

CSetupWork::Report CSetupWork::OnProgress(WPARAM wParam, LPARAM lParam)
{
    // Only the low byte carries the code.
    switch (LOBYTE(wParam)) {
    case PROGRESS_INSTALL_BEGIN:
    case PROGRESS_UNINSTALL_BEGIN:
        m_phase = Phase::Working;
        return {Report::Begun, LOBYTE(wParam) == PROGRESS_INSTALL_BEGIN, false};
    case PROGRESS_INSTALL_END:
    case PROGRESS_UNINSTALL_END: {
        const bool succeeded = lParam == kProgressSucceeded;
        m_phase = succeeded ? Phase::Succeeded : Phase::Failed;
        return {Report::Ended, LOBYTE(wParam) == PROGRESS_INSTALL_END, succeeded};
    }
    default:
        return {Report::None, false, false};  // no other code means anything
    }
}
