#include "engine/UninstallCourse.h"

#include "engine/SelfRemovalBatch.h"
#include "engine/UninstallProcedure.h"

bool CUninstallCourse::RunProcedure()
{
    // A configuration the reader refused would lead the deletions to an empty
    // install folder.
    const bool ran = m_run.ConfigRead() && RunUninstall(m_run);
    m_bProcedureRan = ran;
    return ran;
}

bool CUninstallCourse::RemoveUninstaller() const
{
    // Without a script the Uninstall folder simply stays, which nothing at the
    // end of the run could mend.
    return m_bProcedureRan && WriteSelfRemovalBatch(m_run);
}
