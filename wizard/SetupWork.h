#pragma once
#include <windows.h>

#include "core/RunState.h"
#include "engine/uninstall/UninstallCourse.h"
#include "wizard/SetupThread.h"

// How the work of a wizard run ended.
enum class WorkOutcome {
    NotStarted,  // the wizard was closed before its action button
    Succeeded,   // the procedure ran and met no failure
    Failed,      // the procedure ran and met a failure (or has not reported its end)
};

// The work a wizard runs and where it stands: it starts the worker thread
// and reads the worker's WM_SETUP_PROGRESS messages into what they mean for
// the wizard. It knows no window beyond the one the worker posts to; the
// wizard asks it and shows the answers.
class CSetupWork {
public:
    // The run's install, or with an uninstall course that uninstall.
    CSetupWork(const CRunState& run, CUninstallCourse* uninstall) : m_run(run), m_pUninstall(uninstall) {}

    // Until the worker reports its end nothing may end the wizard: the
    // process would end in the middle of the work.
    bool IsWorking() const { return m_phase == Phase::Working; }
    bool Succeeded() const { return m_phase == Phase::Succeeded; }
    WorkOutcome Outcome() const;

    // Starts the worker, which posts its messages to wizard. Only once, from
    // the ready phase; false when nothing was started (the wizard stays ready).
    bool Start(HWND wizard);

    // What a WM_SETUP_PROGRESS tells, the phase having followed it.
    struct Report {
        enum Kind {
            None,    // a code that means nothing
            Begun,   // the work has begun
            Ended,   // the work has ended, succeeded or not
        };
        Kind kind;
        bool bInstall;    // the install's, else the uninstall's
        bool bSucceeded;  // for Ended
    };
    Report OnProgress(WPARAM wParam, LPARAM lParam);

private:
    enum class Phase { Ready, Working, Succeeded, Failed };

    const CRunState& m_run;
    CUninstallCourse* const m_pUninstall;
    Phase m_phase = Phase::Ready;
    // What the worker works on; it lives as long as the wizard, which cannot
    // end while the work runs.
    SetupThreadParam m_workerInput = {};
};
