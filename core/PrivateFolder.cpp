#include "core/PrivateFolder.h"

#include <cwchar>
#include <string>

#include "core/AdministratorsSecurity.h"
#include "core/PathText.h"
#include "core/RandomName.h"
#include "win/OwnedHandle.h"

namespace {

// Random hexadecimal digits after the prefix.
constexpr size_t kNameDigits = 16;
// A name that exists already is as good as a planted one: another is drawn.
// Sixteen draws of 64 random bits that all meet an existing name mean
// something keeps making them, and the run does without the folder.
constexpr int kNameAttempts = 16;

// A fresh name: the prefix and 16 random hexadecimal digits.
bool DrawFolderName(wchar_t (&name)[32])
{
    std::wstring hex;
    return DrawRandomHex(hex) && ComposeText(name, {kPrivateFolderPrefix, hex.c_str()});
}

}  // namespace

bool IsPrivateFolderName(const wchar_t* name, const wchar_t* suffix)
{
    const std::wstring text(name);
    const std::wstring prefix(kPrivateFolderPrefix);
    if (text.size() != prefix.size() + kNameDigits + std::wcslen(suffix) || text.compare(0, prefix.size(), prefix) != 0 ||
        text.compare(prefix.size() + kNameDigits, std::wstring::npos, suffix) != 0)
        return false;
    return text.find_first_not_of(L"0123456789abcdef", prefix.size()) == prefix.size() + kNameDigits;
}

bool MakePrivateFolderSecurity(win::LocalMemory& descriptor)
{
    return MakeAdministratorsOnlySecurity(L"OICI", L"FA", descriptor);
}

bool MakePrivateTempFolder(CMachineSeam& machine, CRunLog& log, wchar_t (&folder)[MAX_PATH])
{
    folder[0] = L'\0';
    wchar_t tempDir[MAX_PATH] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, tempDir);
    if (length == 0 || length >= MAX_PATH) {
        log.Line({"Make private folder: the temporary folder cannot be named"});
        return false;
    }
    win::LocalMemory descriptor;
    if (!MakePrivateFolderSecurity(descriptor)) {
        log.Result({"Make private folder: permissions for it"}, ::GetLastError());
        return false;
    }
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof(security);
    security.lpSecurityDescriptor = descriptor.Get();
    security.bInheritHandle = FALSE;

    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        wchar_t name[32] = {};
        wchar_t path[MAX_PATH] = {};
        if (!DrawFolderName(name)) {
            log.Line({"Make private folder: no random name from the system"});
            return false;
        }
        if (!ComposeText(path, {tempDir, name})) {
            log.Line({"Make private folder in ", tempDir, ": the path is too long"});
            return false;
        }
        // CreateDirectoryW fails on any existing file or folder of that name,
        // so the folder made here is always a new one.
        const DWORD error = machine.MakeFolder(path, &security);
        if (error == ERROR_SUCCESS) {
            log.Result({"Make private folder ", path}, ERROR_SUCCESS);
            ComposeText(folder, {path});
            return true;
        }
        log.Result({"Make private folder ", path}, error);
        if (error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}
