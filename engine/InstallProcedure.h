#pragma once
#include "core/RunState.h"

// Installs the managed application from the run's setup folder (the
// distribution) as its configuration describes. True when no failure was met:
// no warning box was shown and every required file, registry value and link
// was written. A configuration whose names cannot serve as file or folder
// names is refused with a warning before anything is touched.
bool RunInstall(const CRunState& run);

// Folders, copies and registry entries; the part of RunInstall that a failed
// registry write ends early. True when no failure was met.
bool InstallFilesAndRegistry(const CRunState& run);
