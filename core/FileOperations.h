#pragma once
#include <windows.h>

#include "core/MachineSeam.h"
#include "core/RunLog.h"

// True when a file or folder exists at exactly this path.
bool PathExists(const wchar_t* path);

// True when a file, not a folder, exists at exactly this path.
bool FileExists(const wchar_t* path);

// The size of a file; false when it cannot be read.
bool FileSize(const wchar_t* path, ULARGE_INTEGER& size);

// True for the answers of a path that is not there.
bool IsMissing(DWORD error);

// True for the answers of a file another program has open without sharing
// its deletion or renaming (a virus scanner, an indexer): worth another try
// a moment later.
bool IsHeld(DWORD error);

// Makes a file that is read-only, hidden or system a plain one, since such a
// file refuses to be deleted or replaced; a folder is never touched, and a
// plain file or none at all is left as it is. ERROR_SUCCESS or the error of
// the change; previous receives the attributes the file had when they were
// changed, otherwise INVALID_FILE_ATTRIBUTES.
DWORD MakeFilePlain(const wchar_t* path, DWORD& previous);

// Gives a file back the attributes MakeFilePlain took (previous as it
// received it) when the deletion or replacement they made way for failed:
// a file that stays keeps its marks.
void PutBackFileMarks(const wchar_t* path, DWORD previous);

// Deletes a file whatever its attributes; one that cannot be deleted keeps
// them. ERROR_SUCCESS or the error of the call that failed
// (ERROR_FILE_NOT_FOUND when there was none).
DWORD DeleteAnyFile(const wchar_t* path);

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
