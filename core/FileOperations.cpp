#include "core/FileOperations.h"

#include <string>

#include "win/OwnedHandle.h"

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

DWORD ProbeRemovable(const wchar_t* path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    const DWORD access = readOnly ? DELETE : DELETE | FILE_WRITE_DATA;
    const win::File probe(::CreateFileW(path, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.IsNull() ? ::GetLastError() : ERROR_SUCCESS;
}

bool RemoveFile(CMachineSeam& machine, const wchar_t* path, DWORD& error)
{
    error = machine.DeleteFile(path);
    return error == ERROR_SUCCESS || IsMissing(error);
}

bool DeleteFileLogged(CMachineSeam& machine, CRunLog& log, const wchar_t* path)
{
    DWORD error = ERROR_SUCCESS;
    if (!RemoveFile(machine, path, error)) {
        log.Result({"Delete ", path}, error);
        return false;
    }
    if (IsMissing(error))
        log.Line({"Delete ", path, ": not there"});
    else
        log.Result({"Delete ", path}, ERROR_SUCCESS);
    return true;
}

DWORD RemoveEmptyFolder(CMachineSeam& machine, CRunLog& log, const wchar_t* path)
{
    const DWORD error = machine.RemoveFolder(path);
    if (IsMissing(error)) {
        log.Line({"Remove folder ", path, ": not there"});
        return ERROR_SUCCESS;
    }
    if (error == ERROR_DIR_NOT_EMPTY)
        log.Line({"Remove folder ", path, ": kept, it holds other files"});
    else
        log.Result({"Remove folder ", path}, error);
    return error;
}
