#pragma once
#include <windows.h>

#include <string>

#include "win/OwnedHandle.h"

// The log of one run: lines telling what the run did and met, for whoever
// looks into a run afterwards. Until a file has been opened for it a line
// goes nowhere, so every part of the program may write to it from the start.
// Lines may come from the wizard's thread and the worker's at once: each is
// appended by one write of its own.
class CRunLog {
public:
    CRunLog() = default;
    CRunLog(const CRunLog&) = delete;
    CRunLog& operator=(const CRunLog&) = delete;

    // Appends the lines from now on to the file at path (made when missing);
    // false, and nothing written, when it cannot be opened.
    bool Open(const wchar_t* path);

    // Appends one line, ended by CR LF, in UTF-8.
    void Line(const std::wstring& text);

private:
    win::File m_file;
};
