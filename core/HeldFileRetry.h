#pragma once
#include <windows.h>

#include <string>

#include "core/FileOperations.h"
#include "core/RetryDeadline.h"
#include "core/RunLog.h"

// A file move or deletion, tried again while another program holds the file
// (a scanner that opened it a moment ago), until the deadline. isHeld tells
// which answers mean "held"; the uninstaller's own files also count a file
// being deleted at that moment. The log tells that it was held; the caller
// logs the last try's result.
template <typename Change>
DWORD RetryWhileHeld(CRunLog& log, CRetryDeadline& deadline, const std::wstring& step, Change change,
                     bool (*isHeld)(DWORD) = IsHeld)
{
    DWORD error = change();
    bool told = false;
    while (isHeld(error) && deadline.PauseForNextTry()) {
        if (!told)
            log.Line({step, ": held by another program (", CRunLog::ErrorText(error), "), tried again"});
        told = true;
        error = change();
    }
    return error;
}
