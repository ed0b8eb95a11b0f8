#pragma once
#include <windows.h>

// True when a file or folder exists at exactly this path.
bool PathExists(const wchar_t* path);

// True when both files exist and are of the same size.
bool HaveSameSize(const wchar_t* left, const wchar_t* right);

// Deletes a file, making a read-only one writable first. True when no file is
// at the path afterwards (a file that was never there included); otherwise
// false with the failed call's error code in error.
bool RemoveFile(const wchar_t* path, DWORD& error);
