#include "engine/uninstall/ProductTraces.h"

#include "core/FileOperations.h"
#include "core/HeldFileRetry.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/places/RegistryKeys.h"
#include "engine/places/Shortcuts.h"
#include "engine/warnings/WarningTexts.h"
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

bool RemoveOwnLink(const CRunState& run, CMachineTransaction& transaction, const std::wstring& linkPath)
{
    if (!PathExists(linkPath.c_str())) {
        run.Log().Line({"Delete ", linkPath, ": not there"});
        return true;
    }
    wchar_t target[MAX_PATH];
    bool read = false;
    const DWORD held = RetryWhileHeld(run.Log(), transaction.ChangeDeadline(), L"link " + linkPath, [&] {
        read = ReadLinkTarget(linkPath.c_str(), target);
        return read ? ERROR_SUCCESS : OpenForReading(linkPath);
    });
    if (!read && IsHeld(held)) {
        // Kept in silence, it would point at nothing once the installation
        // has gone: the uninstall is undone instead, and can be run again.
        run.Log().Line({"link ", linkPath, ": still held, its target cannot be read"});
        transaction.Fail({kFileNotRemovedBefore, linkPath, kFileNotRemovedAfter});
        return false;
    }
    if (!read) {
        run.Log().Line({"link kept, its target cannot be read: ", linkPath});
        return true;
    }
    if (!IsPathInFolder(target, run.Config().szInstallDir)) {
        run.Log().Line({"link kept, it points outside the installation: ", linkPath, " -> ", target});
        return true;
    }
    if (transaction.RemoveFile(linkPath.c_str()))
        return true;
    transaction.Fail({kFileNotRemovedBefore, linkPath, kFileNotRemovedAfter});
    return false;
}

std::vector<std::wstring> RecordedPrograms(const wchar_t* installDir, const InstallRecord& record,
                                           const wchar_t* application)
{
    std::vector<std::wstring> programs = {application};
    for (const std::wstring& file : record.files) {
        if (file.find(L'\\') == std::wstring::npos && file.size() > 4 &&
            EqualsIgnoringAsciiCase(file.c_str() + file.size() - 4, L".exe"))
            programs.push_back(JoinedText({installDir, "\\", file}));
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
    const std::wstring step = JoinedText({"Delete HKLM\\", runKey, " value ", valueName});
    win::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) !=
        ERROR_SUCCESS) {
        run.Log().Line({step, ": not there"});  // no Run key, so no value to remove
        return true;
    }
    // Read whole, whatever its length: a command the user lengthened (more
    // arguments) still starts the program, and a value too long for a fixed
    // buffer is no value that is not there.
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    std::vector<wchar_t> command;
    LSTATUS read = ERROR_MORE_DATA;
    while (read == ERROR_MORE_DATA) {
        command.assign(bytes / sizeof(wchar_t) + 2, L'\0');
        bytes = static_cast<DWORD>((command.size() - 1) * sizeof(wchar_t));
        read = ::RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(command.data()),
                                  &bytes);
    }
    if (IsMissing(static_cast<DWORD>(read))) {
        run.Log().Line({step, ": not there"});  // a value already gone is what is wanted
        return true;
    }
    if (read != ERROR_SUCCESS) {
        // Kept unread, it might start a program that is gone at every logon.
        run.Log().Result({step}, static_cast<DWORD>(read));
        transaction.Fail({kFailRemoveRunValue});
        return false;
    }
    command[bytes / sizeof(wchar_t)] = L'\0';
    bool own = false;
    for (const std::wstring& program : programs) {
        own = own ||
              ((type == REG_SZ || type == REG_EXPAND_SZ) && IsCommandOfProgram(command.data(), program.c_str()));
    }
    if (!own) {
        run.Log().Line({"Run value kept, it starts another program: ", valueName});
        return true;
    }
    if (transaction.DeleteValue(key.Get(), runKey, valueName))
        return true;
    transaction.Fail({kFailRemoveRunValue});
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
            run.Log().Line({"Remove folder ", group, ": kept, it holds other files",
                            (marked ? "; it goes at the next restart if it is empty then" : "")});
        } else if (error != ERROR_SUCCESS && run.Machine().DeleteFileAtRestart(group.c_str()) == ERROR_SUCCESS) {
            // Past the commit nothing runs again to remove it; the system
            // removes a folder marked so at its next start, if it is still empty.
            run.Log().Line(
                {"Remove folder ", group, ": failed, ", CRunLog::ErrorText(error), "; it goes at the next restart"});
        } else {
            run.Log().Result({"Remove folder ", group}, error);
        }
    }
}
