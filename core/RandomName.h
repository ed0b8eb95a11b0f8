#pragma once
#include <string>

// Sixteen hexadecimal digits from the system's cryptographic random source:
// a part of a name that no other run or account can know in advance. False
// when the system gives no random bytes.
bool DrawRandomHex(std::wstring& hex);
