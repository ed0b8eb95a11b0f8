#pragma once
#include <windows.h>

#include <cstddef>

#include "core/RunLog.h"
#include "core/RunState.h"
#include "win/OwnedHandle.h"

// The service setup program, shipped in the distribution's Application folder
// and installed beside the application on Windows NT 6.x.
inline constexpr wchar_t kServiceSetupFileName[] = L"NorSrvSetup.exe";

// Room for a command line: a quoted program path of up to MAX_PATH - 1
// characters and a short argument.
constexpr size_t kCommandLineCapacity = MAX_PATH + 32;

// The priority class a started program gets. The service setup program's
// short runs keep the design's realtime class; the managed application runs
// for as long as the user keeps it, and a setup run elevated must not hand it
// a class that lets a busy loop starve the machine's input.
enum class StartPriority : DWORD { Realtime = REALTIME_PRIORITY_CLASS, Normal = NORMAL_PRIORITY_CLASS };

// Every start and every close request goes into the log with its result;
// every start goes through the run's seam of machine changes.

// Starts a command line as a new process at the given priority class and
// returns its handle, empty when it cannot be started. Nothing waits for the
// process.
win::KernelObject RunCommandLine(const CRunState& run, const wchar_t* commandLine, StartPriority priority);

// Starts "{installDir}\{fileName}" (the path in quotes) with the argument, or
// with none when it is null; empty when the command line does not fit or the
// program cannot be started.
win::KernelObject StartInstalledProgram(const CRunState& run, const wchar_t* installDir, const wchar_t* fileName,
                                        const wchar_t* argument, StartPriority priority);

// Closes the running managed application, as the install and the uninstall
// must, and nothing else: WM_CLOSE goes to the first window titled appName
// whose process runs applicationPath, waiting a bounded time for it to be
// handled, then the procedure pauses 1000 ms; a window of that title in
// another program (an Explorer window open on the start-menu group of that
// name) is left alone. Where the platform cannot tell which program a
// process runs (no QueryFullProcessImageNameW before Windows NT 6.x), the
// window is closed by its title alone, and the log says so. Without such a
// window it returns at once.
void CloseInstalledApplication(const wchar_t* appName, const wchar_t* applicationPath, CRunLog& log);
