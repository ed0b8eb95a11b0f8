#pragma once
#include "app/AdministratorsNamespace.h"
#include "core/RunLog.h"
#include "win/OwnedHandle.h"

// What taking the lock found.
enum class InstanceLockResult { Taken, OtherCopyRuns, Failed };

// The lock that keeps a second copy of the setup from running: the mutex
// "ZTA410_INSTALL" in the session's namespace, as the design names it, and
// the same name in the global namespace, so that a deployment running as
// SYSTEM in session 0 and a person's wizard in their own session exclude each
// other too. Any account can make those names first; one that is no
// administrator's is no copy of the setup, and the run goes on past it.
// Where the system has private namespaces, the same name in the
// Administrators' own (CAdministratorsNamespace), which nobody else can make,
// decides between two runs. Held until Release or the end of the process.
class CSingleInstanceLock {
public:
    CSingleInstanceLock() = default;
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    // Taken: the mutexes are this run's, but for one of the design's names
    // that no administrator made. OtherCopyRuns: a copy of the setup holds
    // one. Failed: a mutex that decides could not be made (the log has the
    // error); a run must not go on unguarded then. Only Taken keeps anything
    // held.
    InstanceLockResult Take(CRunLog& log);

    void Release();

private:
    CAdministratorsNamespace m_namespace;
    win::KernelObject m_privateMutex;
    win::KernelObject m_sessionMutex;
    win::KernelObject m_globalMutex;
};
