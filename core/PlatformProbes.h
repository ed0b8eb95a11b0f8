#pragma once
#include <windows.h>

// What a run knows of the system it runs on, probed once at its start.
struct PlatformFacts {
    bool bIsWow64 = false;  // this 32-bit process runs under WOW64 on a 64-bit Windows
    bool bIsNT6 = false;    // the system reports Windows NT major version 6, whatever the minor
};

// Asks the system for the facts above.
PlatformFacts ProbePlatform();

// Records the program in the compatibility assistant's "Persisted" list of the
// current user (a REG_DWORD 1 named by the path). Failures are silent.
void MarkCompatPersisted(const wchar_t* programPath);
