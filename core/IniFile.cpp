#include "core/IniFile.h"

#include <cwchar>
#include <cwctype>

#include "core/Utf8Text.h"

namespace {

// A setup.ini is a few hundred bytes; a file far beyond that is no settings file.
constexpr size_t kLargestFile = 1024 * 1024;

// Blanks as the profile functions see them, the end-of-file mark included.
bool IsBlank(wchar_t c)
{
    return std::iswspace(c) != 0 || c == L'\x1a';
}

std::wstring Trimmed(const wchar_t* begin, const wchar_t* end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    return std::wstring(begin, end);
}

bool EqualsIgnoringCase(const std::wstring& left, const std::wstring& right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::towupper(left[i]) != std::towupper(right[i]))
            return false;
    }
    return true;
}

std::wstring Decoded(const std::string& bytes)
{
    const auto starts = [&bytes](const char* mark, size_t length) {
        return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
    };
    std::wstring text;
    if (starts("\xff\xfe", 2) || starts("\xfe\xff", 2)) {
        const bool bigEndian = bytes[0] == '\xfe';
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            text += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        }
        return text;
    }
    UINT codePage = CP_ACP;
    size_t start = 0;
    if (starts("\xef\xbb\xbf", 3)) {
        codePage = CP_UTF8;
        start = 3;
    }
    const int length = static_cast<int>(bytes.size() - start);
    const int wideLength = ::MultiByteToWideChar(codePage, 0, bytes.data() + start, length, nullptr, 0);
    if (wideLength <= 0)
        return text;
    text.assign(static_cast<size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data() + start, length, &text[0], wideLength);
    return text;
}

// A value in one pair of matching quotes loses them.
std::wstring Unquoted(const std::wstring& value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

bool CIniFile::Load(const wchar_t* path)
{
    m_sections.clear();
    m_entries.clear();
    std::string bytes;
    if (!ReadFileBytes(path, kLargestFile, bytes, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return false;
    Parse(Decoded(bytes));
    return true;
}

void CIniFile::Parse(const std::wstring& text)
{
    m_sections.assign(1, std::wstring());
    size_t position = 0;
    while (position < text.size()) {
        const size_t lineEnd = text.find_first_of(L"\r\n", position);
        const size_t end = lineEnd == std::wstring::npos ? text.size() : lineEnd;
        const std::wstring line = Trimmed(text.data() + position, text.data() + end);
        position = end + 1;
        if (line.empty())
            continue;
        const size_t closing = line.rfind(L']');
        if (line[0] == L'[' && closing != std::wstring::npos) {
            // The name between the brackets is kept as written.
            m_sections.push_back(line.substr(1, closing - 1));
            continue;
        }
        Entry entry = {m_sections.size() - 1, line, std::wstring(), false};
        const size_t equals = line.find(L'=');
        if (equals != std::wstring::npos) {
            entry.key = Trimmed(line.data(), line.data() + equals);
            entry.value = Trimmed(line.data() + equals + 1, line.data() + line.size());
            entry.bHasValue = true;
        }
        m_entries.push_back(entry);
    }
}

const CIniFile::Entry* CIniFile::Find(const wchar_t* section, const wchar_t* key) const
{
    const std::wstring sectionName = Trimmed(section, section + std::wcslen(section));
    const std::wstring keyName = Trimmed(key, key + std::wcslen(key));
    for (size_t index = 0; index < m_sections.size(); ++index) {
        if (!EqualsIgnoringCase(m_sections[index], sectionName))
            continue;
        for (const Entry& entry : m_entries) {
            if (entry.section == index && EqualsIgnoringCase(entry.key, keyName))
                return &entry;
        }
        return nullptr;  // a later section of the same name is not searched
    }
    return nullptr;
}

std::wstring CIniFile::Text(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const
{
    const Entry* entry = Find(section, key);
    if (entry == nullptr || !entry->bHasValue)
        return defaultValue;
    return Unquoted(entry->value);
}

int CIniFile::Number(const wchar_t* section, const wchar_t* key, int defaultValue) const
{
    const std::wstring text = Text(section, key, L"");
    if (text.empty())
        return defaultValue;
    size_t position = 0;
    while (position < text.size() && text[position] <= L' ')
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == L'+' || text[position] == L'-'))
        negative = text[position++] == L'-';
    unsigned int value = 0;
    for (; position < text.size() && text[position] >= L'0' && text[position] <= L'9'; ++position)
        value = value * 10 + static_cast<unsigned int>(text[position] - L'0');  // wraps as the system's does
    return static_cast<int>(negative ? 0u - value : value);
}
