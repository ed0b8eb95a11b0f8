#pragma once
#include <windows.h>

#include <objbase.h>

// The functions of ole32.dll the program calls, loaded with the library at
// the first call (win/SystemLibrary.h): only a run that places or reads links
// or answers a screen reader loads it.
namespace win {

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID iid, void** object);
void CoTaskMemFree(void* memory);

}  // namespace win
