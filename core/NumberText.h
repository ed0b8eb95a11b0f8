#pragma once
#include <windows.h>

#include <string>

// Numbers as the log and the file names show them, in decimal digits. Made
// here rather than with the C runtime's formatted printing (std::to_wstring,
// swprintf), whose engine of conversions, floating point and locales would
// be most of the program's own code in size, for a handful of integers.

// "-12", "0", "4294967295": the decimal digits of value, a minus sign before
// a negative one.
std::wstring DecimalText(long long value);

// Appends value in decimal digits, with zeros before it up to minimumDigits
// ("2026", "07", "042"); a value with more digits keeps them all.
void AppendZeroPadded(std::wstring& text, unsigned long long value, size_t minimumDigits);

// "2026-12-06 19:08:06" of a local time: the date, a space, then hours,
// minutes and seconds joined by timeSeparator (':' in the log's lines, '-'
// in file names, where ':' may not stand).
std::wstring DateTimeText(const SYSTEMTIME& time, wchar_t timeSeparator);
