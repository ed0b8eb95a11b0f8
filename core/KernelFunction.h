#pragma once
#include <windows.h>

// A function of kernel32.dll looked up by name when the program runs, for one
// that older Windows versions lack; null when this system has none of that name.
template <typename Function>
Function FindKernelFunction(const char* name)
{
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(kernel, name)));
}
