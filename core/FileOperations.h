#pragma once
#include <windows.h>

#include "core/FileAttributes.h"
#include "core/MachineSeam.h"
#include "core/RunLog.h"

// True when a file or folder exists at exactly this path.
bool PathExists(const wchar_t* path);

// True when a file, not a folder, exists at exactly this path.
bool FileExists(const wchar_t* path);

// The size of a file; false when it cannot be read.
bool FileSize(const wchar_t* path, ULARGE_INTEGER& size);

// Whether a file could be deleted now, not only renamed: ERROR_SUCCESS, or
// the answer of a file in use (a program that still runs from it, another
// that holds it open). A running program's file may be opened for deletion
// alone, but never for writing (its image is mapped from it), so the probe
// asks for both; for a read-only file, which denies writing to anyone,
// deletion only.
DWORD ProbeRemovable(const wchar_t* path);

// The file and folder changes outside the transaction (the uninstaller's
// removal of its own files and of its self-removal script): each is an
// operation of the machine seam, so that a test build can make it fail.

// Deletes a file as DeleteAnyFile does. True when no file is at the path
// afterwards (a file that was never there included); otherwise false with the
// failed call's error code in error.
bool RemoveFile(CMachineSeam& machine, const wchar_t* path, DWORD& error);

// Deletes a file as RemoveFile does, written into the run's log with its
// result. True when it is gone afterwards: deleted now, or not there in the
// first place (which the log tells apart).
bool DeleteFileLogged(CMachineSeam& machine, CRunLog& log, const wchar_t* path);

// Removes a folder that is empty, written into the run's log. ERROR_SUCCESS
// when it is gone afterwards (or was never there); a folder that still holds
// something stays, with ERROR_DIR_NOT_EMPTY, and the log says so; otherwise
// the error of the removal.
DWORD RemoveEmptyFolder(CMachineSeam& machine, CRunLog& log, const wchar_t* path);
