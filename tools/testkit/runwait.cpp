// Test probe: its one argument is a whole command line, which it starts
// exactly as given as a new process; it waits for it and prints its full exit
// code ("exit=1603"), which Wine's own exit status would cut to eight bits.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "child_exit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) {
        std::printf("usage: runwait \"command line\"\n");
        return 2;
    }
    // Under Wine the prefix's desktop is started by the first program that
    // asks for it, and a 32-bit program started natively often cannot start
    // the 64-bit explorer.exe: this probe, 64-bit, asks before it starts the
    // command, wherever there is a display to show a desktop on.
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0)
        ::GetDesktopWindow();
    return RunAndPrintExitCode(argv[1], nullptr);
}
