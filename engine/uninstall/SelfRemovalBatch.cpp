#include "engine/uninstall/SelfRemovalBatch.h"

#include <initializer_list>
#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "win/OwnedHandle.h"

namespace {

// The script retries the deletion of the uninstaller's file once a second
// while the ended uninstaller still holds it, for about a minute in all: a
// file that can never go must not keep a command interpreter running for ever.
const wchar_t kMaximumPasses[] = L"60";

// The system folder as a line of the script must hold it: in double quotes,
// and with every percent sign doubled, since the interpreter would otherwise
// read "%name%" in it as a variable.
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

// The last part of a path, after its last backslash.
std::wstring LastPart(const std::wstring& path)
{
    const size_t backslash = path.rfind(L'\\');
    return backslash == std::wstring::npos ? path : path.substr(backslash + 1);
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

}  // namespace

bool IsPlainScriptName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wchar_t c : name) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'.' || c == L'-' || c == L'_';
        if (!plain)
            return false;
    }
    return true;
}

bool ComposeSelfRemovalScript(const SelfRemovalPlan& plan, const std::wstring& ownFolderName,
                              const wchar_t* systemDir, UINT codePage, std::string& script)
{
    script.clear();
    // A name that is not plain could be read as something else by the
    // interpreter; an empty one would name the working folder itself.
    if (!IsPlainScriptName(plan.scriptName) || !IsPlainScriptName(plan.programName) ||
        !IsPlainScriptName(ownFolderName) || systemDir[0] == L'\0')
        return false;
    for (const std::vector<std::wstring>* names : {&plan.filesAfter, &plan.besideWhenEmpty}) {
        for (const std::wstring& name : *names) {
            if (!IsPlainScriptName(name))
                return false;
        }
    }
    const std::wstring pause =
        JoinedText({QuotedForScript(std::wstring(systemDir) + L"\\ping.exe"), " -n 2 127.0.0.1 >nul"});
    std::wstring text;
    AppendLine(text, {L"@echo off"});
    AppendLine(text, {L"set /a QvUninstPass=0"});
    AppendLine(text, {L":DEL_FILE"});
    AppendLine(text, {L"set /a QvUninstPass+=1"});
    AppendLine(text, {L"if %QvUninstPass% GTR 1 ", pause});
    AppendLine(text, {L"if %QvUninstPass% GTR ", kMaximumPasses, L" goto FINISH"});
    AppendLine(text, {L"del /f /q ", plan.programName});
    AppendLine(text, {L"IF EXIST ", plan.programName, L" GOTO DEL_FILE"});
    AppendLine(text, {L":FINISH"});
    // The interpreter reads a bracketed block whole, so the block runs to its
    // end although the script deletes itself in it. It leaves its own folder
    // before removing it (a process keeps its working folder) and names that
    // folder and those beside it from the one above. "rd" without /s removes
    // only an empty folder: whatever another run or the user has put there
    // since is never touched.
    AppendLine(text, {L"("});
    for (const std::wstring& name : plan.filesAfter)
        AppendLine(text, {L"del /f /q ", name});
    AppendLine(text, {L"del ", plan.scriptName});
    AppendLine(text, {L"cd .."});
    AppendLine(text, {L"rd ", ownFolderName});
    for (const std::wstring& name : plan.besideWhenEmpty)
        AppendLine(text, {L"rd ", name});
    AppendLine(text, {L")"});
    return ConvertExactly(text, codePage, script);
}

bool ComposeScriptCommandLine(const wchar_t* interpreter, const std::wstring& scriptName,
                              wchar_t (&commandLine)[2 * MAX_PATH])
{
    return IsPlainScriptName(scriptName) &&
           ComposeText(commandLine, {L"\"", interpreter, L"\" /d /e:on /v:off /c .\\", scriptName.c_str()});
}

bool StartSelfRemovalScript(CMachineSeam& machine, CRunLog& log, const SelfRemovalPlan& plan)
{
    wchar_t systemDir[MAX_PATH] = {};
    wchar_t interpreter[MAX_PATH] = {};
    wchar_t scriptPath[MAX_PATH] = {};
    wchar_t commandLine[2 * MAX_PATH] = {};
    const UINT systemLength = ::GetSystemDirectoryW(systemDir, MAX_PATH);
    if (systemLength == 0 || systemLength >= MAX_PATH || !ComposeText(interpreter, {systemDir, L"\\cmd.exe"}) ||
        !ComposeScriptCommandLine(interpreter, plan.scriptName, commandLine) ||
        !ComposeText(scriptPath, {plan.scriptFolder.c_str(), L"\\", plan.scriptName.c_str()})) {
        log.Line({"Self-removal script not written: the system folder or the script's path cannot be named"});
        return false;
    }
    // The interpreter reads a script in the console's code page, which
    // starts as the OEM code page; only the system folder's path is written
    // into the script, every other name is plain.
    std::string script;
    if (!ComposeSelfRemovalScript(plan, LastPart(plan.scriptFolder), systemDir, ::GetOEMCP(), script)) {
        log.Line({"Self-removal script not written: the system folder would not reach the command "
                  "interpreter unchanged in code page ",
                  DecimalText(::GetOEMCP())});
        return false;
    }
    const DWORD writeError = machine.WriteNewFile(scriptPath, script);
    log.Result({"Write self-removal script ", scriptPath}, writeError);
    if (writeError != ERROR_SUCCESS)
        return false;

    // The script's folder is the interpreter's working folder: every name in
    // the script is relative to it.
    HANDLE started = nullptr;
    const DWORD startError =
        machine.StartHiddenProgram(interpreter, commandLine, plan.scriptFolder.c_str(), started);
    // Nothing waits for the script: it outlives this process.
    const win::KernelObject process(started);
    log.Result({"Start self-removal script ", scriptPath}, startError);
    if (startError == ERROR_SUCCESS)
        return true;
    // A script nothing runs would only be left behind.
    DeleteFileLogged(machine, log, scriptPath);
    return false;
}
