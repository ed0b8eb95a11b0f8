#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

#include "core/RunState.h"
#include "core/TextPart.h"

// Every box of the run goes through ShowRunBox. Its text goes into the run's
// log, then into a box with no owner window and only an OK button, which
// blocks the calling thread until it is dismissed. A process whose window
// station is not visible (a service, a deployment tool running as SYSTEM)
// shows no box, since nobody could close it and the run would wait for ever:
// the text goes to the log only, and the run goes on as after the box.
void ShowRunBox(const CRunState& run, const wchar_t* caption, const wchar_t* text, UINT icon);

// A warning of the run: caption "Fail", the warning icon.
void ShowFailWarning(const CRunState& run, const wchar_t* text);

// A warning whose text is the parts joined in order: fixed texts around the
// path or name that failed.
void ShowFailWarning(const CRunState& run, std::initializer_list<CTextPart> parts);

// The warning for a setup.ini value that cannot name a file or folder;
// outcome is the last sentence (what was left untouched).
void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key, const char* outcome);

// The warning for a setup.ini value too long for its field.
void ShowOverlongValueWarning(const CRunState& run, const wchar_t* key, const char* outcome);

// The warning for a setup.ini that is there but cannot be read.
void ShowUnreadableIniWarning(const CRunState& run, const char* outcome);
// The warning for a path longer than the 259 characters of a plain path.
void ShowPathTooLongWarning(const CRunState& run, const std::wstring& path, const char* outcome);
// The warning for a file the install needs that the distribution lacks;
// relativePath is the file's place in the distribution.
void ShowMissingFileWarning(const CRunState& run, const wchar_t* relativePath);

// The warning for a language library that could not be loaded; path is the
// file tried, empty when none could be named.
void ShowLanguageLibraryWarning(const CRunState& run, const wchar_t* path);
