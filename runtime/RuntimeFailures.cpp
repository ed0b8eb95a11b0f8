// The few entry points of the C++ runtime that setup.exe supplies itself.
//
// The program is built without exceptions: a failure inside the standard
// library (memory exhausted, a string grown past its limit) cannot be caught
// anywhere, so each of these ends the process at once with the setup's
// failure code. Defining them here keeps the library's throwing versions, and
// with them its exception machinery, string-formatting and demangling code,
// out of setup.exe.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "app/ExitCodes.h"

namespace {

[[noreturn]] void EndOnRuntimeFailure()
{
    ::ExitProcess(kExitInstallFailure);
}

}  // namespace

void* operator new(std::size_t size)
{
    // malloc(0) may answer null; a new-expression must not.
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    EndOnRuntimeFailure();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}

// Called from the table of functions of an abstract class, which nothing in
// a correct program reaches; the library's own version brings its terminate
// handler, and with it the unwinder and the demangler.
extern "C" void __cxa_pure_virtual()
{
    EndOnRuntimeFailure();
}

namespace std {

void __throw_bad_alloc()
{
    EndOnRuntimeFailure();
}

void __throw_bad_array_new_length()
{
    EndOnRuntimeFailure();
}

void __throw_length_error(const char* /*what*/)
{
    EndOnRuntimeFailure();
}

void __throw_logic_error(const char* /*what*/)
{
    EndOnRuntimeFailure();
}

void __throw_out_of_range_fmt(const char* /*format*/, ...)
{
    EndOnRuntimeFailure();
}

void __glibcxx_assert_fail(const char* /*file*/, int /*line*/, const char* /*function*/,
                           const char* /*condition*/) noexcept
{
    EndOnRuntimeFailure();
}

}  // namespace std
