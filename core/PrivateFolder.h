#pragma once
#include <windows.h>

#include "core/MachineSeam.h"
#include "core/RunLog.h"
#include "win/OwnedHandle.h"

// A folder in the temporary folder that no other account can have prepared or
// can write into. As SYSTEM the temporary folder is C:\Windows\Temp, where
// every user may create files and folders and whose permissions let them into
// new sub-folders; so the folder gets a fresh name nobody can know in advance
// (random, and its creation fails when anything of that name exists, in which
// case another name is tried) and permissions of its own: full access for
// SYSTEM and the Administrators only, nothing inherited; not for the account
// that runs the setup as such, whose processes without elevation could then
// write the script the elevated uninstaller is about to start. The folder is
// made through the machine seam. True with its path, without a final
// backslash, in folder; the log has the folder made or why none was.
bool MakePrivateTempFolder(CMachineSeam& machine, CRunLog& log, wchar_t (&folder)[MAX_PATH]);

// The first part of a private folder's name, which the uninstaller also gives
// the files it sets aside under the folder's name.
inline constexpr wchar_t kPrivateFolderPrefix[] = L"QvUninst-";

// True for a name made of a private folder's name and suffix (".ini").
bool IsPrivateFolderName(const wchar_t* name, const wchar_t* suffix);

// The private folder's permissions as a security descriptor: full access for
// SYSTEM and the Administrators, for the folder and what is made in it,
// protected from inheriting the temporary folder's (AdministratorsOnlySddl).
bool MakePrivateFolderSecurity(win::LocalMemory& descriptor);
