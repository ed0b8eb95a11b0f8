#include "engine/uninstall/InstallerPackage.h"

#include <string>

#include "core/NumberText.h"
#include "core/PathText.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/places/RegistryKeys.h"
#include "win/OwnedHandle.h"

namespace {

constexpr wchar_t kRecordValue[] = L"ProductCode";
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
constexpr size_t kProductCodeLength = 38;
// The Installer's removal of the package's own files takes seconds; a
// removal still running after this long is left to end by itself.
constexpr DWORD kRemovalWaitMilliseconds = 10 * 60 * 1000;

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// The record is read back from the registry: only a product code in its one
// form reaches msiexec's command line.
bool IsProductCode(const wchar_t* text)
{
    for (size_t i = 0; i < kProductCodeLength; ++i) {
        const wchar_t c = text[i];
        const bool ok = i == 0 ? c == L'{'
                        : i == kProductCodeLength - 1 ? c == L'}'
                        : (i == 9 || i == 14 || i == 19 || i == 24) ? c == L'-'
                        : IsHexDigit(c);
        if (!ok)
            return false;
    }
    return text[kProductCodeLength] == L'\0';
}

}  // namespace

void RemoveInstallerPackageRegistration(const CRunState& run)
{
    wchar_t recordKey[kRegistryKeyCapacity];
    if (!ComposePackageRecordKey(run.Platform(), run.Config().szAppFolderName, recordKey))
        return;  // a key that cannot be named was never written
    win::RegistryKey record;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, recordKey, 0, KEY_QUERY_VALUE, record.Receive()) != ERROR_SUCCESS)
        return;  // not installed through the package: nothing to do
    wchar_t code[kProductCodeLength + 2] = {};
    DWORD type = 0;
    DWORD bytes = sizeof(code) - sizeof(wchar_t);
    const LSTATUS read =
        ::RegQueryValueExW(record.Get(), kRecordValue, nullptr, &type, reinterpret_cast<BYTE*>(code), &bytes);
    if (read != ERROR_SUCCESS || type != REG_SZ || !IsProductCode(code)) {
        run.Log().Line({"Windows Installer package record HKLM\\", recordKey, " left alone: it holds no product code"});
        return;
    }
    record.Reset();

    wchar_t systemFolder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(systemFolder, MAX_PATH);
    wchar_t commandLine[kCommandLineCapacity];
    if (length == 0 || length >= MAX_PATH ||
        !ComposeText(commandLine, {L"\"", systemFolder, L"\\msiexec.exe\" /x ", code, L" /qn"})) {
        run.Log().Line({"Windows Installer package ", code, " not removed: no msiexec to run"});
        return;
    }
    win::KernelObject process = RunCommandLine(run, commandLine, StartPriority::Normal);
    if (process.IsNull())
        return;  // the start's failure is in the log
    const DWORD waited = ::WaitForSingleObject(process.Get(), kRemovalWaitMilliseconds);
    DWORD exitCode = 0;
    if (waited != WAIT_OBJECT_0)
        run.Log().Line({"msiexec /x ", code, ": still running, not waited for any longer"});
    else if (!::GetExitCodeProcess(process.Get(), &exitCode))
        run.Log().Line({"msiexec /x ", code, ": ended, its exit code cannot be read"});
    else
        run.Log().Line({"msiexec /x ", code, ": ended with exit code ", DecimalText(exitCode)});
}
