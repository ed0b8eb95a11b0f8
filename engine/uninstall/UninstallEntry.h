#pragma once
#include "core/RunState.h"
#include "engine/transaction/MachineTransaction.h"

// The machine's uninstall entry {APPFolderName} at uninstall: it goes only
// when its UninstallString names the running uninstaller, and then whole,
// with any key below it that an earlier installer may have left. An entry of
// that name that names another program stays (noted in the log). False when
// this uninstaller's own entry could not be removed; an absent entry is fine.
bool RemoveOwnUninstallEntry(const CRunState& run, CMachineTransaction& transaction,
                             const wchar_t* uninstallerPath);
