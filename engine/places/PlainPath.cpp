#include "engine/places/PlainPath.h"

#include "core/PathText.h"

namespace {

// A name Windows takes for a device whatever its extension (NUL.txt is NUL).
bool IsDeviceName(const std::wstring& part)
{
    const std::wstring stem = part.substr(0, part.find(L'.'));
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (EqualsIgnoringAsciiCase(stem.c_str(), device))
            return true;
    }
    return stem.size() == 4 && (StartsWithIgnoringAsciiCase(stem.c_str(), L"COM") ||
                                StartsWithIgnoringAsciiCase(stem.c_str(), L"LPT")) &&
           stem[3] >= L'0' && stem[3] <= L'9';
}

// A part that names a file only through another spelling or not at all: a
// final dot or blank (which Windows drops), a short 8.3 alias ("UNINST~1"),
// a wildcard or a device.
bool IsPlainPart(const std::wstring& part)
{
    if (part.empty() || part == L"." || part == L".." || part.back() == L'.' || part.back() == L' ')
        return false;
    if (part.find_first_of(L"*?<>|\"") != std::wstring::npos)
        return false;
    const size_t tilde = part.find(L'~');
    if (tilde != std::wstring::npos && tilde + 1 < part.size() && part[tilde + 1] >= L'0' && part[tilde + 1] <= L'9')
        return false;
    return !IsDeviceName(part);
}

}  // namespace

bool IsPlainRelativePath(const std::wstring& relativePath)
{
    // No drive, no stream (":"), no network or rooted path, no control characters.
    if (relativePath.empty() || relativePath[0] == L'\\' || relativePath.find(L':') != std::wstring::npos ||
        relativePath.find(L'/') != std::wstring::npos)
        return false;
    for (wchar_t c : relativePath) {
        if (c < L' ')
            return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = relativePath.find(L'\\', start);
        if (!IsPlainPart(relativePath.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start)))
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}
