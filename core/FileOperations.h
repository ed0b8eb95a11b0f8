#pragma once
#include <windows.h>

#include "core/RunLog.h"

// True when a file or folder exists at exactly this path.
bool PathExists(const wchar_t* path);

// True when a file, not a folder, exists at exactly this path.
bool FileExists(const wchar_t* path);

// The size of a file; false when it cannot be read.
bool FileSize(const wchar_t* path, ULARGE_INTEGER& size);

// Deletes a file, making a read-only one writable first. True when no file is
// at the path afterwards (a file that was never there included); otherwise
// false with the failed call's error code in error.
bool RemoveFile(const wchar_t* path, DWORD& error);

// The file and folder changes outside the transaction (the uninstaller's
// removal of its own files and of its self-removal script), each written
// into the run's log with its result.

// Deletes a file as RemoveFile does. True when it is gone afterwards: deleted
// now, or not there in the first place (which the log tells apart).
bool DeleteFileLogged(CRunLog& log, const wchar_t* path);

// Removes a folder that is empty. True when it is gone afterwards; a folder
// that still holds something stays, and the log says so.
bool RemoveEmptyFolder(CRunLog& log, const wchar_t* path);
