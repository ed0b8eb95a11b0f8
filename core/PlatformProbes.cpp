#include "core/PlatformProbes.h"

#include "core/KernelFunction.h"
#include "win/OwnedHandle.h"

namespace {

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);

const wchar_t kCompatPersistedKey[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility Assistant\\Persisted";

bool IsRunningUnderWow64()
{
    const auto isWow64Process = FindKernelFunction<IsWow64ProcessFunction>("IsWow64Process");
    if (isWow64Process == nullptr)
        return false;
    // A failing call leaves the flag at FALSE, which is the answer then.
    BOOL isWow64 = FALSE;
    isWow64Process(::GetCurrentProcess(), &isWow64);
    return isWow64 != FALSE;
}

}  // namespace

PlatformFacts ProbePlatform()
{
    PlatformFacts facts;
    facts.bIsWow64 = IsRunningUnderWow64();
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    // A system that does not answer is not NT 6.x.
    if (::GetVersionExW(&version)) {
        facts.bIsNT6 = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 6;
        facts.nVersionMajor = version.dwMajorVersion;
        facts.nVersionMinor = version.dwMinorVersion;
        facts.nVersionBuild = version.dwBuildNumber;
    }
    facts.bWindowStationVisible = HasVisibleWindowStation();
    return facts;
}

bool HasVisibleWindowStation()
{
    HWINSTA station = ::GetProcessWindowStation();
    if (station == nullptr)
        return false;
    USEROBJECTFLAGS flags = {};
    DWORD needed = 0;
    if (!::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof(flags), &needed))
        return false;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool MarkCompatPersisted(CMachineSeam& machine, const wchar_t* programPath)
{
    win::RegistryKey key;
    if (machine.CreateKey(HKEY_CURRENT_USER, kCompatPersistedKey, *key.Receive()) != ERROR_SUCCESS)
        return false;  // no mark: the run goes on as before
    const DWORD persisted = 1;
    return machine.SetValue(key.Get(), kCompatPersistedKey, programPath, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&persisted), sizeof(persisted)) == ERROR_SUCCESS;
}
