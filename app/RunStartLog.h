#pragma once
#include "core/RunState.h"

// The first lines of the run's log: which setup.exe runs, how it was started,
// on which system, and the configuration it read. realModulePath is the
// running program's path as the system gives it.
void LogRunStart(const CRunState& run, const wchar_t* realModulePath);

// The language library the wizard's texts come from (libraryPath), or that
// none loaded (libraryPath then names the first file tried, if any).
void LogLanguageLibrary(const CRunState& run, HMODULE library, const wchar_t* libraryPath);
