#include "app/SingleInstanceLock.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "core/AdministratorsSecurity.h"
#include "core/RunningToken.h"
#include "core/TextPart.h"

namespace {

const wchar_t kSessionMutexName[] = L"ZTA410_INSTALL";
const wchar_t kGlobalMutexName[] = L"Global\\ZTA410_INSTALL";
const wchar_t kPrivateMutexName[] = L"ZTA410\\ZTA410_INSTALL";

// Who made a mutex of the lock's name that exists already.
enum class Maker { Setup, NoAdministrator, Unknown };

// A real run of the setup is elevated or SYSTEM (its manifest asks for it):
// it names the Administrators the owner of its mutexes, and a copy that does
// not leaves SYSTEM or its own administrator account the owner. Anybody else
// made the name only to keep the setup out. An object without an owner (Wine
// gives none to one made without permissions) may be a real run's.
Maker MakerOf(HANDLE mutex, std::wstring& owner)
{
    PSID ownerSid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &ownerSid, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return Maker::Unknown;
    const win::LocalMemory ownedDescriptor(descriptor);
    if (ownerSid == nullptr)
        return Maker::Setup;
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(ownerSid, &text))
        return Maker::Unknown;
    const win::LocalMemory ownedText(text);
    owner = text;
    std::wstring runningAccount;
    const bool madeBySetup = owner == L"S-1-5-18" || owner == L"S-1-5-32-544" ||
                             (RunningAccountSid(runningAccount) && owner == runningAccount);
    return madeBySetup ? Maker::Setup : Maker::NoAdministrator;
}

// Makes the mutex of that name. Taken: this run made it, and holds it; or,
// for a name anybody can make (mayBeSquatted), a mutex of that name was made
// by an account that is no administrator, which the log names, and nothing
// is held. OtherCopyRuns:
// another copy of the setup made it. Failed: neither could be told (the log
// has the error).
InstanceLockResult TakeMutex(CRunLog& log, const wchar_t* name, SECURITY_ATTRIBUTES& security, bool mayBeSquatted,
                             win::KernelObject& mutex)
{
    const std::wstring step = JoinedText({"Create mutex ", name});
    mutex.Reset(::CreateMutexW(&security, FALSE, name));
    const DWORD error = ::GetLastError();
    // Two copies started at the same moment both get a handle: the one whose
    // mutex existed already is the second.
    if (!mutex.IsNull() && error != ERROR_ALREADY_EXISTS) {
        log.Result({step}, ERROR_SUCCESS);
        return InstanceLockResult::Taken;
    }
    // A mutex another account made refuses the full access that creation
    // asks for: it exists all the same, and reading its owner needs less.
    win::KernelObject existing(mutex.Detach());
    DWORD openError = ERROR_SUCCESS;
    if (existing.IsNull() && error == ERROR_ACCESS_DENIED) {
        existing.Reset(::OpenMutexW(READ_CONTROL | SYNCHRONIZE, FALSE, name));
        openError = ::GetLastError();
    }
    std::wstring owner;
    Maker maker = Maker::Unknown;
    if (!existing.IsNull()) {
        maker = MakerOf(existing.Get(), owner);
    } else if (openError == ERROR_ACCESS_DENIED && MayOwnAsAdministrators()) {
        // Every copy of the setup lets SYSTEM and the Administrators in; a
        // mutex that shuts out this administrator is none of theirs.
        maker = Maker::NoAdministrator;
    } else {
        log.Result({step}, error);
        return InstanceLockResult::Failed;
    }
    if (mayBeSquatted && maker == Maker::NoAdministrator) {
        if (owner.empty())
            log.Line({step, ": made by an account that shuts out the Administrators, not by a copy of the setup: "
                            "the run goes on without it"});
        else
            log.Line({step, ": made by the account ", owner,
                      ", no administrator, not by a copy of the setup: the run goes on without it"});
        return InstanceLockResult::Taken;
    }
    log.Line({step, (error == ERROR_ACCESS_DENIED ? ": another copy of the setup, run by another account, holds it"
                                                  : ": another copy of the setup holds it")});
    return InstanceLockResult::OtherCopyRuns;
}

}  // namespace

InstanceLockResult CSingleInstanceLock::Take(CRunLog& log)
{
    win::LocalMemory descriptor;
    if (!MakeAdministratorsOnlySecurity(L"", L"GA", descriptor)) {
        log.Result({"Single-instance lock: permissions for it"}, ::GetLastError());
        return InstanceLockResult::Failed;
    }
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof(security);
    security.lpSecurityDescriptor = descriptor.Get();

    // Where the private namespace can be had, its mutex decides between two
    // runs of the setup; the session's and global names, kept for the copies
    // that know only them, then keep out only a copy that holds one of them,
    // and whatever else stands in their way is logged and let go.
    const bool privateNamespace = m_namespace.Open(log);
    log.Line(
        {privateNamespace
             ? "Single-instance lock: in the Administrators' private namespace, and by the session's and global names"
             : "Single-instance lock: by the session's and global names alone, past one no administrator made"});
    const auto takeSharedName = [&](const wchar_t* name, win::KernelObject& mutex) {
        const InstanceLockResult taken = TakeMutex(log, name, security, true, mutex);
        if (!privateNamespace || taken != InstanceLockResult::Failed)
            return taken;
        log.Line({"Create mutex ", name, ": the private namespace's mutex decides, the run goes on"});
        return InstanceLockResult::Taken;
    };
    InstanceLockResult result = InstanceLockResult::Taken;
    if (privateNamespace)
        result = TakeMutex(log, kPrivateMutexName, security, false, m_privateMutex);
    if (result == InstanceLockResult::Taken)
        result = takeSharedName(kSessionMutexName, m_sessionMutex);
    if (result == InstanceLockResult::Taken)
        result = takeSharedName(kGlobalMutexName, m_globalMutex);
    if (result != InstanceLockResult::Taken)
        Release();
    return result;
}

void CSingleInstanceLock::Release()
{
    m_globalMutex.Reset();
    m_sessionMutex.Reset();
    m_privateMutex.Reset();
    m_namespace.Close();
}
