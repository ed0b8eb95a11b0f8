#pragma once
#include <windows.h>

// What a file's answers and attributes mean for deleting or replacing it:
// below the machine seam, which deletes and replaces through these.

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
