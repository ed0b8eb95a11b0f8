#include "core/RandomName.h"

#include <windows.h>
#include <ntsecapi.h>

namespace {

constexpr size_t kRandomBytes = 8;

}  // namespace

bool DrawRandomHex(std::wstring& hex)
{
    unsigned char bytes[kRandomBytes] = {};
    if (!RtlGenRandom(bytes, sizeof(bytes)))
        return false;
    const wchar_t digits[] = L"0123456789abcdef";
    hex.clear();
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return true;
}
