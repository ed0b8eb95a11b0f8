#pragma once
#include "core/RunState.h"
#include "engine/transaction/MachineTransaction.h"

// Installs the managed application from the run's setup folder (the
// distribution) as its configuration describes, as one transaction: either
// every file, registry value, link and the service are in place and the
// uninstall entry, written last, names the new version, or the machine is as
// it was before the run (the earlier installation whole, its service
// installed again). A configuration that cannot be used, a setup.ini that
// cannot be read and a distribution that lacks a required file are refused
// with a warning before anything is touched. Every failure is said in one
// warning, shown after the rollback; the result tells whether the install
// was committed.
TransactionResult RunInstall(const CRunState& run);
