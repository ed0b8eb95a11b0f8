#pragma once
#include "core/RunState.h"

// The refusals before anything is touched: a configuration that cannot be
// used, a setup.ini that cannot be read, a distribution that lacks a
// required file, an installed path too long. Each shows its warning; true
// when the install may go on.
bool AcceptInstall(const CRunState& run);
