#pragma once
#include "core/RunState.h"

// Every warning of the run with the caption "Fail" goes through here. The
// text goes into the run's log, then into a box with no owner window, which
// blocks the calling thread until it is dismissed.
void ShowFailWarning(const CRunState& run, const wchar_t* text);

// The warning for a setup.ini value that cannot name a file or folder.
void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key);

// The warning for a setup.ini value too long for its field.
void ShowOverlongValueWarning(const CRunState& run, const wchar_t* key);
