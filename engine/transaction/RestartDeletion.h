#pragma once
#include <windows.h>

#include <string>

#include "core/MachineSeam.h"
#include "core/RunState.h"

// What the transaction cannot delete now (a file a program still runs from)
// goes when the system starts next.

// Renames leftover to a fresh name beside it and marks that name to be
// deleted at the next restart; pending is the name marked. Its own name is
// the one the next run gives its backup or its journal, which that restart
// must not take with it: a file that cannot be renamed is not marked at all,
// and stays (with the journal) for the next run to finish.
DWORD DeleteAtNextRestart(CMachineSeam& machine, const wchar_t* leftover, std::wstring& pending);

// The folders around a file that goes at the next restart, from its own up to
// the install folder, marked to go after it, each only if it is empty then.
void RemoveFoldersAtNextRestart(const CRunState& run, const wchar_t* pending, const wchar_t* installDir);

// What the log adds to a failed deletion: where the file waits for the next
// restart, or nothing when it could not be marked.
std::wstring RestartNote(const std::wstring& pending, DWORD scheduled);
