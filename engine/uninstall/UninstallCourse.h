#pragma once
#include <atomic>

#include "core/RunState.h"

// The uninstall as every run makes it: the procedure, then, when the
// uninstaller is about to end, the removal of its own folder, and that only
// after a procedure that removed everything. A cancelled, refused or
// incomplete uninstall keeps its uninstaller.
class CUninstallCourse {
public:
    // bWizard: a person watches the run, and hears in a box what is left to
    // the next restart.
    CUninstallCourse(const CRunState& run, bool bWizard) : m_run(run), m_bWizard(bWizard) {}
    CUninstallCourse(const CUninstallCourse&) = delete;
    CUninstallCourse& operator=(const CUninstallCourse&) = delete;

    // The procedure (on the wizard's worker). True when it removed
    // everything; a refused configuration touches nothing.
    bool RunProcedure();

    // The removal of the uninstaller's own files, only after a procedure that
    // removed everything; to be called once nothing of the Uninstall folder
    // is held any more (the language library let go) while the run still
    // holds its single-instance lock. False when a file of the uninstaller
    // stays (a warning has named it).
    bool RemoveUninstaller() const;

private:
    const CRunState& m_run;
    const bool m_bWizard;
    // Set by the worker, read at the end of the run on the main thread.
    std::atomic<bool> m_bProcedureCompleted{false};
};
