#include "app/SingleInstanceLock.h"

#include <string>

namespace {

const wchar_t kSessionMutexName[] = L"ZTA410_INSTALL";
const wchar_t kGlobalMutexName[] = L"Global\\ZTA410_INSTALL";

InstanceLockResult TakeMutex(CRunLog& log, const wchar_t* name, win::KernelObject& mutex)
{
    const std::wstring step = std::wstring(L"Create mutex ") + name;
    mutex.Reset(::CreateMutexW(nullptr, FALSE, name));
    const DWORD error = ::GetLastError();
    if (!mutex.IsNull()) {
        // Two copies started at the same moment both get a handle: the one
        // whose mutex existed already is the second.
        if (error != ERROR_ALREADY_EXISTS) {
            log.Result(step, ERROR_SUCCESS);
            return InstanceLockResult::Taken;
        }
        mutex.Reset();
        log.Line(step + L": another copy of the setup holds it");
        return InstanceLockResult::OtherCopyRuns;
    }
    // A mutex another account made (a deployment running as SYSTEM) refuses
    // the full access that creation asks for: it exists all the same.
    if (error == ERROR_ACCESS_DENIED) {
        const win::KernelObject existing(::OpenMutexW(SYNCHRONIZE, FALSE, name));
        if (!existing.IsNull()) {
            log.Line(step + L": another copy of the setup, run by another account, holds it");
            return InstanceLockResult::OtherCopyRuns;
        }
    }
    log.Result(step, error);
    return InstanceLockResult::Failed;
}

}  // namespace

InstanceLockResult CSingleInstanceLock::Take(CRunLog& log)
{
    const InstanceLockResult session = TakeMutex(log, kSessionMutexName, m_sessionMutex);
    if (session != InstanceLockResult::Taken)
        return session;
    const InstanceLockResult global = TakeMutex(log, kGlobalMutexName, m_globalMutex);
    if (global != InstanceLockResult::Taken)
        Release();
    return global;
}

void CSingleInstanceLock::Release()
{
    m_globalMutex.Reset();
    m_sessionMutex.Reset();
}
