#include "core/FileOperations.h"

#include <windows.h>

#include "win/OwnedHandle.h"

bool PathExists(const wchar_t* path)
{
    WIN32_FIND_DATAW found = {};
    const win::FileSearch search(::FindFirstFileW(path, &found));
    return !search.IsNull();
}
