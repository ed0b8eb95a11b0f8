#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A settings file of sections and keys ("[Section]", "Key=Value"), read whole
// with one open and looked up afterwards the way the system's profile
// functions look values up: names compared without regard to case, only the
// first section of a name searched and the first key of a name in it counted,
// blanks around names and values dropped, one pair of matching quotes around
// a value taken off. The text is UTF-16 or UTF-8 after its byte-order mark,
// otherwise in the ANSI code page.
class CIniFile {
public:
    // Reads the file. False, holding no key, when it cannot be read: a
    // missing file reads as one without any key.
    bool Load(const wchar_t* path);

    // The value of the key, or defaultValue when the section or the key is
    // missing (a line without "=" gives no value either).
    std::wstring Text(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const;

    // The value read as a decimal number after optional blanks and a sign,
    // up to the first other character; defaultValue when it is missing or empty.
    int Number(const wchar_t* section, const wchar_t* key, int defaultValue) const;

private:
    struct Entry {
        size_t section;  // index into m_sections
        std::wstring key;
        std::wstring value;
        bool bHasValue;
    };

    void Parse(const std::wstring& text);
    const Entry* Find(const wchar_t* section, const wchar_t* key) const;

    // Section names as written between the brackets; the first is the
    // nameless part before any section line.
    std::vector<std::wstring> m_sections;
    std::vector<Entry> m_entries;
};
