#pragma once
#include <string>

// What the running process's access token says about the account that runs
// the setup.

// The text of the running account's SID (S-1-5-18 for SYSTEM).
bool RunningAccountSid(std::wstring& sidText);

// Whether the token may name the Administrators group as the owner of what it
// makes: it holds the group enabled and as a possible owner, as an elevated
// administrator's and SYSTEM's do. An administrator's unelevated token holds
// it for deny only, and what it makes is then owned by the account itself.
bool MayOwnAsAdministrators();
