#pragma once
#include <initializer_list>

#include "core/RunState.h"

// Every warning of the run with the caption "Fail" goes through here. The
// text goes into the run's log, then into a box with no owner window, which
// blocks the calling thread until it is dismissed.
void ShowFailWarning(const CRunState& run, const wchar_t* text);

// A warning whose text is the parts joined in order: fixed texts around the
// path or name that failed.
void ShowFailWarning(const CRunState& run, std::initializer_list<const wchar_t*> parts);

// The warning for a setup.ini value that cannot name a file or folder;
// outcome is the last sentence (what was left untouched).
void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key, const wchar_t* outcome);

// The warning for a setup.ini value too long for its field.
void ShowOverlongValueWarning(const CRunState& run, const wchar_t* key, const wchar_t* outcome);

// The warning for a language library that could not be loaded; path is the
// file tried, empty when none could be named.
void ShowLanguageLibraryWarning(const CRunState& run, const wchar_t* path);
