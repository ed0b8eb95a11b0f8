// Test probe: holds a named mutex for a number of seconds, as a running copy of
// the setup would, and marks C:\mutex-held once it holds it. With "event" it
// holds an event of that name instead: a name taken by an object of another
// kind, of which nobody can make a mutex.
//   holdmutex.exe NAME SECONDS [event]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3)
        return 2;
    const bool asEvent = argc > 3 && std::wcscmp(argv[3], L"event") == 0;
    HANDLE held = asEvent ? ::CreateEventW(nullptr, TRUE, FALSE, argv[1]) : ::CreateMutexW(nullptr, FALSE, argv[1]);
    if (held == nullptr)
        return 1;
    FILE* mark = _wfopen(L"C:\\mutex-held", L"w");
    if (mark != nullptr)
        std::fclose(mark);
    ::Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000);
    ::CloseHandle(held);
    return 0;
}
