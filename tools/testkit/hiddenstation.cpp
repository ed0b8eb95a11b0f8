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
#include <string>

#include "child_exit.h"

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

    std::wstring desktopPath = std::wstring(kStationName) + L"\\" + kDesktopName;
    const int result = RunAndPrintExitCode(argv[1], &desktopPath[0]);
    ::CloseDesktop(desktop);
    ::CloseWindowStation(station);
    return result;
}
