// The fixed tables of installed files: the shape the managed application and
// the uninstall rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <set>
#include <string>

#include "engine/places/FileTables.h"

namespace {

// Everything from the last dot on: "logo.png" gives ".png".
std::wstring Extension(const std::wstring& name)
{
    return name.substr(name.rfind(L'.'));
}

// Everything before the last dot: "btn_ok_click.bmp" gives "btn_ok_click"; a name without a dot
// comes back whole.
std::wstring Stem(const std::wstring& name)
{
    return name.substr(0, name.rfind(L'.'));
}

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    // The size check comes first because the subtraction is unsigned.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(FileTables, LanguageLibrariesWithTheInstalledFourFirst)
{
    const wchar_t* installed[] = {L"setupENU.dll", L"setupCHT.dll", L"setupCHS.dll", L"setupJPN.dll"};
    ASSERT_EQ(4u, kInstalledLanguageLibraryCount);
    for (size_t row = 0; row < kInstalledLanguageLibraryCount; ++row)
        EXPECT_STREQ(installed[row], LanguageLibraryTable[row]);
    std::set<std::wstring> names;
    for (const auto& row : LanguageLibraryTable) {
        ASSERT_NE(nullptr, row) << "missing row " << names.size();
        // Twelve is "setup", a three-letter code and ".dll", as in setupENU.dll.
        EXPECT_EQ(12u, std::wcslen(row)) << row;
        names.insert(row);
    }
    // Equal sizes mean that no two rows share a name.
    EXPECT_EQ(kLanguageLibraryCount, names.size());
    EXPECT_STREQ(L"setupPTB.dll", LanguageLibraryTable[kLanguageLibraryCount - 1]);
}

TEST(FileTables, ImageRowsAreDistinctPlainNamesInTheImagesFolder)
{
    EXPECT_STREQ(L"Images\\", kImagesFolder);
    std::set<std::wstring> rows;
    for (const auto& row : ImageFileTable) {
        ASSERT_NE(nullptr, row) << "missing row " << rows.size();
        // The rows are narrow strings, widened one char at a time.
        const std::wstring name(row, row + std::strlen(row));
        ASSERT_FALSE(name.empty()) << "empty row " << rows.size();
        EXPECT_LE((kImagesFolder + name).size(), 33u) << name;
        // No separators, wildcards, reserved characters or blanks.
        EXPECT_EQ(std::wstring::npos, name.find_first_of(L"\\/:*?\"<>| ")) << name;
        rows.insert(name);
    }
    EXPECT_EQ(kImageFileCount, rows.size());
}

TEST(FileTables, ImageFormatsAndCompanions)
{
    std::map<std::wstring, int> byExtension;
    std::set<std::wstring> stems;
    for (const auto& row : ImageFileTable) {
        const std::wstring name(row, row + std::strlen(row));
        ++byExtension[Extension(name)];
        stems.insert(Stem(name));
    }
    // The [] lookups add a key for each of the four extensions, so the size check holds only if no
    // row has another extension; the four counts then sum to 104 rows.
    EXPECT_EQ(83, byExtension[L".bmp"]);
    EXPECT_EQ(17, byExtension[L".png"]);
    EXPECT_EQ(3, byExtension[L".gif"]);
    EXPECT_EQ(1, byExtension[L".ico"]);
    EXPECT_EQ(4u, byExtension.size());

    // Buttons come as whole triples of faces, and no other name ends like one.
    int clicks = 0, normals = 0, rollovers = 0;
    for (const auto& stem : stems) {
        clicks += EndsWith(stem, L"_click");
        rollovers += EndsWith(stem, L"_rollover");
        if (!EndsWith(stem, L"_normal"))
            continue;
        ++normals;
        // Seven is the length of "_normal", so a stem x_normal names button x.
        const std::wstring button = stem.substr(0, stem.size() - 7);
        EXPECT_TRUE(stems.count(button + L"_click")) << button;
        EXPECT_TRUE(stems.count(button + L"_rollover")) << button;
    }
    // Since every normal stem has both companions, 19 of each means that every click and rollover
    // stem belongs to one of those buttons.
    EXPECT_EQ(19, normals);
    EXPECT_EQ(19, clicks);
    EXPECT_EQ(19, rollovers);

    // Every mask and disabled face has the picture it belongs to.
    int masks = 0, grays = 0;
    for (const auto& stem : stems) {
        if (EndsWith(stem, L"_mask")) {
            // "_mask" and "_gray" are both five characters long, so the cut gives the stem of the
            // base picture.
            EXPECT_TRUE(stems.count(stem.substr(0, stem.size() - 5))) << stem;
            ++masks;
        }
        if (EndsWith(stem, L"_gray")) {
            EXPECT_TRUE(stems.count(stem.substr(0, stem.size() - 5))) << stem;
            ++grays;
        }
    }
    EXPECT_EQ(5, masks);
    EXPECT_EQ(2, grays);

    // The logo as an icon and as a picture.
    EXPECT_TRUE(stems.count(L"logo"));
    int logos = 0;
    // Counts exact rows, since the stem set holds "logo" only once for both.
    for (const auto& row : ImageFileTable)
        logos += std::strcmp(row, "logo.ico") == 0 || std::strcmp(row, "logo.png") == 0;
    EXPECT_EQ(2, logos);
}
