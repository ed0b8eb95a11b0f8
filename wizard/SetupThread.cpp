#include "wizard/SetupThread.h"

#include "engine/install/InstallProcedure.h"
#include "win/OwnedHandle.h"

bool StartSetupThread(SetupThreadParam& param)
{
    DWORD threadId = 0;
    // Nobody waits for the worker: its handle goes at once.
    win::KernelObject thread(::CreateThread(nullptr, 0, &SetupThreadProc, &param, 0, &threadId));
    return !thread.IsNull();
}

DWORD WINAPI SetupThreadProc(LPVOID parameter)
{
    const SetupThreadParam param = *static_cast<const SetupThreadParam*>(parameter);
    const CRunState& run = *param.pRun;

    // A post to a wizard that has gone is lost, which is all that can be done.
    if (param.pUninstall != nullptr) {
        ::PostMessageW(param.hDlg, WM_SETUP_PROGRESS, PROGRESS_UNINSTALL_BEGIN, 0);
        const bool succeeded = param.pUninstall->RunProcedure();
        ::PostMessageW(param.hDlg, WM_SETUP_PROGRESS, PROGRESS_UNINSTALL_END,
                       succeeded ? kProgressSucceeded : kProgressFailed);
    } else {
        ::PostMessageW(param.hDlg, WM_SETUP_PROGRESS, PROGRESS_INSTALL_BEGIN, 0);
        // The install refuses, with its warning, a configuration the reader
        // refused.
        const bool succeeded = RunInstall(run).bCommitted;
        ::PostMessageW(param.hDlg, WM_SETUP_PROGRESS, PROGRESS_INSTALL_END,
                       succeeded ? kProgressSucceeded : kProgressFailed);
    }
    return 1;
}
