#pragma once
#include "core/RunState.h"

// Removes what the install placed as the run's configuration describes, and
// nothing else. The Uninstall folder, where the running uninstaller lives, is
// left for the self-removal script.
//
// True when everything of the installation went. False, with a warning that
// says why, when the configuration is refused or names another installation
// than the uninstaller's own (nothing is touched then), or when an installed
// file or the uninstall entry could not be removed: the entry, the links and
// the uninstaller then stay, so the uninstall can be run again.
bool RunUninstall(const CRunState& run);
