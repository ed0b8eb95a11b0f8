#pragma once
#include <windows.h>

#include <cstddef>

#include "core/RunLog.h"
#include "core/RunState.h"
#include "win/OwnedHandle.h"

// The service setup program, shipped in the distribution's Application folder
// and installed beside the application on Windows NT 6.x.
constexpr wchar_t kServiceSetupFileName[] = L"NorSrvSetup.exe";

// Room for a command line: a quoted program path of up to MAX_PATH - 1
// characters and a short argument.
constexpr size_t kCommandLineCapacity = MAX_PATH + 32;

// Every start and every close request goes into the log with its result;
// every start goes through the run's seam of machine changes.

// How long a helper of the service is waited for before the run goes on.
constexpr DWORD kHelperWaitMilliseconds = 30000;

// Starts a command line as a new process and returns its handle, empty when
// it cannot be started. Nothing waits for the process.
win::KernelObject RunCommandLine(const CRunState& run, const wchar_t* commandLine);

// Starts "{installDir}\{fileName}" (the path in quotes) with the argument, or
// with none when it is null; empty when the command line does not fit or the
// program cannot be started.
win::KernelObject StartInstalledProgram(const CRunState& run, const wchar_t* installDir, const wchar_t* fileName,
                                        const wchar_t* argument);

// Runs "{installDir}\NorSrvSetup.exe" -k, then -u, each waited for up to
// kHelperWaitMilliseconds, so that a service slow to stop has let go of its
// files before they are replaced or removed. A helper that ends with another
// exit code than 0 is logged and the run goes on: its exit code means what
// the helper says it means; so does one that is not there (an earlier
// installation may have left none). False when the program is there but
// could not be started: its service then still runs.
bool TakeDownService(const CRunState& run, const wchar_t* installDir);

// Runs "{installDir}\NorSrvSetup.exe" -i, waited for in the same way; true
// when the process was started (its exit code is logged).
bool InstallService(const CRunState& run, const wchar_t* installDir);

// Sends WM_CLOSE to the first top-level window titled appName, waiting a
// bounded time for it to be handled, then pauses 1000 ms. Without such a
// window it returns at once.
void CloseRunningApplication(CRunLog& log, const wchar_t* appName);

// The same for the uninstall, which must close only its own application: the
// first window titled appName whose process runs applicationPath. Where the
// platform cannot tell which program a process runs (no
// QueryFullProcessImageNameW before Windows NT 6.x), the window is closed by
// its title alone, and the log says so.
void CloseInstalledApplication(const wchar_t* appName, const wchar_t* applicationPath, CRunLog& log);
