#pragma once
#include <string>

#include "core/RunState.h"

// The files the install cannot do without, looked for in the distribution
// before anything on the machine is touched: setup.exe (which becomes the
// uninstaller), Application\mingwm10.dll, Application\{APPFileName} and, on
// Windows NT 6.x, Application\NorSrvSetup.exe. Pictures, language libraries
// and setup.ini may be missing: each has a sound course without it.

// The first required file the run's setup folder lacks, as its place in the
// distribution ("Application\mingwm10.dll"); empty when every one is there.
// A path that does not fit its buffer counts as missing.
std::wstring FindMissingDistributionFile(const CRunState& run);
