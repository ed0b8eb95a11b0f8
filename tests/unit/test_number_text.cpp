// Numbers and times as the log and its file names show them, made without
// the C runtime's formatted printing.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>

#include "core/NumberText.h"

// The cases cover zero, one digit, the first two-digit value, negatives and both ends of long
// long. LLONG_MIN is included because negating it overflows long long, so its 19 digits show that
// the sign is handled without negating first.
TEST(DecimalText, DigitsOfEveryMagnitudeAndSign)
{
    struct Case {
        long long value;
        const wchar_t* expected;
    } cases[] = {
        {0, L"0"},
        {7, L"7"},
        {10, L"10"},
        {1603, L"1603"},
        {-1, L"-1"},
        {-2147024891, L"-2147024891"},
        {4294967295LL, L"4294967295"},
        {LLONG_MAX, L"9223372036854775807"},
        {LLONG_MIN, L"-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.expected), DecimalText(c.value)) << c.value;
}

// The leading "x" shows that digits are appended after existing text. minimumDigits is only a
// lower bound: 12345 at width 2 keeps all five digits, and width 0 on ULLONG_MAX gives all twenty.
TEST(AppendZeroPadded, PadsToTheWidthAndKeepsEveryDigitBeyondIt)
{
    struct Case {
        unsigned long long value;
        size_t minimumDigits;
        const wchar_t* expected;
    } cases[] = {
        {0, 1, L"x0"},
        {0, 3, L"x000"},
        {7, 2, L"x07"},
        {42, 3, L"x042"},
        {2026, 4, L"x2026"},
        {12345, 2, L"x12345"},
        {ULLONG_MAX, 0, L"x18446744073709551615"},
    };
    for (const Case& c : cases) {
        std::wstring text = L"x";
        AppendZeroPadded(text, c.value, c.minimumDigits);
        EXPECT_EQ(std::wstring(c.expected), text) << c.value;
    }
}

TEST(DateTimeText, DateThenTimeWithTheGivenSeparator)
{
    // The SYSTEMTIME fields are year, month, day of week, day, hour, minute, second and
    // milliseconds. The day of week and milliseconds (5 and 6 here) never appear in the text. The
    // separator changes only the time part, the date keeps its hyphens, and one-digit fields are
    // padded to two.
    const SYSTEMTIME morning = {2026, 1, 5, 2, 3, 4, 5, 6};
    const SYSTEMTIME lastSecond = {9999, 12, 5, 31, 23, 59, 59, 999};
    EXPECT_EQ(L"2026-01-02 03:04:05", DateTimeText(morning, L':'));
    EXPECT_EQ(L"2026-01-02 03-04-05", DateTimeText(morning, L'-'));
    EXPECT_EQ(L"9999-12-31 23:59:59", DateTimeText(lastSecond, L':'));
}
