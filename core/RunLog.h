#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

#include "core/TextPart.h"
#include "win/OwnedHandle.h"

// The log of one run: lines telling what the run did and met, for whoever
// looks into a run afterwards (often an administrator with nothing but an
// exit code). Every line starts with the local time. Until a file has been
// opened for it a line goes nowhere, so every part of the program may write
// to it from the start, and a log that cannot be written never changes what
// the run does. Lines may come from the wizard's thread and the worker's at
// once: each is appended by one write of its own.
class CRunLog {
public:
    CRunLog() = default;
    CRunLog(const CRunLog&) = delete;
    CRunLog& operator=(const CRunLog&) = delete;

    // Appends the lines from now on to the file at path, made when missing;
    // false, and nothing written, when it cannot be opened.
    bool OpenAppending(const wchar_t* path);

    // The lines from now on go to a file made new at path; false when a file
    // of that name exists already or it cannot be made.
    bool OpenNew(const wchar_t* path);

    // The file the lines go to; empty while none is open.
    const std::wstring& Path() const { return m_path; }

    // Appends one line, the parts joined in order and ended by CR LF, in UTF-8.
    void Line(std::initializer_list<CTextPart> parts);

    // One step of the run and its result: "{step}: done" when error is
    // ERROR_SUCCESS, otherwise "{step}: failed, error {code}: {system message}".
    void Result(std::initializer_list<CTextPart> step, DWORD error);

    // "error {code}: {system message}" of a Win32 error code.
    static std::wstring ErrorText(DWORD error);

    // "yyyy-mm-dd hh:mm:ss.mmm", the stamp that starts every line.
    static std::wstring TimeStamp(const SYSTEMTIME& time);

private:
    bool Open(const wchar_t* path, DWORD disposition);
    // Appends the time, the parts and the ending as one line.
    void Write(std::initializer_list<CTextPart> parts, const CTextPart& ending);

    win::File m_file;
    std::wstring m_path;
};
