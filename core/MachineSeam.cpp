#include "core/MachineSeam.h"

#include "core/FileAttributes.h"
#include "core/NumberText.h"
#include "core/TextPart.h"
#include "win/OwnedHandle.h"

namespace {

std::wstring KeyName(HKEY root, const wchar_t* path)
{
    return JoinedText({root == HKEY_CURRENT_USER ? L"HKCU\\" : L"HKLM\\", path});
}

DWORD ErrorOf(BOOL succeeded)
{
    return succeeded ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

const wchar_t* MachineOperationName(MachineOperation operation)
{
    switch (operation) {
    case MachineOperation::MakeFolder:
        return L"make folder";
    case MachineOperation::RemoveFolder:
        return L"remove folder";
    case MachineOperation::WriteFile:
        return L"write file";
    case MachineOperation::CopyFile:
        return L"copy file";
    case MachineOperation::MoveFile:
        return L"move file";
    case MachineOperation::DeleteFile:
        return L"delete file";
    case MachineOperation::WriteValue:
        return L"write value";
    case MachineOperation::DeleteValue:
        return L"delete value";
    case MachineOperation::CreateKey:
        return L"create key";
    case MachineOperation::DeleteKey:
        return L"delete key";
    case MachineOperation::SaveLink:
        return L"save link";
    case MachineOperation::StartProgram:
        return L"start program";
    }
    return L"operation";
}

DWORD CMachineSeam::Enter(MachineOperation operation, const std::wstring& target)
{
    ++m_nOperations;
    if (m_pFaults == nullptr)
        return ERROR_SUCCESS;
    // Only a test build numbers its operations in the log, so that a test
    // can count those of a whole run and choose one to fail.
    m_log.Line({"Operation ", DecimalText(m_nOperations), ": ", MachineOperationName(operation), " ", target});
    const DWORD error = m_pFaults->BeforeOperation(m_nOperations, operation, target);
    if (error != ERROR_SUCCESS)
        m_log.Line({"Operation ", DecimalText(m_nOperations), " made to fail: ", CRunLog::ErrorText(error)});
    return error;
}

DWORD CMachineSeam::MakeFolder(const wchar_t* path, SECURITY_ATTRIBUTES* security)
{
    if (const DWORD refused = Enter(MachineOperation::MakeFolder, path))
        return refused;
    return ErrorOf(::CreateDirectoryW(path, security));
}

DWORD CMachineSeam::RemoveFolder(const wchar_t* path)
{
    if (const DWORD refused = Enter(MachineOperation::RemoveFolder, path))
        return refused;
    return ErrorOf(::RemoveDirectoryW(path));
}

DWORD CMachineSeam::WriteNewFile(const wchar_t* path, const std::string& bytes)
{
    if (const DWORD refused = Enter(MachineOperation::WriteFile, path))
        return refused;
    win::File file(
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsNull())
        return ::GetLastError();
    DWORD written = 0;
    DWORD error = ERROR_SUCCESS;
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error = ::GetLastError();
    else if (written != bytes.size())
        error = ERROR_DISK_FULL;
    file.Reset();  // closed before it may be deleted
    // A cut file is never used; one that cannot go either is this run's own,
    // under the name it was asked for, and the caller's failure says so.
    if (error != ERROR_SUCCESS)
        ::DeleteFileW(path);
    return error;
}

DWORD CMachineSeam::CopyNewFile(const wchar_t* source, const wchar_t* target)
{
    if (const DWORD refused = Enter(MachineOperation::CopyFile, target))
        return refused;
    return ErrorOf(::CopyFileW(source, target, TRUE));
}

DWORD CMachineSeam::MoveFile(const wchar_t* source, const wchar_t* target, bool replace)
{
    // A test build's fault stands for the move itself failing, after the
    // target was made replaceable; only an end of the process comes first.
    const DWORD refused = Enter(MachineOperation::MoveFile, JoinedText({source, " -> ", target}));
    // A read-only target refuses to be replaced: the one it is replaced by
    // brings its own attributes.
    DWORD previous = INVALID_FILE_ATTRIBUTES;
    if (replace) {
        if (const DWORD changed = MakeFilePlain(target, previous))
            return refused != ERROR_SUCCESS ? refused : changed;
    }
    const DWORD error = refused != ERROR_SUCCESS
                            ? refused
                            : ErrorOf(::MoveFileExW(source, target, replace ? MOVEFILE_REPLACE_EXISTING : 0));
    // A target that was not replaced keeps its marks: nothing of them is in
    // the journal, so nothing else would put them back.
    if (error != ERROR_SUCCESS)
        PutBackFileMarks(target, previous);
    return error;
}

DWORD CMachineSeam::DeleteFile(const wchar_t* path)
{
    if (const DWORD refused = Enter(MachineOperation::DeleteFile, path))
        return refused;
    return DeleteAnyFile(path);
}

DWORD CMachineSeam::OpenForAppending(const wchar_t* path, HANDLE& file)
{
    file = INVALID_HANDLE_VALUE;
    if (const DWORD refused = Enter(MachineOperation::WriteFile, path))
        return refused;
    // Nobody else may write to it while this run keeps it.
    file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    return file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
}

DWORD CMachineSeam::AppendToFile(HANDLE file, const wchar_t* path, const std::string& bytes, bool flush)
{
    if (const DWORD refused = Enter(MachineOperation::WriteFile, path))
        return refused;
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return ::GetLastError();
    if (written != bytes.size())
        return ERROR_DISK_FULL;
    // What follows relies on these lines being on the disk should the power fail.
    return flush ? ErrorOf(::FlushFileBuffers(file)) : ERROR_SUCCESS;
}

DWORD CMachineSeam::FlushFile(HANDLE file, const wchar_t* path)
{
    if (const DWORD refused = Enter(MachineOperation::WriteFile, JoinedText({path, " (to the disk)"})))
        return refused;
    return ErrorOf(::FlushFileBuffers(file));
}

DWORD CMachineSeam::DeleteFileAtRestart(const wchar_t* path)
{
    if (const DWORD refused = Enter(MachineOperation::DeleteFile, JoinedText({path, " (at the next restart)"})))
        return refused;
    return ErrorOf(::MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
}

DWORD CMachineSeam::CreateKey(HKEY root, const wchar_t* path, HKEY& key)
{
    key = nullptr;
    if (const DWORD refused = Enter(MachineOperation::CreateKey, KeyName(root, path)))
        return refused;
    return static_cast<DWORD>(
        ::RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                          nullptr));
}

DWORD CMachineSeam::SetValue(HKEY key, const wchar_t* keyPath, const wchar_t* name, DWORD type, const BYTE* data,
                             DWORD bytes)
{
    if (const DWORD refused = Enter(MachineOperation::WriteValue, JoinedText({keyPath, " value ", name})))
        return refused;
    return static_cast<DWORD>(::RegSetValueExW(key, name, 0, type, data, bytes));
}

DWORD CMachineSeam::DeleteValue(HKEY key, const wchar_t* keyPath, const wchar_t* name)
{
    if (const DWORD refused = Enter(MachineOperation::DeleteValue, JoinedText({keyPath, " value ", name})))
        return refused;
    return static_cast<DWORD>(::RegDeleteValueW(key, name));
}

namespace {

// A key name has at most 255 characters.
constexpr DWORD kKeyNameCapacity = 256;

LSTATUS DeleteTree(HKEY parent, const wchar_t* name)
{
    win::RegistryKey key;
    const LSTATUS opened =
        ::RegOpenKeyExW(parent, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE, key.Receive());
    if (opened != ERROR_SUCCESS)
        return opened;
    // The first key below is deleted until none is left; a key that cannot
    // go ends the deletion, so this never loops on it.
    for (;;) {
        wchar_t child[kKeyNameCapacity];
        DWORD length = kKeyNameCapacity;
        const LSTATUS found = ::RegEnumKeyExW(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS)
            break;
        if (found != ERROR_SUCCESS)
            return found;
        const LSTATUS removed = DeleteTree(key.Get(), child);
        if (removed != ERROR_SUCCESS)
            return removed;
    }
    key.Reset();
    return ::RegDeleteKeyW(parent, name);
}

}  // namespace

DWORD CMachineSeam::DeleteKeyTree(HKEY root, const wchar_t* path)
{
    if (const DWORD refused = Enter(MachineOperation::DeleteKey, KeyName(root, path)))
        return refused;
    return static_cast<DWORD>(DeleteTree(root, path));
}

DWORD CMachineSeam::AdmitLinkSave(const wchar_t* linkPath)
{
    return Enter(MachineOperation::SaveLink, linkPath);
}

DWORD CMachineSeam::StartProgram(const wchar_t* commandLine, DWORD creationFlags, HANDLE& process)
{
    return Start(nullptr, commandLine, creationFlags, SW_SHOW, nullptr, process);
}

DWORD CMachineSeam::StartHiddenProgram(const wchar_t* program, const wchar_t* commandLine, const wchar_t* folder,
                                       HANDLE& process)
{
    return Start(program, commandLine, CREATE_NO_WINDOW, SW_HIDE, folder, process);
}

DWORD CMachineSeam::Start(const wchar_t* program, const wchar_t* commandLine, DWORD creationFlags, WORD show,
                          const wchar_t* folder, HANDLE& process)
{
    process = nullptr;
    if (const DWORD refused = Enter(MachineOperation::StartProgram, commandLine))
        return refused;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    PROCESS_INFORMATION started = {};
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring writable(commandLine);
    if (!::CreateProcessW(program, &writable[0], nullptr, nullptr, FALSE, creationFlags, nullptr, folder, &startup,
                          &started))
        return ::GetLastError();
    // Only the process is kept: the handle of its first thread goes at once.
    const win::KernelObject thread(started.hThread);
    process = started.hProcess;
    return ERROR_SUCCESS;
}
