#include "core/FileAttributes.h"

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsHeld(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

DWORD MakeFilePlain(const wchar_t* path, DWORD& previous)
{
    constexpr DWORD kBlocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    previous = INVALID_FILE_ATTRIBUTES;
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & kBlocking) == 0)
        return ERROR_SUCCESS;
    DWORD plain = attributes & ~kBlocking;
    if (plain == 0)
        plain = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileAttributesW(path, plain))
        return ::GetLastError();
    previous = attributes;
    return ERROR_SUCCESS;
}

void PutBackFileMarks(const wchar_t* path, DWORD previous)
{
    // Only the marks go back: whatever else the file holds is as it was.
    if (previous != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(path, previous);
}

DWORD DeleteAnyFile(const wchar_t* path)
{
    if (::DeleteFileW(path))
        return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    if (error != ERROR_ACCESS_DENIED)
        return error;
    // Only a file that was not plain is worth the second try.
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0)
        return error;
    DWORD previous = INVALID_FILE_ATTRIBUTES;
    if (const DWORD changed = MakeFilePlain(path, previous))
        return changed;
    if (::DeleteFileW(path))
        return ERROR_SUCCESS;
    // A file that stays (held by another program) keeps its marks.
    const DWORD failed = ::GetLastError();
    PutBackFileMarks(path, previous);
    return failed;
}
