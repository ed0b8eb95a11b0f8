#include "core/PathIdentity.h"

#include <windows.h>

#include <string>

#include "core/KernelFunction.h"

namespace {

using CompareOrdinalFunction = int(WINAPI*)(LPCWSTR, int, LPCWSTR, int, BOOL);

// The long form of an absolute path. Where the path's end does not exist (a
// file already deleted), the part that does is resolved and the rest kept.
std::wstring LongForm(const std::wstring& path)
{
    std::wstring head = path;
    std::wstring tail;
    while (!head.empty()) {
        const DWORD needed = ::GetLongPathNameW(head.c_str(), nullptr, 0);
        if (needed > 0) {
            std::wstring resolved(needed, L'\0');
            const DWORD length = ::GetLongPathNameW(head.c_str(), &resolved[0], needed);
            if (length > 0 && length < needed) {
                resolved.resize(length);
                return resolved + tail;
            }
        }
        const size_t slash = head.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash + 1 == head.size())
            break;
        tail = head.substr(slash) + tail;
        head.resize(slash);
        if (!head.empty() && head.back() == L':')
            head += L'\\';  // a drive root keeps its backslash
    }
    return path;
}

// The path made comparable; empty when it cannot be made absolute.
std::wstring Normalized(const wchar_t* path)
{
    if (path[0] == L'\0')
        return std::wstring();
    const DWORD needed = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    if (needed == 0)
        return std::wstring();
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path, needed, &full[0], nullptr);
    if (length == 0 || length >= needed)
        return std::wstring();
    full.resize(length);
    std::wstring result = LongForm(full);
    while (result.size() > 3 && result.back() == L'\\')
        result.pop_back();
    return result;
}

// Compares as the file system does. Before Windows NT 6.x there is no
// ordinal comparison call; the invariant upper-casing stands in for it.
bool EqualIgnoringCase(const std::wstring& left, const std::wstring& right)
{
    if (left.size() != right.size())
        return false;
    const int length = static_cast<int>(left.size());
    if (length == 0)
        return true;
    const CompareOrdinalFunction compareOrdinal =
        FindKernelFunction<CompareOrdinalFunction>("CompareStringOrdinal");
    if (compareOrdinal != nullptr)
        return compareOrdinal(left.c_str(), length, right.c_str(), length, TRUE) == CSTR_EQUAL;
    std::wstring upperLeft(left);
    std::wstring upperRight(right);
    if (::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, left.c_str(), length, &upperLeft[0], length) != length ||
        ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, right.c_str(), length, &upperRight[0], length) != length)
        return false;
    return upperLeft == upperRight;
}

}  // namespace

bool IsSamePath(const wchar_t* left, const wchar_t* right)
{
    const std::wstring normalLeft = Normalized(left);
    const std::wstring normalRight = Normalized(right);
    return !normalLeft.empty() && !normalRight.empty() && EqualIgnoringCase(normalLeft, normalRight);
}

bool IsPathInFolder(const wchar_t* path, const wchar_t* folder)
{
    const std::wstring normalPath = Normalized(path);
    std::wstring normalFolder = Normalized(folder);
    if (normalPath.empty() || normalFolder.empty())
        return false;
    if (normalFolder.back() != L'\\')
        normalFolder += L'\\';
    return normalPath.size() > normalFolder.size() &&
           EqualIgnoringCase(normalPath.substr(0, normalFolder.size()), normalFolder);
}

bool IsCommandOfProgram(const wchar_t* commandLine, const wchar_t* programPath)
{
    const std::wstring command(commandLine);
    if (!command.empty() && command.front() == L'"') {
        const size_t closing = command.find(L'"', 1);
        return closing != std::wstring::npos && IsSamePath(command.substr(1, closing - 1).c_str(), programPath);
    }
    // Unquoted, the program is the whole line or the line without its last
    // word, the one argument an entry of this setup gives.
    if (IsSamePath(command.c_str(), programPath))
        return true;
    const size_t lastSpace = command.find_last_of(L' ');
    return lastSpace != std::wstring::npos && IsSamePath(command.substr(0, lastSpace).c_str(), programPath);
}
