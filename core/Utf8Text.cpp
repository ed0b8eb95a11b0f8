#include "core/Utf8Text.h"

#include <windows.h>

#include "core/TextPart.h"
#include "win/OwnedHandle.h"

std::string ToUtf8(const std::wstring& text)
{
    std::string encoded;
    CTextPart(text).AppendUtf8To(encoded);
    return encoded;
}

std::wstring FromUtf8(const std::string& bytes)
{
    if (bytes.empty())
        return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
    if (wide <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, &text[0], wide);
    return text;
}

bool ReadFileBytes(const wchar_t* path, size_t largest, std::string& bytes, DWORD shareMode)
{
    bytes.clear();
    win::File file(::CreateFileW(path, GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (file.IsNull() || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart > static_cast<LONGLONG>(largest))
        return false;
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr))
        return false;
    bytes.resize(read);
    return true;
}

std::wstring NextLine(const std::wstring& text, size_t& position)
{
    const size_t end = text.find(L'\n', position);
    const size_t stop = end == std::wstring::npos ? text.size() : end;
    std::wstring line = text.substr(position, stop - position);
    if (!line.empty() && line.back() == L'\r')
        line.pop_back();
    position = end == std::wstring::npos ? text.size() : end + 1;
    return line;
}
