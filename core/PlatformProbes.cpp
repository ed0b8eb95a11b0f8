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

bool IsWindowsNT6()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExW(&version))
        return false;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 6;
}

}  // namespace

PlatformFacts ProbePlatform()
{
    PlatformFacts facts;
    facts.bIsWow64 = IsRunningUnderWow64();
    facts.bIsNT6 = IsWindowsNT6();
    return facts;
}

void MarkCompatPersisted(const wchar_t* programPath)
{
    win::RegistryKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kCompatPersistedKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_WRITE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
        return;  // no mark, and nothing to tell: the run goes on as before
    const DWORD persisted = 1;
    ::RegSetValueExW(key.Get(), programPath, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&persisted),
                     sizeof(persisted));
}
