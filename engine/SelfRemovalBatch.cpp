#include "engine/SelfRemovalBatch.h"

#include <shellapi.h>

#include <cwchar>
#include <initializer_list>
#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "win/OwnedHandle.h"

namespace {

const wchar_t kBatchFileName[] = L"QvUninst.bat";

// The script retries the removal of the Uninstall folder once a second while
// the ended uninstaller still holds its files, for about a minute in all: a
// file that can never go must not keep a command interpreter running for ever.
const wchar_t kMaximumPasses[] = L"60";
// ping exists on every Windows the setup runs on and in Wine's command
// interpreter; two echoes lie one second apart.
const wchar_t kOneSecondPause[] = L"ping -n 2 127.0.0.1 >nul";

// A path as a line of the script must hold it: in double quotes, and with
// every percent sign doubled, since the interpreter would otherwise read
// "%name%" in a folder name as a variable and act on another path.
std::wstring QuotedForScript(const wchar_t* path)
{
    std::wstring quoted = L"\"";
    for (const wchar_t* c = path; *c != L'\0'; ++c) {
        if (*c == L'%')
            quoted += L'%';
        quoted += *c;
    }
    quoted += L'"';
    return quoted;
}

void AppendLine(std::wstring& script, std::initializer_list<const wchar_t*> parts)
{
    for (const wchar_t* part : parts)
        script += part;
    script += L"\r\n";
}

// Converts text to the code page; false when any character would not come
// back from it as it was: a best-fit or default character could name another,
// existing folder to "rd /s /q".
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

// ERROR_SUCCESS, or the error that kept the whole text from the file.
DWORD WriteWholeFile(const wchar_t* path, const std::string& bytes)
{
    // The text already ends its lines in CR LF. CREATE_ALWAYS empties a
    // script left from an earlier run.
    win::File file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsNull())
        return ::GetLastError();
    DWORD written = 0;
    DWORD error = ERROR_SUCCESS;
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error = ::GetLastError();
    else if (written != bytes.size())
        error = ERROR_DISK_FULL;
    file.Reset();  // closed before it may be deleted
    if (error != ERROR_SUCCESS)
        ::DeleteFileW(path);  // a cut script is never run; if it cannot go either, nothing starts it
    return error;
}

}  // namespace

bool ComposeScriptPath(wchar_t (&scriptPath)[MAX_PATH])
{
    scriptPath[0] = L'\0';
    wchar_t tempDir[MAX_PATH] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, tempDir);
    if (length == 0 || length >= MAX_PATH)
        return false;
    // The interpreter is started on this path and would read "%name%" in it
    // as a variable, which no quoting prevents on its command line.
    if (std::wcschr(tempDir, L'%') != nullptr)
        return false;
    return ComposeText(scriptPath, {tempDir, kBatchFileName});
}

bool ComposeSelfRemovalScript(const wchar_t* installDir, const wchar_t* scriptPath, UINT codePage,
                              std::string& script)
{
    script.clear();
    // Without an install folder "rd /s /q" would name \Uninstall of the
    // current drive.
    if (installDir[0] == L'\0' || scriptPath[0] == L'\0')
        return false;
    wchar_t uninstallDir[MAX_PATH] = {};
    wchar_t uninstallerPath[MAX_PATH] = {};
    wchar_t uninstallerIni[MAX_PATH] = {};
    wchar_t imagesDir[MAX_PATH] = {};
    if (!ComposeText(uninstallDir, {installDir, L"\\Uninstall"}) ||
        !ComposeText(uninstallerPath, {installDir, L"\\Uninstall\\setup.exe"}) ||
        !ComposeText(uninstallerIni, {installDir, L"\\Uninstall\\setup.ini"}) ||
        !ComposeText(imagesDir, {installDir, L"\\Images"}))
        return false;
    std::wstring text;
    AppendLine(text, {L"@echo off"});
    AppendLine(text, {L"set /a QvUninstPass=0"});
    AppendLine(text, {L":DEL_DIR"});
    AppendLine(text, {L"set /a QvUninstPass+=1"});
    AppendLine(text, {L"if %QvUninstPass% GTR 1 ", kOneSecondPause});
    AppendLine(text, {L"if %QvUninstPass% GTR ", kMaximumPasses, L" goto FINISH"});
    AppendLine(text, {L"rd /s /q ", QuotedForScript(uninstallDir).c_str()});
    AppendLine(text, {L"IF EXIST ", QuotedForScript(uninstallerPath).c_str(), L" GOTO DEL_DIR"});
    AppendLine(text, {L"IF EXIST ", QuotedForScript(uninstallerIni).c_str(), L" GOTO DEL_DIR"});
    AppendLine(text, {L":FINISH"});
    // The interpreter reads a bracketed block whole, so the block runs to its
    // end although the script deletes itself in it. Each "rd" without /s goes
    // only when the folder is empty: a file the user or the application left
    // there is never lost.
    AppendLine(text, {L"("});
    AppendLine(text, {L"rd ", QuotedForScript(imagesDir).c_str()});
    AppendLine(text, {L"rd ", QuotedForScript(installDir).c_str()});
    AppendLine(text, {L"del ", QuotedForScript(scriptPath).c_str()});
    AppendLine(text, {L")"});
    return ConvertExactly(text, codePage, script);
}

bool WriteSelfRemovalBatch(const CRunState& run)
{
    const wchar_t* installDir = run.Config().szInstallDir;
    CRunLog& log = run.Log();
    wchar_t scriptPath[MAX_PATH] = {};
    if (!ComposeScriptPath(scriptPath)) {
        log.Line(L"Self-removal script not written: the temporary folder holds a percent sign or does not fit");
        return false;
    }

    // The command interpreter reads a script in the console's code page, which
    // starts as the OEM code page.
    std::string script;
    if (!ComposeSelfRemovalScript(installDir, scriptPath, ::GetOEMCP(), script)) {
        log.Line(std::wstring(L"Self-removal script not written: a path would not reach the command interpreter "
                              L"unchanged in code page ") + DecimalText(::GetOEMCP()) + L": " + installDir +
                 L"; the Uninstall folder stays");
        return false;
    }
    const DWORD writeError = WriteWholeFile(scriptPath, script);
    log.Result(std::wstring(L"Write self-removal script ") + scriptPath, writeError);
    if (writeError != ERROR_SUCCESS)
        return false;

    // The script runs in the install folder's parent: a process keeps its
    // working folder from being removed, and the console host that serves
    // the hidden interpreter keeps the folder it started in until the script
    // ends, so the install folder could never go.
    wchar_t workingDir[MAX_PATH] = {};
    GetPathDirectory(installDir, workingDir);
    const HINSTANCE started = ::ShellExecuteW(nullptr, L"open", scriptPath, nullptr, workingDir, SW_HIDE);
    if (reinterpret_cast<INT_PTR>(started) > 32) {
        log.Line(std::wstring(L"Start self-removal script ") + scriptPath + L": done");
        return true;
    }
    log.Line(std::wstring(L"Start self-removal script ") + scriptPath + L": failed, ShellExecuteW answered " +
             DecimalText(reinterpret_cast<INT_PTR>(started)));
    // A script nothing runs would only be left behind; if it cannot go either,
    // nothing starts it.
    DeleteFileLogged(log, scriptPath);
    return false;
}
