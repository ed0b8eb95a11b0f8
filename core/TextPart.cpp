#include "core/TextPart.h"

#include <windows.h>

int CTextPart::WideLength() const
{
    return m_length == kWideUpToZero ? static_cast<int>(::wcslen(Wide())) : m_length;
}

void CTextPart::AppendUtf8To(std::string& utf8) const
{
    if (m_length == kAscii) {
        utf8 += Ascii();
        return;
    }
    const int length = WideLength();
    if (length == 0)
        return;
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, Wide(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    const size_t before = utf8.size();
    utf8.resize(before + static_cast<size_t>(bytes));
    ::WideCharToMultiByte(CP_UTF8, 0, Wide(), length, &utf8[before], bytes, nullptr, nullptr);
}

void CTextPart::AppendTo(std::wstring& text) const
{
    if (m_length == kAscii) {
        // ASCII widens character by character.
        for (const char* character = Ascii(); *character != '\0'; ++character)
            text += static_cast<wchar_t>(*character);
        return;
    }
    text.append(Wide(), static_cast<size_t>(WideLength()));
}

std::wstring JoinedText(std::initializer_list<CTextPart> parts)
{
    std::wstring text;
    for (const CTextPart& part : parts)
        part.AppendTo(text);
    return text;
}
