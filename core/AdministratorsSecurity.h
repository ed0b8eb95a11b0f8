#pragma once
#include <string>

#include "win/OwnedHandle.h"

// Permissions for what only SYSTEM and the Administrators may change: the
// private folder, the single-instance lock. An administrator's unelevated
// token holds the Administrators group for deny only, so a process of the same
// account at medium integrity is let in by neither entry.

// The descriptor as security descriptor text: the rights given (e.g. "FA") to
// SYSTEM and the Administrators, with the entries' inheritance flags (e.g.
// "OICI", or none), protected from inheriting anything. Owned by the
// Administrators where the token may name them; otherwise the owner is the
// account that makes the object, and an OWNER RIGHTS entry takes from it the
// implicit right an owner has to change the permissions.
std::wstring AdministratorsOnlySddl(bool ownerAdministrators, const wchar_t* inheritance, const wchar_t* rights);

// The same for the running token (MayOwnAsAdministrators), as a security
// descriptor to give to a creation; false when none could be made.
bool MakeAdministratorsOnlySecurity(const wchar_t* inheritance, const wchar_t* rights, win::LocalMemory& descriptor);
