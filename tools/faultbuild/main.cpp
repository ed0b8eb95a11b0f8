// The entry point of the test build of setup.exe (build/<arch>/faults), never
// of the shipped one: the same program, with a fault plan read from the
// environment that the seam of machine changes asks before every operation.
//   SETUP_FAULT_AT=N     the N-th operation of the run (from 1) fails;
//                        without it (or 0) nothing fails
//   SETUP_FAULT=KIND     denied (access denied, the default), sharing
//                        (sharing violation), full (disk full), or kill: the
//                        process ends at once at operation N, as on a power
//                        loss (exit code 57005)
// Every operation is written into the run's log as "Operation N: ...", so a
// test counts those of a whole run from a run without a fault.
#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "app/SetupApp.h"
#include "core/MachineSeam.h"

namespace {

constexpr UINT kKilledExitCode = 0xDEAD;

class CEnvironmentFaultPlan : public IOperationFaults {
public:
    CEnvironmentFaultPlan()
    {
        wchar_t text[64] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"SETUP_FAULT_AT", text, 64);
        if (length > 0 && length < 64)
            m_nFailingOperation = static_cast<unsigned>(std::wcstoul(text, nullptr, 10));
        text[0] = L'\0';
        const DWORD kindLength = ::GetEnvironmentVariableW(L"SETUP_FAULT", text, 64);
        if (kindLength == 0 || kindLength >= 64)
            return;
        if (std::wcscmp(text, L"sharing") == 0)
            m_nError = ERROR_SHARING_VIOLATION;
        else if (std::wcscmp(text, L"full") == 0)
            m_nError = ERROR_DISK_FULL;
        else if (std::wcscmp(text, L"kill") == 0)
            m_bKill = true;
    }

    DWORD BeforeOperation(unsigned number, MachineOperation /*operation*/, const std::wstring& /*target*/) override
    {
        if (number != m_nFailingOperation)
            return ERROR_SUCCESS;
        if (m_bKill)
            ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
        return m_nError;
    }

private:
    unsigned m_nFailingOperation = 0;
    DWORD m_nError = ERROR_ACCESS_DENIED;
    bool m_bKill = false;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*commandLine*/, int /*showCommand*/)
{
    CEnvironmentFaultPlan plan;
    CSetupApp app(&plan);
    return app.Run(hInstance);
}
