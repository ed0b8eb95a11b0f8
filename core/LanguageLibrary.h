#pragma once
#include <windows.h>

// Loads the language resource library for the user's language, falling back to
// English; null when none loads. modulePath is the full path of the running
// executable: the libraries lie beside it and are named after it, its path
// without the extension followed by the language code and ".DLL"
// (C:\dist\setup.exe gives C:\dist\setupENU.DLL). triedPath receives the file
// loaded or, when none loads, the first that was tried (empty when no name
// could be formed), so that a failure can name it.
HMODULE LoadLanguageLibrary(const wchar_t* modulePath, wchar_t (&triedPath)[MAX_PATH]);

// One attempt for one language: its own library when that file exists,
// otherwise the English one, the file tried in triedPath. Null when the
// language has no three-letter name, when the chosen file does not load or
// lacks one of the wizard's texts; a library of the language that exists but
// fails is not replaced by the English one.
//
// A library is loaded as a data file: none of its code runs, and its string
// table is read as from any other module.
HMODULE TryLoadLanguageLibrary(const wchar_t* modulePath, LANGID languageId, wchar_t (&triedPath)[MAX_PATH]);
