#include "engine/SelfRemovalBatch.h"

#include <cwchar>
#include <initializer_list>
#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "win/OwnedHandle.h"

namespace {

const wchar_t kBatchFileName[] = L"QvUninst.bat";

// The script retries the deletion of the uninstaller's file once a second
// while the ended uninstaller still holds it, for about a minute in all: a
// file that can never go must not keep a command interpreter running for ever.
const wchar_t kMaximumPasses[] = L"60";

// A path as a line of the script must hold it: in double quotes, and with
// every percent sign doubled, since the interpreter would otherwise read
// "%name%" in a folder name as a variable and act on another path.
std::wstring QuotedForScript(const std::wstring& path)
{
    std::wstring quoted = L"\"";
    for (const wchar_t c : path) {
        if (c == L'%')
            quoted += L'%';
        quoted += c;
    }
    quoted += L'"';
    return quoted;
}

void AppendLine(std::wstring& script, std::initializer_list<std::wstring> parts)
{
    for (const std::wstring& part : parts)
        script += part;
    script += L"\r\n";
}

// Converts text to the code page; false when any character would not come
// back from it as it was: a best-fit or default character could name another,
// existing file or folder.
bool ConvertExactly(const std::wstring& text, UINT codePage, std::string& converted)
{
    converted.clear();
    const int wideLength = static_cast<int>(text.size());
    const int byteLength =
        ::WideCharToMultiByte(codePage, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (byteLength <= 0)
        return false;
    std::string bytes(static_cast<size_t>(byteLength), '\0');
    if (::WideCharToMultiByte(codePage, 0, text.data(), wideLength, &bytes[0], byteLength, nullptr,
                              nullptr) != byteLength)
        return false;

    const int backLength = ::MultiByteToWideChar(codePage, 0, bytes.data(), byteLength, nullptr, 0);
    if (backLength != wideLength)
        return false;
    std::wstring back(static_cast<size_t>(backLength), L'\0');
    if (::MultiByteToWideChar(codePage, 0, bytes.data(), byteLength, &back[0], backLength) != backLength ||
        back != text)
        return false;
    converted = bytes;
    return true;
}

// Starts "{systemDir}\cmd.exe" on the script, hidden, in the system folder:
// no program is looked for in a folder another account may write to, /d
// leaves out the AutoRun commands of the registry, and the working folder is
// one nobody needs to remove (a process keeps its working folder).
DWORD StartInterpreter(CMachineSeam& machine, const wchar_t* systemDir, const wchar_t* scriptPath)
{
    wchar_t interpreter[MAX_PATH] = {};
    wchar_t commandLine[2 * MAX_PATH + 32] = {};
    if (!ComposeText(interpreter, {systemDir, L"\\cmd.exe"}) ||
        !ComposeText(commandLine, {L"\"", interpreter, L"\" /d /c \"\"", scriptPath, L"\"\""}))
        return ERROR_FILENAME_EXCED_RANGE;
    HANDLE started = nullptr;
    const DWORD error = machine.StartHiddenProgram(interpreter, commandLine, systemDir, started);
    // Nothing waits for the script: it outlives this process.
    const win::KernelObject process(started);
    return error;
}

}  // namespace

bool ComposeScriptPath(const wchar_t* privateDir, wchar_t (&scriptPath)[MAX_PATH])
{
    return ComposeText(scriptPath, {privateDir, L"\\", kBatchFileName});
}

bool ComposeSelfRemovalScript(const SelfRemovalPlan& plan, const wchar_t* scriptPath, const wchar_t* systemDir,
                              UINT codePage, std::string& script)
{
    script.clear();
    // Without these the lines would name paths relative to the current folder.
    if (plan.privateDir.empty() || plan.programFile.empty() || scriptPath[0] == L'\0' || systemDir[0] == L'\0')
        return false;
    const std::wstring pause = QuotedForScript(std::wstring(systemDir) + L"\\ping.exe") + L" -n 2 127.0.0.1 >nul";
    const std::wstring program = QuotedForScript(plan.programFile);
    std::wstring text;
    AppendLine(text, {L"@echo off"});
    AppendLine(text, {L"set /a QvUninstPass=0"});
    AppendLine(text, {L":DEL_FILE"});
    AppendLine(text, {L"set /a QvUninstPass+=1"});
    AppendLine(text, {L"if %QvUninstPass% GTR 1 ", pause});
    AppendLine(text, {L"if %QvUninstPass% GTR ", kMaximumPasses, L" goto FINISH"});
    AppendLine(text, {L"del /f /q ", program});
    AppendLine(text, {L"IF EXIST ", program, L" GOTO DEL_FILE"});
    AppendLine(text, {L":FINISH"});
    // The interpreter reads a bracketed block whole, so the block runs to its
    // end although the script deletes itself in it. "rd" without /s removes
    // only an empty folder: whatever another run or the user has put there
    // since is never touched.
    AppendLine(text, {L"("});
    for (const std::wstring& folder : plan.foldersWhenEmpty) {
        if (folder.empty())
            return false;
        AppendLine(text, {L"rd ", QuotedForScript(folder)});
    }
    AppendLine(text, {L"del ", QuotedForScript(scriptPath)});
    AppendLine(text, {L"rd ", QuotedForScript(plan.privateDir)});
    AppendLine(text, {L")"});
    return ConvertExactly(text, codePage, script);
}

bool StartSelfRemovalScript(CMachineSeam& machine, CRunLog& log, const SelfRemovalPlan& plan)
{
    wchar_t scriptPath[MAX_PATH] = {};
    wchar_t systemDir[MAX_PATH] = {};
    const UINT systemLength = ::GetSystemDirectoryW(systemDir, MAX_PATH);
    if (systemLength == 0 || systemLength >= MAX_PATH || !ComposeScriptPath(plan.privateDir.c_str(), scriptPath)) {
        log.Line(L"Self-removal script not written: the system folder or the script's path cannot be named");
        return false;
    }
    // The interpreter is started on the script's path and would read "%name%"
    // in it as a variable, which no quoting prevents on its command line.
    if (std::wcschr(scriptPath, L'%') != nullptr || std::wcschr(systemDir, L'%') != nullptr) {
        log.Line(std::wstring(L"Self-removal script not written: its path holds a percent sign: ") + scriptPath);
        return false;
    }
    // The command interpreter reads a script in the console's code page, which
    // starts as the OEM code page.
    std::string script;
    if (!ComposeSelfRemovalScript(plan, scriptPath, systemDir, ::GetOEMCP(), script)) {
        log.Line(std::wstring(L"Self-removal script not written: a path would not reach the command interpreter "
                              L"unchanged in code page ") +
                 DecimalText(::GetOEMCP()));
        return false;
    }
    const DWORD writeError = machine.WriteNewFile(scriptPath, script);
    log.Result(std::wstring(L"Write self-removal script ") + scriptPath, writeError);
    if (writeError != ERROR_SUCCESS)
        return false;

    const DWORD startError = StartInterpreter(machine, systemDir, scriptPath);
    log.Result(std::wstring(L"Start self-removal script ") + scriptPath, startError);
    if (startError == ERROR_SUCCESS)
        return true;
    // A script nothing runs would only be left behind.
    DeleteFileLogged(machine, log, scriptPath);
    return false;
}
