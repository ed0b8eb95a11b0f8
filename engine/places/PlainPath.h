#pragma once
#include <string>

// True when relativePath names a place below a folder by its one plain
// spelling: not empty, not absolute, no drive, no stream, no "." or ".."
// part, no part ending in a dot or a blank, no short 8.3 alias, no wildcard,
// no device name.
bool IsPlainRelativePath(const std::wstring& relativePath);
