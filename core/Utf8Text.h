#pragma once
#include <string>

// Text files of the setup's own (the journal, the install record) are UTF-8.

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);

// The whole file's bytes; false when it cannot be opened or read, or is
// larger than largest bytes.
bool ReadFileBytes(const wchar_t* path, size_t largest, std::string& bytes);

// The lines of a text, without their CR LF or LF ends.
std::wstring NextLine(const std::wstring& text, size_t& position);
