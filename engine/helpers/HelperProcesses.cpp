#include "engine/helpers/HelperProcesses.h"

#include <string>

#include "core/FileOperations.h"
#include "core/KernelFunction.h"
#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"

namespace {

// How long a running application gets to handle WM_CLOSE before the install
// goes on without it.
constexpr UINT kCloseWaitMilliseconds = 10000;

// A pause after the close request, so that the application has ended.
constexpr DWORD kPauseAfterCloseMilliseconds = 1000;

}  // namespace

win::KernelObject RunCommandLine(const CRunState& run, const wchar_t* commandLine, StartPriority priority)
{
    HANDLE process = nullptr;
    const DWORD error = run.Machine().StartProgram(commandLine, static_cast<DWORD>(priority), process);
    run.Log().Result({"Start ", commandLine}, error);
    return win::KernelObject(error == ERROR_SUCCESS ? process : nullptr);
}

win::KernelObject StartInstalledProgram(const CRunState& run, const wchar_t* installDir, const wchar_t* fileName,
                                        const wchar_t* argument, StartPriority priority)
{
    // The path stands in quotes so that a stray program named after a part
    // of it (C:\Program.exe) cannot be started in its place.
    wchar_t commandLine[kCommandLineCapacity] = {};
    const bool composed =
        argument == nullptr
            ? ComposeText(commandLine, {L"\"", installDir, L"\\", fileName, L"\""})
            : ComposeText(commandLine, {L"\"", installDir, L"\\", fileName, L"\" ", argument});
    if (!composed) {
        // A cut path would name another program.
        run.Log().Line({"Not started, the command line is too long: ", installDir, "\\", fileName});
        return win::KernelObject();
    }
    return RunCommandLine(run, commandLine, priority);
}

namespace {

using QueryImageNameFunction = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);

// Which program file the window's process runs: Known with its path in
// program, Unknown when the platform has no call to tell (before Windows NT
// 6.x), Hidden when the process does not let itself be asked.
enum class WindowProgram { Known, Unknown, Hidden };

WindowProgram ProgramOfWindow(HWND window, wchar_t (&program)[MAX_PATH])
{
    program[0] = L'\0';
    const QueryImageNameFunction queryImageName =
        FindKernelFunction<QueryImageNameFunction>("QueryFullProcessImageNameW");
    if (queryImageName == nullptr)
        return WindowProgram::Unknown;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    const win::KernelObject process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (process.IsNull())
        return WindowProgram::Hidden;
    DWORD length = MAX_PATH;
    if (!queryImageName(process.Get(), 0, program, &length))
        return WindowProgram::Hidden;
    return WindowProgram::Known;
}

// The first top-level window titled appName whose process runs
// applicationPath; where the platform cannot tell, the first window of that
// title, as the design always did. Null when there is none.
HWND FindApplicationWindow(const wchar_t* appName, const wchar_t* applicationPath, CRunLog& log)
{
    for (HWND window = ::FindWindowExW(nullptr, nullptr, nullptr, appName); window != nullptr;
         window = ::FindWindowExW(nullptr, window, nullptr, appName)) {
        wchar_t program[MAX_PATH];
        switch (ProgramOfWindow(window, program)) {
        case WindowProgram::Known:
            if (IsSamePath(program, applicationPath))
                return window;
            log.Line({"window not closed, its process runs another program: ", program});
            break;
        case WindowProgram::Unknown:
            log.Line({"the system cannot tell which program a window runs: closing the window titled ", appName});
            return window;
        case WindowProgram::Hidden:
            log.Line({"window not closed, its process cannot be asked which program it runs, error ",
                      DecimalText(::GetLastError())});
            break;
        }
    }
    return nullptr;
}

void SendCloseAndPause(CRunLog& log, HWND window, const wchar_t* appName)
{
    const std::wstring windowName = JoinedText({"Application window \"", appName, "\""});
    // Whether the window answered in time changes nothing but the log line:
    // an application that hangs is left running, and copies over its files
    // or their deletion may then fail, which the install and the uninstall
    // count.
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kCloseWaitMilliseconds,
                              &answer) != 0) {
        log.Line({windowName, ": closed (it handled WM_CLOSE)"});
    } else {
        const DWORD error = ::GetLastError();
        log.Line({windowName, ": not closed, WM_CLOSE not handled in time (", CRunLog::ErrorText(error), ")"});
    }
    ::Sleep(kPauseAfterCloseMilliseconds);
}

// The log line for no window to close.
void LogNoWindow(CRunLog& log, const wchar_t* appName)
{
    log.Line({"Application window \"", appName, "\": not found, nothing to close"});
}

}  // namespace

void CloseInstalledApplication(const wchar_t* appName, const wchar_t* applicationPath, CRunLog& log)
{
    HWND window = FindApplicationWindow(appName, applicationPath, log);
    if (window != nullptr)
        SendCloseAndPause(log, window, appName);
    else
        LogNoWindow(log, appName);
}
