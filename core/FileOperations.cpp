#include "core/FileOperations.h"

#include <windows.h>

#include <string>

#include "win/OwnedHandle.h"

namespace {

bool IsNotThere(DWORD error)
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

bool MakeFolder(CRunLog& log, const wchar_t* path)
{
    if (::CreateDirectoryW(path, nullptr)) {
        log.Result(std::wstring(L"Make folder ") + path, ERROR_SUCCESS);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) {
        log.Line(std::wstring(L"Make folder ") + path + L": there already");
        return true;
    }
    log.Result(std::wstring(L"Make folder ") + path, error);
    return false;
}

bool DeleteFileLogged(CRunLog& log, const wchar_t* path)
{
    if (::DeleteFileW(path)) {
        log.Result(std::wstring(L"Delete ") + path, ERROR_SUCCESS);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (IsNotThere(error)) {
        log.Line(std::wstring(L"Delete ") + path + L": not there");
        return true;
    }
    log.Result(std::wstring(L"Delete ") + path, error);
    return false;
}

bool RemoveEmptyFolder(CRunLog& log, const wchar_t* path)
{
    if (::RemoveDirectoryW(path)) {
        log.Result(std::wstring(L"Remove folder ") + path, ERROR_SUCCESS);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (IsNotThere(error)) {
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
