#pragma once
#include <string>
#include <vector>

#include "core/RunState.h"
#include "engine/places/InstallRecord.h"
#include "engine/transaction/MachineTransaction.h"

// What an upgrade does with the earlier installation's places outside the
// install folder, as its record names them against this install's record.

// What the earlier installation's record names outside the install folder
// and this one no longer has (the product renamed in setup.ini): its links
// and its Run value go with this run; its group folders after the commit.
// The links other accounts' earlier runs placed on their own desktops stay,
// saved again to lead to this run's application, and record names them too.
// False when the run failed.
bool RemoveEarlierTraces(const CRunState& run, CMachineTransaction& transaction, const InstallRecord& earlier,
                         InstallRecord& record);

// The groups of the earlier installation that are not this one's.
std::vector<std::wstring> EarlierGroups(const InstallRecord& earlier, const wchar_t* appName);
