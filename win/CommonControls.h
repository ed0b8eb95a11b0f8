#pragma once
#include <windows.h>

#include <commctrl.h>

// The functions of comctl32.dll the windows call, loaded with the library at
// the first window (win/SystemLibrary.h): a silent run never loads it.
namespace win {

// Loads the library, which registers its window classes (the progress bar,
// the tool tip): called before the first window that holds one is made.
// False when it cannot be loaded.
bool LoadCommonControls();

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win
