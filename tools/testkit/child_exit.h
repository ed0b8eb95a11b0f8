#pragma once
// Shared by the probes that start a command line and report how it ended:
// starts it exactly as given, on the given desktop (null: this process's own),
// waits for it and prints its full exit code ("exit=1603"), which Wine's own
// exit status would cut to eight bits. The probe's own result: 0 when the
// child ran, 1 when it could not be started ("start-failed=<error>").
#include <windows.h>

#include <cstdio>
#include <cwchar>

inline int RunAndPrintExitCode(const wchar_t* commandLine, wchar_t* desktop)
{
    static wchar_t child[32768];
    std::wcsncpy(child, commandLine, 32767);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, child, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("start-failed=%lu\n", ::GetLastError());
        return 1;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    std::printf("exit=%lu\n", exitCode);
    std::fflush(stdout);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}
