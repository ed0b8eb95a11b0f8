#pragma once
#include <initializer_list>
#include <string>

// One piece of a composed text (a log line, a warning): a fixed text of the
// program, in ASCII, which costs the program half the bytes of the same text
// in UTF-16; or text the run met (a path, a name, a number), in UTF-16, whole
// or up to its terminating zero. A part only points at its text, which must
// outlive the composing: a temporary string of the same statement does.
class CTextPart
{
public:
    CTextPart(const char* ascii) : m_text(ascii), m_length(kAscii) {}
    CTextPart(const wchar_t* text) : m_text(text), m_length(kWideUpToZero) {}
    CTextPart(const std::wstring& text) : m_text(text.data()), m_length(static_cast<int>(text.size())) {}

    // Appends the part to utf8, in UTF-8.
    void AppendUtf8To(std::string& utf8) const;
    // Appends the part to text, in UTF-16.
    void AppendTo(std::wstring& text) const;

private:
    // Two words a part, since every part is made where a text is composed:
    // the text and its length in UTF-16 units, or what kind of zero-ended
    // text it is.
    static constexpr int kAscii = -1;
    static constexpr int kWideUpToZero = -2;

    const char* Ascii() const { return static_cast<const char*>(m_text); }
    const wchar_t* Wide() const { return static_cast<const wchar_t*>(m_text); }
    int WideLength() const;

    const void* m_text;
    int m_length;
};

// The parts joined in order, in UTF-16.
std::wstring JoinedText(std::initializer_list<CTextPart> parts);
