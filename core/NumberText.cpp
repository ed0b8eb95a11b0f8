#include "core/NumberText.h"

void AppendZeroPadded(std::wstring& text, unsigned long long value, size_t minimumDigits)
{
    // 20 digits hold the largest 64-bit value.
    wchar_t digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t padding = count; padding < minimumDigits; ++padding)
        text += L'0';
    while (count > 0)
        text += digits[--count];
}

std::wstring DecimalText(long long value)
{
    std::wstring text;
    // The magnitude is taken unsigned, so that the smallest value, which has
    // no positive counterpart of its own type, comes out right too.
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        text += L'-';
        magnitude = 0 - magnitude;
    }
    AppendZeroPadded(text, magnitude, 1);
    return text;
}

std::wstring DateTimeText(const SYSTEMTIME& time, wchar_t timeSeparator)
{
    std::wstring text;
    AppendZeroPadded(text, time.wYear, 4);
    text += L'-';
    AppendZeroPadded(text, time.wMonth, 2);
    text += L'-';
    AppendZeroPadded(text, time.wDay, 2);
    text += L' ';
    AppendZeroPadded(text, time.wHour, 2);
    text += timeSeparator;
    AppendZeroPadded(text, time.wMinute, 2);
    text += timeSeparator;
    AppendZeroPadded(text, time.wSecond, 2);
    return text;
}
