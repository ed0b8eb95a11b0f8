#include "engine/UninstallCourse.h"

#include "engine/SelfRemovalBatch.h"
#include "engine/UninstallProcedure.h"

bool CUninstallCourse::RunProcedure()
{
    // A configuration the reader refused would lead the deletions to an empty
    // install folder.
    if (!m_run.ConfigRead())
        m_run.Log().Line(L"Uninstall refused, nothing touched: the configuration was refused");
    const bool ran = m_run.ConfigRead() && RunUninstall(m_run);
    m_bProcedureRan = ran;
    return ran;
}

bool CUninstallCourse::RemoveUninstaller() const
{
    if (!m_bProcedureRan) {
        m_run.Log().Line(L"Self-removal script not written: the uninstall did not run, the uninstaller stays");
        return false;
    }
    // Without a script the Uninstall folder simply stays, which nothing at the
    // end of the run could mend; the log says why.
    return WriteSelfRemovalBatch(m_run);
}
