#pragma once
#include <windows.h>

#include <string>

// Shell links of an installation: one on the current user's desktop, and a
// group in the all-users programs menu. Writing, moving and deleting the link
// files is the transaction's; this file names them and speaks to the
// shell-link object.

// The name of the group's link to the uninstaller.
inline constexpr wchar_t kUninstallLinkName[] = L"Uninstall";

// The folders the links lie in: the desktop of the user who runs the setup,
// and the programs folder of all users.
enum class LinkFolder { Desktop, Programs };

// The folder's path as the shell names it, whether it is there yet or not;
// false when the shell names none.
bool LinkFolderPath(LinkFolder which, wchar_t (&folder)[MAX_PATH]);

// Asks the shell for the folder with creation, as it makes it at a first
// logon; true when the shell answers with the folder expected, there now.
bool MakeLinkFolder(LinkFolder which, const wchar_t* expected);

// {desktop}\{linkName}.lnk of the user who runs the setup; false when there
// is no desktop folder or the path does not fit.
bool ComposeDesktopLinkPath(const wchar_t* linkName, wchar_t (&linkPath)[MAX_PATH]);

// {programs}\{groupName} of all users, and {linkName}.lnk inside it.
bool ComposeGroupPaths(const wchar_t* groupName, const wchar_t* linkName, wchar_t (&groupPath)[MAX_PATH],
                       wchar_t (&linkPath)[MAX_PATH]);

// Saves a link to targetPath (with arguments, or none when null) into the
// file savePath. ERROR_SUCCESS, or the Win32 error of the save; when the
// shell-link object refused the target or arguments, refusal says so.
DWORD SaveShellLink(const wchar_t* savePath, const wchar_t* targetPath, const wchar_t* arguments,
                    std::wstring& refusal);

// The target path of an existing link file; false when it does not load or
// names no target.
bool ReadLinkTarget(const wchar_t* linkPath, wchar_t (&target)[MAX_PATH]);

// A plain local path ("C:\\..."): no network path, no wildcard, no stream, no
// device prefix, and no part ending in a dot or a blank, which Windows would
// drop and so name another file than the text shows.
bool IsPlainLocalPath(const wchar_t* path);

// True when a path read from a record can be one of the installation's links:
// "{desktop}\NAME.lnk" of the user who runs the setup, or
// "{programs}\GROUP\NAME.lnk" of all users; never a network path, a
// wildcard, a stream or a place elsewhere.
bool IsProductLinkPlace(const wchar_t* path);

// True when a path read from a record can be a programs group of the
// installation: "{programs}\GROUP" of all users.
bool IsProductGroupPlace(const wchar_t* path);
