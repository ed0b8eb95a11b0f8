#include "core/FileOperations.h"

#include <string>

#include "win/OwnedHandle.h"

namespace {

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool PathExists(const wchar_t* path)
{
    WIN32_FIND_DATAW found = {};
    const win::FileSearch search(::FindFirstFileW(path, &found));
    return !search.IsNull();
}

bool FileExists(const wchar_t* path)
{
    WIN32_FIND_DATAW found = {};
    const win::FileSearch search(::FindFirstFileW(path, &found));
    return !search.IsNull() && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileSize(const wchar_t* path, ULARGE_INTEGER& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    size.HighPart = data.nFileSizeHigh;
    size.LowPart = data.nFileSizeLow;
    return true;
}

bool RemoveFile(const wchar_t* path, DWORD& error)
{
    error = ERROR_SUCCESS;
    if (::DeleteFileW(path))
        return true;
    error = ::GetLastError();
    if (IsMissing(error))
        return true;
    // A read-only file refuses deletion until it is made writable; a folder
    // of that name is never touched.
    const DWORD attributes = ::GetFileAttributesW(path);
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
        if (writable == 0)
            writable = FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileAttributesW(path, writable)) {
            error = ::GetLastError();
            return false;
        }
        if (::DeleteFileW(path))
            return true;
        error = ::GetLastError();
    }
    return IsMissing(error);
}

bool DeleteFileLogged(CRunLog& log, const wchar_t* path)
{
    DWORD error = ERROR_SUCCESS;
    if (!RemoveFile(path, error)) {
        log.Result(std::wstring(L"Delete ") + path, error);
        return false;
    }
    if (IsMissing(error))
        log.Line(std::wstring(L"Delete ") + path + L": not there");
    else
        log.Result(std::wstring(L"Delete ") + path, ERROR_SUCCESS);
    return true;
}

bool RemoveEmptyFolder(CRunLog& log, const wchar_t* path)
{
    if (::RemoveDirectoryW(path)) {
        log.Result(std::wstring(L"Remove folder ") + path, ERROR_SUCCESS);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (IsMissing(error)) {
        log.Line(std::wstring(L"Remove folder ") + path + L": not there");
        return true;
    }
    if (error == ERROR_DIR_NOT_EMPTY) {
        log.Line(std::wstring(L"Remove folder ") + path + L": kept, it holds other files");
        return false;
    }
    log.Result(std::wstring(L"Remove folder ") + path, error);
    return false;
}
