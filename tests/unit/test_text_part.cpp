// Texts composed of the program's ASCII texts and the UTF-16 text a run
// meets: the same characters in UTF-16 (boxes, paths) and in UTF-8 (the log).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/TextPart.h"

namespace {

std::string Utf8(std::initializer_list<CTextPart> parts)
{
    std::string text;
    for (const CTextPart& part : parts)
        part.AppendUtf8To(text);
    return text;
}

}  // namespace

TEST(TextPart, AsciiAndUtf16PartsJoinInOrder)
{
    const std::wstring folder = L"C:\\Wartung J\u00fcrgen \u5b89\u88dd R&D 100%!^'(x)";
    const wchar_t* file = L"\U0001F4BE.ini";  // a character beyond the basic plane
    EXPECT_EQ(folder + L"\\" + file + L"\": done", JoinedText({folder, "\\", file, "\": done"}));
    EXPECT_EQ("C:\\Wartung J\xc3\xbcrgen \xe5\xae\x89\xe8\xa3\x9d R&D 100%!^'(x)\\\xf0\x9f\x92\xbe.ini\": done",
              Utf8({folder, "\\", file, "\": done"}));
}

TEST(TextPart, AStringKeepsItsWholeLengthAndEmptyPartsAddNothing)
{
    // A std::wstring part is taken by its length, a pointer part up to its zero.
    const std::wstring withZero(L"a\0b", 3);
    EXPECT_EQ(std::wstring(L"[a\0b]", 5), JoinedText({"[", withZero, "]"}));
    EXPECT_EQ(std::string("[a\0b]", 5), Utf8({"[", withZero, "]"}));
    EXPECT_EQ(L"[a]", JoinedText({"[", L"a\0b", "", std::wstring(), L"", "]"}));
    EXPECT_EQ("", Utf8({"", L"", std::wstring()}));
}
