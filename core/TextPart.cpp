#include "core/TextPart.h"

#include <windows.h>

#include <cstring>

int CTextPart::WideLength() const
{
    return m_length < 0 ? static_cast<int>(::wcslen(m_wide)) : m_length;
}

void CTextPart::AppendUtf8To(std::string& utf8) const
{
    if (m_ascii) {
        utf8 += m_ascii;
        return;
    }
    const int length = WideLength();
    if (length == 0)
        return;
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, m_wide, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    const size_t before = utf8.size();
    utf8.resize(before + static_cast<size_t>(bytes));
    ::WideCharToMultiByte(CP_UTF8, 0, m_wide, length, &utf8[before], bytes, nullptr, nullptr);
}

void CTextPart::AppendTo(std::wstring& text) const
{
    if (m_ascii) {
        // ASCII widens character by character.
        text.append(m_ascii, m_ascii + std::strlen(m_ascii));
        return;
    }
    text.append(m_wide, static_cast<size_t>(WideLength()));
}
