#include "engine/UninstallCourse.h"

#include "engine/SelfRemovalBatch.h"
#include "engine/UninstallProcedure.h"

bool CUninstallCourse::RunProcedure()
{
    // Only an uninstall that removed everything lets the uninstaller go: after
    // a refusal or a file that stayed it must be there to be run again.
    const bool completed = RunUninstall(m_run);
    m_bProcedureCompleted = completed;
    return completed;
}

bool CUninstallCourse::RemoveUninstaller() const
{
    // Without a script the Uninstall folder simply stays, which nothing at the
    // end of the run could mend.
    return m_bProcedureCompleted && WriteSelfRemovalBatch(m_run);
}
