#pragma once
#include "core/RunState.h"

// Installs from the run's setup folder (the distribution) without any window
// of its own, then starts the application when setup.ini asks for it. True
// when the install met no failure.
bool SilentInstall(const CRunState& run);

// Starts {install}\{APPFileName} of the run's configuration with no
// arguments. True when the program was started.
bool LaunchInstalledApplication(const CRunState& run);
