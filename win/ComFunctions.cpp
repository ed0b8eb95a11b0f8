#include "win/ComFunctions.h"

#include <atomic>

#include "win/SystemLibrary.h"

namespace win {

namespace {
const wchar_t kLibrary[] = L"ole32.dll";
}

HRESULT CoInitialize(void* reserved)
{
    static std::atomic<decltype(&::CoInitialize)> cached;
    const auto function = SystemFunction(cached, kLibrary, "CoInitialize");
    if (function == nullptr)
        return E_NOTIMPL;
    return function(reserved);
}

void CoUninitialize()
{
    // Called only after a CoInitialize that succeeded: the library is there.
    static std::atomic<decltype(&::CoUninitialize)> cached;
    const auto function = SystemFunction(cached, kLibrary, "CoUninitialize");
    if (function != nullptr)
        function();
}

HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    static std::atomic<decltype(&::CoCreateInstance)> cached;
    const auto function = SystemFunction(cached, kLibrary, "CoCreateInstance");
    if (function == nullptr)
        return E_NOTIMPL;
    return function(type, outer, context, iid, object);
}

void CoTaskMemFree(void* memory)
{
    static std::atomic<decltype(&::CoTaskMemFree)> cached;
    const auto function = SystemFunction(cached, kLibrary, "CoTaskMemFree");
    if (function != nullptr)
        function(memory);
}

}  // namespace win
