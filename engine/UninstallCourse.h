#pragma once
#include <atomic>

#include "core/RunState.h"

// The uninstall as every run makes it: the procedure, then, when the
// uninstaller is about to end, the removal of its own folder, and that only
// after a procedure that ran. A cancelled or refused uninstall keeps its
// uninstaller.
class CUninstallCourse {
public:
    explicit CUninstallCourse(const CRunState& run) : m_run(run) {}
    CUninstallCourse(const CUninstallCourse&) = delete;
    CUninstallCourse& operator=(const CUninstallCourse&) = delete;

    // The procedure (on the wizard's worker). True when it ran: a
    // configuration the reader or the check refuses touches nothing.
    bool RunProcedure();

    // The self-removal script, started only after a procedure that ran; to be
    // called once nothing of the Uninstall folder is held any more (the
    // language library let go). True when the script was started.
    bool RemoveUninstaller() const;

private:
    const CRunState& m_run;
    // Set by the worker, read at the end of the run on the main thread.
    std::atomic<bool> m_bProcedureRan{false};
};
