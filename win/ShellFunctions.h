#pragma once
#include <windows.h>

#include <shlobj.h>

// The functions of shell32.dll the program calls, loaded with the library at
// the first call (win/SystemLibrary.h): only a run that places or reads links,
// or opens a web link, loads it.
namespace win {

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE items, LPWSTR path);
// False when the shell could not start the target.
bool ShellExecuteW(const wchar_t* verb, const wchar_t* target, int show);

}  // namespace win
