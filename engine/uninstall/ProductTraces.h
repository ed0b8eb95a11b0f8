#pragma once
#include <string>
#include <vector>

#include "core/RunState.h"
#include "engine/places/InstallRecord.h"
#include "engine/transaction/MachineTransaction.h"

// What an installation holds outside its install folder: its links, its
// programs group and its logon Run value. The uninstall removes those of
// the installation's record and of its configuration; an upgrade those of the
// earlier installation's record that the new one no longer has (a product
// renamed in setup.ini). Each goes only when it is the installation's own.

// Moves a link aside until the commit when it points into the installation;
// one of the same name that another program placed stays, with a line in the
// log. A link another program holds (its target cannot be read) is waited for
// within the deadline; one still held then fails the run with a warning that
// names it. False when the run failed.
bool RemoveOwnLink(const CRunState& run, CMachineTransaction& transaction, const std::wstring& linkPath);

// The programs a Run value of the installation may start: the application
// the configuration names, and every program the record names directly in
// the install folder (the application of an earlier APPFileName).
std::vector<std::wstring> RecordedPrograms(const wchar_t* installDir, const InstallRecord& record,
                                           const wchar_t* application);

// The names of the Run values the record names below the Run key, other
// than except (the one the configuration names).
std::vector<std::wstring> RecordedRunValueNames(const CRunState& run, const InstallRecord& record,
                                                const wchar_t* except);

// Deletes the Run value of that name when it starts one of the programs;
// one that starts another program stays. False when the run failed.
bool RemoveOwnRunValue(const CRunState& run, CMachineTransaction& transaction, const wchar_t* valueName,
                       const std::vector<std::wstring>& programs);

// After the commit: each group folder goes when it is empty; one that still
// holds something (another program's link, or one of ours that waits for the
// restart) goes at the next restart if it is empty then.
void RemoveGroupFolders(const CRunState& run, const std::vector<std::wstring>& groups);
