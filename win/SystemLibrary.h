#pragma once
#include <windows.h>

#include <atomic>

namespace win {

// A function of a loaded library, looked up by name; null when it has none
// of that name.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

// Loads a system library from the system folder alone: setup.exe runs from a
// distribution folder, often a download folder that may hold anything, and a
// library of that name beside it must never be loaded in its place. The
// manifest's side-by-side version (the common controls 6) still applies.
// Null when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* library);

// The same on a system that refuses the system-folder search (before
// Windows 8, or 7 without its update): the library is named by the system
// folder's full path, its own imports searched for from that folder, or
// plainly where the manifest redirects it.
HMODULE LoadSystemLibraryWithoutSearchFlags(const wchar_t* library);

// A function of a system library that the program does not import: the
// library is loaded at the first call that needs it, so a run that never
// writes a link or shows a window never pays for loading the shell, COM or
// the common controls. The library stays loaded for the rest of the run, as
// an imported one would. Null when the library or the function cannot be
// had: the caller fails as when the call itself fails.
FARPROC LoadSystemFunction(const wchar_t* library, const char* name);

// The same, kept in cached after the first look-up. The worker and the
// window's thread may meet here at once: each then finds the same address
// and stores it, and neither can see half of a store.
template <typename Function>
Function SystemFunction(std::atomic<Function>& cached, const wchar_t* library, const char* name)
{
    Function function = cached.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(LoadSystemFunction(library, name)));
        cached.store(function, std::memory_order_release);
    }
    return function;
}

}  // namespace win
