#pragma once
#include <windows.h>

#include <string>

#include "core/RunLog.h"

// Every change the install and the uninstall make to the machine goes through
// one object of this class: folders made and removed, files written, moved
// and deleted, registry keys and values written and deleted, links saved and
// helper programs started. Each call is one numbered operation. The shipped
// program runs them as they are; a test build hands the seam a fault plan
// that may make any one operation fail with a Win32 error, or end the process
// there, so that a test can prove what a failure at each step leaves behind.

enum class MachineOperation {
    MakeFolder,
    RemoveFolder,
    WriteFile,
    CopyFile,
    MoveFile,
    DeleteFile,
    WriteValue,
    DeleteValue,
    CreateKey,
    DeleteKey,
    SaveLink,
    StartProgram,
};

// The name of an operation in the log ("move file").
const wchar_t* MachineOperationName(MachineOperation operation);

// What a test build does before each operation; absent in the shipped program.
class IOperationFaults {
public:
    virtual ~IOperationFaults() = default;
    // Called with the operation's number (from 1), its kind and what it
    // changes, before it is carried out. ERROR_SUCCESS lets it go ahead;
    // another code makes it fail with that error, untouched.
    virtual DWORD BeforeOperation(unsigned number, MachineOperation operation, const std::wstring& target) = 0;
};

class CMachineSeam {
public:
    // faults: null in the shipped program.
    CMachineSeam(CRunLog& log, IOperationFaults* faults) : m_log(log), m_pFaults(faults) {}
    CMachineSeam(const CMachineSeam&) = delete;
    CMachineSeam& operator=(const CMachineSeam&) = delete;

    // Each returns ERROR_SUCCESS or the Win32 error of the call that failed;
    // none writes to the log (their callers say what the step was).
    // security: the new folder's permissions, or null for those it inherits.
    DWORD MakeFolder(const wchar_t* path, SECURITY_ATTRIBUTES* security = nullptr);
    DWORD RemoveFolder(const wchar_t* path);
    // Makes a new file at path (none may be there: one that exists, whoever
    // made it, is never written to) holding the bytes; a file cut short by a
    // failed write is deleted again.
    DWORD WriteNewFile(const wchar_t* path, const std::string& bytes);
    // Copies source to a new file at target (none may be there).
    DWORD CopyNewFile(const wchar_t* source, const wchar_t* target);
    // Renames on one volume; an existing target is replaced only when asked,
    // whatever its attributes.
    DWORD MoveFile(const wchar_t* source, const wchar_t* target, bool replace);
    // Deletes a file whatever its attributes (read-only, hidden, system).
    DWORD DeleteFile(const wchar_t* path);
    // Appends bytes to an open file (the journal); with flush, they are on
    // the disk when it returns.
    DWORD AppendToFile(HANDLE file, const wchar_t* path, const std::string& bytes, bool flush);
    // Puts what was appended to an open file on the disk.
    DWORD FlushFile(HANDLE file, const wchar_t* path);
    // Has the system delete a file that is in use at the next restart.
    DWORD DeleteFileAtRestart(const wchar_t* path);
    // Opens a file for appending, made when missing (the journal).
    DWORD OpenForAppending(const wchar_t* path, HANDLE& file);

    // Registry keys below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, named by
    // root and path for the log of a test build.
    DWORD CreateKey(HKEY root, const wchar_t* path, HKEY& key);
    DWORD SetValue(HKEY key, const wchar_t* keyPath, const wchar_t* name, DWORD type, const BYTE* data,
                   DWORD bytes);
    DWORD DeleteValue(HKEY key, const wchar_t* keyPath, const wchar_t* name);
    DWORD DeleteKeyTree(HKEY root, const wchar_t* path);

    // A link's save, which the shell-link object does itself: the seam
    // decides whether it may happen; the caller then saves.
    DWORD AdmitLinkSave(const wchar_t* linkPath);

    // Starts a command line as a new process; its handle in process.
    DWORD StartProgram(const wchar_t* commandLine, DWORD creationFlags, HANDLE& process);
    // Starts a program file by its full path, hidden and without a console
    // window, in a working folder of its own; its handle in process.
    DWORD StartHiddenProgram(const wchar_t* program, const wchar_t* commandLine, const wchar_t* folder,
                             HANDLE& process);

    // How many operations were asked for so far.
    unsigned OperationCount() const { return m_nOperations; }

private:
    // Numbers the operation, tells a test build about it and returns the
    // error the test build chose (ERROR_SUCCESS in the shipped program).
    DWORD Enter(MachineOperation operation, const std::wstring& target);
    DWORD Start(const wchar_t* program, const wchar_t* commandLine, DWORD creationFlags, WORD show,
                const wchar_t* folder, HANDLE& process);

    CRunLog& m_log;
    IOperationFaults* m_pFaults;
    unsigned m_nOperations = 0;
};
