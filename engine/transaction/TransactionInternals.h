#pragma once
#include <windows.h>

#include <string>

// What the transaction's own files share: the doing of its steps, their
// undoing and finishing, and the recovery of an earlier run's journal.
namespace transaction_internals {

// A key below HKEY_LOCAL_MACHINE as the log names it.
std::wstring KeyText(const wchar_t* keyPath);
bool IsFolder(const wchar_t* path);

}  // namespace transaction_internals
