// Test probe: holds a named mutex for a number of seconds, as a running copy of
// the setup would, and marks C:\mutex-held once it holds it. With "event" it
// holds an event of that name instead: a name taken by an object of another
// kind, of which nobody can make a mutex. With a security descriptor's text
// it makes the mutex with those permissions and that owner: as made by
// another account (Wine accepts any owner a descriptor names).
//   holdmutex.exe NAME SECONDS [mutex | event | SDDL]
#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3)
        return 2;
    const wchar_t* kind = argc > 3 ? argv[3] : L"mutex";
    const bool asEvent = std::wcscmp(kind, L"event") == 0;
    SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, FALSE};
    if (!asEvent && std::wcscmp(kind, L"mutex") != 0 &&
        !::ConvertStringSecurityDescriptorToSecurityDescriptorW(kind, SDDL_REVISION_1,
                                                                &security.lpSecurityDescriptor, nullptr))
        return 3;
    HANDLE held = asEvent ? ::CreateEventW(nullptr, TRUE, FALSE, argv[1])
                          : ::CreateMutexW(&security, FALSE, argv[1]);
    if (held == nullptr)
        return 1;
    FILE* mark = _wfopen(L"C:\\mutex-held", L"w");
    if (mark != nullptr)
        std::fclose(mark);
    ::Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000);
    ::CloseHandle(held);
    return 0;
}
