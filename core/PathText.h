#pragma once
#include <windows.h>

#include <cstddef>
#include <initializer_list>

// Paths and names live in fixed buffers of MAX_PATH wide characters. Every
// composed path goes through ComposeText, which refuses what does not fit: a
// path cut short could name another, existing file or folder.

// Joins the parts into the buffer. On overflow the buffer is left empty and
// the result is false.
bool ComposeText(wchar_t* buffer, size_t capacity, std::initializer_list<const wchar_t*> parts);

template <size_t N>
bool ComposeText(wchar_t (&buffer)[N], std::initializer_list<const wchar_t*> parts)
{
    return ComposeText(buffer, N, parts);
}

// Room for a path made beside one that fits the 259 characters of a plain
// path, with a suffix of a few characters: in its extended-length form.
constexpr size_t kBesidePathCapacity = MAX_PATH + 48;

// Joins a full path (a drive's "C:\..." or a share's "\\server\share\...")
// and a suffix. Where the joined path is longer than the 259 characters of a
// plain path it is given in its extended-length form ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), which the file functions take up to 32767
// characters, so that a name made beside a path that fits never makes it
// fail. The path must be whole (no "." or ".." parts, backslashes only): the
// extended-length form is not made whole by the system. False, and empty,
// when it does not fit the buffer or the path is neither a drive's nor a
// share's.
bool ComposeBeside(wchar_t* buffer, size_t capacity, const wchar_t* path, const wchar_t* suffix);

template <size_t N>
bool ComposeBeside(wchar_t (&buffer)[N], const wchar_t* path, const wchar_t* suffix)
{
    return ComposeBeside(buffer, N, path, suffix);
}

// True when path is in the extended-length form ("\\?\...").
bool IsExtendedLengthPath(const wchar_t* path);

// Copies the path up to and including its last backslash into directory, or
// leaves it empty when the path holds no backslash. Only the backslash counts
// as a separator.
void GetPathDirectory(const wchar_t* path, wchar_t (&directory)[MAX_PATH]);

// Lower-cases the letters A to Z in place and leaves every other character.
void LowerCaseAsciiInPlace(wchar_t* text);

// Compares whole texts, ignoring case for the letters A to Z only.
bool EqualsIgnoringAsciiCase(const wchar_t* left, const wchar_t* right);

// True when text begins with prefix, ignoring case for the letters A to Z only.
bool StartsWithIgnoringAsciiCase(const wchar_t* text, const wchar_t* prefix);
