#pragma once
#include <windows.h>

#include "core/RunLog.h"

// Where the run's log goes. Without a path given on the command line every run
// makes a new file in the user's temporary folder, named after the product and
// the time the run started:
//   {temp}\{product} setup {yyyy-mm-dd} {hh-mm-ss}.log
// and, for another run started in the same second, "-2", "-3" ... before ".log".

// The default log path for one attempt (1 for the first, which has no number).
// productName is AppName; characters that cannot stand in a file name become
// "_". False, and empty, when it does not fit.
bool ComposeDefaultLogPath(const wchar_t* tempDir, const wchar_t* productName, const SYSTEMTIME& time,
                           int attempt, wchar_t (&path)[MAX_PATH]);

// Opens the run's log: the file at givenPath, appended to (so that a run
// given the same path as another never wipes the other's lines), or, when
// givenPath is null or empty, a new file at the default place. False when no
// file could be opened; the run then goes on without a log.
bool OpenRunLog(CRunLog& log, const wchar_t* givenPath, const wchar_t* productName);
