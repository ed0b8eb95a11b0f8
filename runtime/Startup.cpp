// The program's entry point, in place of the toolchain's start-up objects.
// Those bring in what setup.exe never uses: the relocation of data imported
// without a declaration (the link refuses any such import instead, see
// --disable-runtime-pseudo-reloc), thread-local storage callbacks, the
// floating-point and console set-up and the C runtime's own exception
// filter: about 8 KB of code in all. What the program does rely on is done
// here: the C runtime's view of the command line (__wargv, which the command
// words are read from), the static objects' constructors and destructors,
// and the exit through the C runtime, so that it ends as it always did.
#include <windows.h>

#include <stdlib.h>

extern "C" {

// What the C runtime DLL takes from a program's start.
struct StartupInfo {
    int newMode;
};
int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                           StartupInfo* startup);
void __cdecl __set_app_type(int type);

// The linker's lists of the static objects' constructors and destructors:
// a mark, the functions, then a null.
extern void (*__CTOR_LIST__[])();
extern void (*__DTOR_LIST__[])();

}  // extern "C"

namespace {

// __set_app_type's word for a program with windows, not a console.
constexpr int kGuiApplication = 2;

void RunConstructors()
{
    // Last to first, as the toolchain's own start-up runs them.
    size_t count = 0;
    while (__CTOR_LIST__[count + 1] != nullptr)
        ++count;
    for (; count != 0; --count)
        __CTOR_LIST__[count]();
}

// The command line after the program's name, as WinMain is given it.
wchar_t* ArgumentsOf(wchar_t* line)
{
    bool quoted = false;
    for (; *line > L' ' || (*line != L'\0' && quoted); ++line) {
        if (*line == L'"')
            quoted = !quoted;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

void RunDestructors()
{
    for (size_t i = 1; __DTOR_LIST__[i] != nullptr; ++i)
        __DTOR_LIST__[i]();
}

}  // namespace

extern "C" void __cdecl WinMainCRTStartup()
{
    __set_app_type(kGuiApplication);
    int argc = 0;
    wchar_t** argv = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo startup = {0};
    // Without wildcard expansion: a word with * or ? stays as it was typed.
    __wgetmainargs(&argc, &argv, &environment, 0, &startup);
    RunConstructors();
    STARTUPINFOW info = {};
    ::GetStartupInfoW(&info);
    const int show = (info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? info.wShowWindow : SW_SHOWDEFAULT;
    const int exitCode = wWinMain(::GetModuleHandleW(nullptr), nullptr, ArgumentsOf(::GetCommandLineW()), show);
    RunDestructors();
    exit(exitCode);
}
