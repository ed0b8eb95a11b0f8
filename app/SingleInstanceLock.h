#pragma once
#include "core/RunLog.h"
#include "win/OwnedHandle.h"

// What taking the lock found.
enum class InstanceLockResult { Taken, OtherCopyRuns, Failed };

// The lock that keeps a second copy of the setup from running: the mutex
// "ZTA410_INSTALL" in the session's namespace, as the design names it, and
// the same name in the global namespace, so that a deployment running as
// SYSTEM in session 0 and a person's wizard in their own session exclude each
// other too. Held until Release or the end of the process.
class CSingleInstanceLock {
public:
    CSingleInstanceLock() = default;
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    // Taken: both mutexes are this run's. OtherCopyRuns: either existed
    // already. Failed: a mutex could not be made (the log has the error); a
    // run must not go on unguarded then. Only Taken keeps anything held.
    InstanceLockResult Take(CRunLog& log);

    void Release();

private:
    win::KernelObject m_sessionMutex;
    win::KernelObject m_globalMutex;
};
