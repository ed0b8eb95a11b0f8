#pragma once
#include <windows.h>

#include "core/RunLog.h"

// Shell links of an installation: one on the current user's desktop, and a
// group in the all-users programs menu. The create operations return false
// when no link was written. Every link written or deleted, and every group
// folder made or removed, goes into the log with its result.

bool CreateDesktopShortcut(CRunLog& log, const wchar_t* targetPath, const wchar_t* linkName);
void DeleteDesktopShortcut(CRunLog& log, const wchar_t* linkName);

// arguments may be null (the link gets none).
bool CreateStartMenuShortcut(CRunLog& log, const wchar_t* groupName, const wchar_t* targetPath,
                             const wchar_t* linkName, const wchar_t* arguments);
void DeleteStartMenuShortcut(CRunLog& log, const wchar_t* groupName, const wchar_t* linkName, bool removeGroupFolder);
