#pragma once
#include <cstddef>

// The fixed tables of installed files, read in row order by both the install
// and the uninstall procedure. A row points at its text, which takes only the
// room of its own characters.

// The language resource libraries; the install copies the first four.
constexpr size_t kLanguageLibraryCount = 13;
constexpr size_t kInstalledLanguageLibraryCount = 4;
extern const wchar_t* const LanguageLibraryTable[kLanguageLibraryCount];

// The managed application's images: the file names, in ASCII, in the folder
// kImagesFolder.
inline constexpr wchar_t kImagesFolder[] = L"Images\\";
constexpr size_t kImageFileCount = 104;
extern const char* const ImageFileTable[kImageFileCount];
