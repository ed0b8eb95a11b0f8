#pragma once
#include "core/RunState.h"
#include "engine/places/InstallRecord.h"
#include "engine/transaction/MachineTransaction.h"

// The installation's three links, placed together: the application's on the
// desktop and in the programs group, and the uninstaller's in the group
// ("delpkg"). The desktop or the programs folder is made, journalled, where
// the account has none yet. record names the links and the group; false when
// the run failed.
bool WriteLinks(const CRunState& run, CMachineTransaction& transaction, InstallRecord& record);
