#include "engine/ProductTraces.h"

#include "core/FileOperations.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "engine/HelperProcesses.h"
#include "engine/RegistryKeys.h"
#include "engine/Shortcuts.h"
#include "engine/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

// The answer of a link file opened for reading with every sharing: a held
// one answers with a sharing violation.
DWORD OpenForReading(const std::wstring& path)
{
    const win::File file(::CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsNull() ? ::GetLastError() : ERROR_SUCCESS;
}

}  // namespace

bool RemoveOwnLink(const CRunState& run, CMachineTransaction& transaction, const std::wstring& linkPath,
                   CRetryDeadline& deadline)
{
    if (!PathExists(linkPath.c_str())) {
        run.Log().Line(L"Delete " + linkPath + L": not there");
        return true;
    }
    wchar_t target[MAX_PATH];
    bool read = ReadLinkTarget(linkPath.c_str(), target);
    DWORD held = read ? ERROR_SUCCESS : OpenForReading(linkPath);
    if (IsHeld(held))
        run.Log().Line(L"link " + linkPath + L": held by another program (" + CRunLog::ErrorText(held) +
                       L"), tried again");
    while (!read && IsHeld(held) && deadline.PauseForNextTry()) {
        read = ReadLinkTarget(linkPath.c_str(), target);
        held = read ? ERROR_SUCCESS : OpenForReading(linkPath);
    }
    if (!read && IsHeld(held)) {
        // Kept in silence, it would point at nothing once the installation
        // has gone: the uninstall is undone instead, and can be run again.
        run.Log().Line(L"link " + linkPath + L": still held, its target cannot be read");
        transaction.Fail(std::wstring(kFileNotRemovedBefore) + linkPath + kFileNotRemovedAfter);
        return false;
    }
    if (!read) {
        run.Log().Line(L"link kept, its target cannot be read: " + linkPath);
        return true;
    }
    if (!IsPathInFolder(target, run.Config().szInstallDir)) {
        run.Log().Line(L"link kept, it points outside the installation: " + linkPath + L" -> " + target);
        return true;
    }
    if (transaction.RemoveFile(linkPath.c_str()))
        return true;
    transaction.Fail(std::wstring(kFileNotRemovedBefore) + linkPath + kFileNotRemovedAfter);
    return false;
}

std::vector<std::wstring> RecordedPrograms(const wchar_t* installDir, const InstallRecord& record,
                                           const wchar_t* application)
{
    std::vector<std::wstring> programs = {application};
    for (const std::wstring& file : record.files) {
        if (file.find(L'\\') == std::wstring::npos && file.size() > 4 &&
            EqualsIgnoringAsciiCase(file.c_str() + file.size() - 4, L".exe"))
            programs.push_back(std::wstring(installDir) + L"\\" + file);
    }
    return programs;
}

std::vector<std::wstring> RecordedRunValueNames(const CRunState& run, const InstallRecord& record,
                                                const wchar_t* except)
{
    std::vector<std::wstring> names;
    wchar_t runKey[kRegistryKeyCapacity];
    if (!ComposeRunKey(run.Platform(), runKey))
        return names;
    for (const auto& value : record.values) {
        if (EqualsIgnoringAsciiCase(value.first.c_str(), runKey) &&
            !EqualsIgnoringAsciiCase(value.second.c_str(), except))
            names.push_back(value.second);
    }
    return names;
}

bool RemoveOwnRunValue(const CRunState& run, CMachineTransaction& transaction, const wchar_t* valueName,
                       const std::vector<std::wstring>& programs)
{
    wchar_t runKey[kRegistryKeyCapacity];
    if (!ComposeRunKey(run.Platform(), runKey))
        return true;
    const std::wstring step = std::wstring(L"Delete HKLM\\") + runKey + L" value " + valueName;
    win::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) !=
        ERROR_SUCCESS) {
        run.Log().Line(step + L": not there");  // no Run key, so no value to remove
        return true;
    }
    wchar_t command[kCommandLineCapacity] = {};
    DWORD type = 0;
    DWORD bytes = sizeof(command) - sizeof(wchar_t);
    if (::RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(command), &bytes) !=
        ERROR_SUCCESS) {
        run.Log().Line(step + L": not there");  // a value already gone is what is wanted
        return true;
    }
    command[bytes / sizeof(wchar_t)] = L'\0';
    bool own = false;
    for (const std::wstring& program : programs)
        own = own || ((type == REG_SZ || type == REG_EXPAND_SZ) && IsCommandOfProgram(command, program.c_str()));
    if (!own) {
        run.Log().Line(std::wstring(L"Run value kept, it starts another program: ") + valueName);
        return true;
    }
    if (transaction.DeleteValue(key.Get(), runKey, valueName))
        return true;
    transaction.Fail(kFailRemoveRunValue);
    return false;
}

void RemoveGroupFolders(const CRunState& run, const std::vector<std::wstring>& groups)
{
    for (const std::wstring& group : groups) {
        if (!PathExists(group.c_str()))
            continue;
        const DWORD error = run.Machine().RemoveFolder(group.c_str());
        if (error == ERROR_DIR_NOT_EMPTY) {
            // What it holds may be only a link of ours that goes at the next
            // restart; the folder goes after it then, and only if empty.
            const bool marked = run.Machine().DeleteFileAtRestart(group.c_str()) == ERROR_SUCCESS;
            run.Log().Line(L"Remove folder " + group + L": kept, it holds other files" +
                           (marked ? L"; it goes at the next restart if it is empty then" : L""));
        } else if (error != ERROR_SUCCESS && run.Machine().DeleteFileAtRestart(group.c_str()) == ERROR_SUCCESS) {
            // Past the commit nothing runs again to remove it; the system
            // removes a folder marked so at its next start, if it is still empty.
            run.Log().Line(L"Remove folder " + group + L": failed, " + CRunLog::ErrorText(error) +
                           L"; it goes at the next restart");
        } else {
            run.Log().Result(L"Remove folder " + group, error);
        }
    }
}
