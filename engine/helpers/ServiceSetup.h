#pragma once
#include <windows.h>

#include "core/RunState.h"
#include "win/OwnedHandle.h"

// The service setup program of an installation, "{install}\NorSrvSetup.exe",
// run with -k (stop), -u (uninstall) or -i (install). Its runs never overlap:
// each is waited for up to kHelperWaitMilliseconds, and one that is still
// running then fails the step that started it; the next run of any of them
// first waits (as long again) for that one to end, and is not started at all
// while it still runs, so that an -i never meets a slow -u that would
// unregister what the -i registered. Every start goes through the run's seam
// and into the log, with how the program ended.
class CServiceSetup {
public:
    static constexpr DWORD kHelperWaitMilliseconds = 30000;

    explicit CServiceSetup(const CRunState& run) : m_run(run) {}
    CServiceSetup(const CServiceSetup&) = delete;
    CServiceSetup& operator=(const CServiceSetup&) = delete;

    // -k, then -u, so that a service slow to stop has let go of its files
    // before they are replaced or removed. An exit code other than 0 is
    // logged and the run goes on: it means what the helper says it means; so
    // does a program that is not there (an earlier installation may have
    // left none). False when the program is there but a run of it could not
    // be started, overran its bound or could not be waited for: the service
    // may then still run.
    bool TakeDown(const wchar_t* installDir);

    // The undo of an -i: as TakeDown, but a program that cannot be started
    // at all cannot have installed anything either, so that is no failure.
    bool UndoInstall(const wchar_t* installDir);

    // -i; true when it was started and ended within its bound (its exit code
    // is logged).
    bool Install(const wchar_t* installDir);

private:
    enum class RunEnd { Ended, NotStarted, Failed };
    // One run with one argument: ended within the bound, not started, or
    // failed (overran, could not be waited for, would have overlapped).
    RunEnd Run(const wchar_t* installDir, const wchar_t* argument);
    bool TakeDown(const wchar_t* installDir, bool notStartedIsNothing);
    // True when no earlier run is still going, waiting for it if need be.
    bool EarlierRunEnded();

    const CRunState& m_run;
    win::KernelObject m_overrun;  // a run that was still going at its bound
};
