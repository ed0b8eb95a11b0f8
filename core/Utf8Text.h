#pragma once
#include <windows.h>

#include <string>

// Text files of the setup's own (the journal, the install record) are UTF-8.

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);

// The whole file's bytes; false when it cannot be opened or read, or is
// larger than largest bytes. shareMode: what others may do with the file
// while it is read (FILE_SHARE_READ, and FILE_SHARE_WRITE for a file another
// program may hold open for writing, as an editor does setup.ini).
bool ReadFileBytes(const wchar_t* path, size_t largest, std::string& bytes, DWORD shareMode = FILE_SHARE_READ);

// The lines of a text, without their CR LF or LF ends.
std::wstring NextLine(const std::wstring& text, size_t& position);
