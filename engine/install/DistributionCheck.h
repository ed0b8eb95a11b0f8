#pragma once
#include <string>

#include "core/RunState.h"

// The files the install cannot do without, looked for in the distribution
// before anything on the machine is touched: setup.exe (which becomes the
// uninstaller), Application\mingwm10.dll, Application\{APPFileName} and, on
// Windows NT 6.x, Application\NorSrvSetup.exe. Pictures, language libraries
// and setup.ini may be missing: each has a sound course without it.

// The first required file the distribution lacks.
struct MissingDistributionFile {
    std::wstring relativePath;  // its place in the distribution; empty when every file is there
    bool bPathTooLong = false;  // its path does not fit 259 characters, so it cannot be read
};

MissingDistributionFile FindMissingDistributionFile(const CRunState& run);
