#pragma once
#include <string>

// One piece of a composed text (a log line, a warning): a fixed text of the
// program, in ASCII, which costs the program half the bytes of the same text
// in UTF-16; or text the run met (a path, a name, a number), in UTF-16, whole
// or up to its terminating zero. A part only points at its text, which must
// outlive the composing: a temporary string of the same statement does.
class CTextPart {
public:
    CTextPart(const char* ascii) : m_ascii(ascii) {}
    CTextPart(const wchar_t* text) : m_wide(text), m_length(-1) {}
    CTextPart(const std::wstring& text) : m_wide(text.data()), m_length(static_cast<int>(text.size())) {}

    // Appends the part to utf8, in UTF-8.
    void AppendUtf8To(std::string& utf8) const;
    // Appends the part to text, in UTF-16.
    void AppendTo(std::wstring& text) const;

private:
    int WideLength() const;

    const char* m_ascii = nullptr;
    const wchar_t* m_wide = nullptr;
    int m_length = 0;
};
