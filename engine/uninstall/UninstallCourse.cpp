#include "engine/uninstall/UninstallCourse.h"

#include "engine/uninstall/UninstallProcedure.h"
#include "engine/uninstall/UninstallerRemoval.h"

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
    if (!m_bProcedureCompleted) {
        m_run.Log().Line({"Self-removal script not written: the uninstall did not complete, the uninstaller stays"});
        return true;  // the uninstall's own outcome has been told
    }
    return RemoveOwnUninstaller(m_run, m_bWizard);
}
