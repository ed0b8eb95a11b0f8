#pragma once
#include <windows.h>

#include "core/MachineSeam.h"

// What a run knows of the system it runs on, probed once at its start.
struct PlatformFacts {
    bool bIsWow64 = false;  // this 32-bit process runs under WOW64 on a 64-bit Windows
    bool bIsNT6 = false;    // the system reports Windows NT major version 6, whatever the minor
    // The process's window station is visible: a box shown there can be seen
    // and closed. A service, or a deployment tool running as SYSTEM, starts
    // programs in a station that is not, where a box would wait for ever.
    bool bWindowStationVisible = true;
    // The version the system reports, for the run's log.
    DWORD nVersionMajor = 0;
    DWORD nVersionMinor = 0;
    DWORD nVersionBuild = 0;
};

// Asks the system for the facts above.
PlatformFacts ProbePlatform();

// Whether the process's window station has WSF_VISIBLE. A station whose flags
// cannot be read counts as not visible: a box nobody sees would stop the run.
bool HasVisibleWindowStation();

// Records the program in the compatibility assistant's "Persisted" list of the
// current user (a REG_DWORD 1 named by the path). False when it could not be
// written; nothing is shown.
bool MarkCompatPersisted(CMachineSeam& machine, const wchar_t* programPath);
