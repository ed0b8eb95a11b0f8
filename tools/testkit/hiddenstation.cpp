// Test probe: starts a command line in a window station of its own that is not
// visible, as a service or a deployment tool running as SYSTEM starts a
// program, waits for it and prints its full exit code ("exit=1603"). The
// station is made without WSF_VISIBLE; a box shown there has nobody to close it.
//   hiddenstation "command line"    run it in the station
//   hiddenstation --flags           print this process's own station flags
//                                   ("visible=0" or "visible=1")
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t kStationName[] = L"QvHiddenStation";
const wchar_t kDesktopName[] = L"Default";

int PrintOwnFlags()
{
    USEROBJECTFLAGS flags = {};
    DWORD needed = 0;
    if (!::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof(flags), &needed)) {
        std::printf("flags-failed=%lu\n", ::GetLastError());
        return 1;
    }
    std::printf("visible=%d\n", (flags.dwFlags & WSF_VISIBLE) != 0 ? 1 : 0);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) {
        std::printf("usage: hiddenstation \"command line\" | --flags\n");
        return 2;
    }
    if (std::wstring(argv[1]) == L"--flags")
        return PrintOwnFlags();

    // The station and its desktop must exist while the child runs; the child
    // holds its own handles to them once started.
    HWINSTA station = ::CreateWindowStationW(kStationName, 0, WINSTA_ALL_ACCESS, nullptr);
    if (station == nullptr) {
        std::printf("station-failed=%lu\n", ::GetLastError());
        return 1;
    }
    HWINSTA own = ::GetProcessWindowStation();
    ::SetProcessWindowStation(station);
    HDESK desktop = ::CreateDesktopW(kDesktopName, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ::SetProcessWindowStation(own);
    if (desktop == nullptr) {
        std::printf("desktop-failed=%lu\n", ::GetLastError());
        return 1;
    }

    static wchar_t child[32768];
    std::wcsncpy(child, argv[1], 32767);
    std::wstring desktopPath = std::wstring(kStationName) + L"\\" + kDesktopName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.lpDesktop = &desktopPath[0];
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
    ::CloseDesktop(desktop);
    ::CloseWindowStation(station);
    return 0;
}
