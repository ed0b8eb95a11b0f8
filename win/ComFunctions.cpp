#include "win/ComFunctions.h"

#include "win/SystemLibrary.h"

namespace win {

namespace {
const wchar_t kLibrary[] = L"ole32.dll";
}

HRESULT CoInitialize(void* reserved)
{
    static decltype(&::CoInitialize) function;
    if (SystemFunction(function, kLibrary, "CoInitialize") == nullptr)
        return E_NOTIMPL;
    return function(reserved);
}

void CoUninitialize()
{
    // Called only after a CoInitialize that succeeded: the library is there.
    static decltype(&::CoUninitialize) function;
    if (SystemFunction(function, kLibrary, "CoUninitialize") != nullptr)
        function();
}

HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    static decltype(&::CoCreateInstance) function;
    if (SystemFunction(function, kLibrary, "CoCreateInstance") == nullptr)
        return E_NOTIMPL;
    return function(type, outer, context, iid, object);
}

void CoTaskMemFree(void* memory)
{
    static decltype(&::CoTaskMemFree) function;
    if (SystemFunction(function, kLibrary, "CoTaskMemFree") != nullptr)
        function(memory);
}

}  // namespace win
