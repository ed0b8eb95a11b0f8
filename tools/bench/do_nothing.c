/* The floor of the benchmark's timings: a program that starts and ends at
 * once, started the same way as the installers. It ends with code 3, which
 * tells that it did run: Wine ends with 0 also when it could not start a
 * program at all. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    return 3;
}
