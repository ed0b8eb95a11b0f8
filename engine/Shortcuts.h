#pragma once
#include <windows.h>

#include "core/RunLog.h"

// Shell links of an installation: one on the current user's desktop, and a
// group in the all-users programs menu. The create operations return false
// when no link was written. The delete operations remove a link only when its
// target lies in the installation's folder installDir: a link of the same
// name that points elsewhere belongs to another program and stays. Every link
// written or deleted or kept, and every group folder made or removed, goes
// into the log with its result.

// The name of the group's link to the uninstaller.
constexpr wchar_t kUninstallLinkName[] = L"Uninstall";

bool CreateDesktopShortcut(CRunLog& log, const wchar_t* targetPath, const wchar_t* linkName);
void DeleteDesktopShortcut(const wchar_t* linkName, const wchar_t* installDir, CRunLog& log);

// arguments may be null (the link gets none).
bool CreateStartMenuShortcut(CRunLog& log, const wchar_t* groupName, const wchar_t* targetPath,
                             const wchar_t* linkName, const wchar_t* arguments);
void DeleteStartMenuShortcut(const wchar_t* groupName, const wchar_t* linkName, bool removeGroupFolder,
                             const wchar_t* installDir, CRunLog& log);
