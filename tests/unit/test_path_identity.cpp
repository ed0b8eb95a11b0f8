// Paths compared as Windows compares them, the program a command line starts,
// and the installation an uninstaller belongs to by the folder it runs from.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/PathIdentity.h"
#include "engine/uninstall/UninstallOwnership.h"

namespace {

// A folder with a long name under the temporary folder, removed at the end.
class LongFolder {
public:
    // The name carries the process id, and its spaces and length give GetShortPathNameW a long
    // name to shorten. Nothing is put in the folder, so the destructor's RemoveDirectoryW can
    // remove it.
    LongFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"Path Identity Folder " + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~LongFolder() { ::RemoveDirectoryW(m_path.c_str()); }
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;

    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

}  // namespace

TEST(IsSamePath, IgnoresCaseFinalBackslashDotsAndShortNames)
{
    // Case, a final backslash and "." and ".." segments are ignored. A name that only starts with
    // the same text (ZTA4700) and an empty path do not match.
    EXPECT_TRUE(IsSamePath(L"C:\\Program Files\\ZTA470", L"c:\\PROGRAM FILES\\zta470\\"));
    EXPECT_TRUE(IsSamePath(L"C:\\Program Files\\ZTA470", L"C:\\Program Files\\Other\\..\\.\\ZTA470"));
    EXPECT_FALSE(IsSamePath(L"C:\\Program Files\\ZTA470", L"C:\\Program Files\\ZTA4700"));
    EXPECT_FALSE(IsSamePath(L"C:\\Program Files\\ZTA470", L""));

    LongFolder folder;
    wchar_t shortPath[MAX_PATH] = {};
    // The short form comes from the file system, so the comparison must resolve short names and
    // cannot just compare text.
    ASSERT_GT(::GetShortPathNameW(folder.Path().c_str(), shortPath, MAX_PATH), 0u);
    EXPECT_TRUE(IsSamePath(shortPath, folder.Path().c_str())) << shortPath;
    // A file in it that does not exist (any more) still compares by its folder.
    EXPECT_TRUE(IsSamePath((std::wstring(shortPath) + L"\\gone.exe").c_str(), (folder.Path() + L"\\GONE.exe").c_str()));
}

TEST(IsPathInFolder, OnlyWhatLiesBelowTheFolder)
{
    // A path counts only when it lies strictly below the folder. The folder itself fails, as does
    // a sibling whose name begins with the folder's name, and a path that climbs back out with
    // "..".
    const wchar_t folder[] = L"C:\\Program Files\\ZTA470";
    EXPECT_TRUE(IsPathInFolder(L"C:\\Program Files\\ZTA470\\RIDoreDizor.exe", folder));
    EXPECT_TRUE(IsPathInFolder(L"c:\\program files\\zta470\\Uninstall\\setup.exe", folder));
    EXPECT_FALSE(IsPathInFolder(L"C:\\Program Files\\ZTA470", folder));
    EXPECT_FALSE(IsPathInFolder(L"C:\\Program Files\\ZTA4700\\RIDoreDizor.exe", folder));
    EXPECT_FALSE(IsPathInFolder(L"C:\\Program Files\\ZTA470\\..\\Other\\Other.exe", folder));
}

TEST(IsCommandOfProgram, QuotedOrNotWithItsArgument)
{
    // The program matches whether it is quoted or not, in any case and with or without an argument
    // after it. A quote that is never closed, another program's folder or an empty command give
    // false.
    const wchar_t uninstaller[] = L"C:\\Program Files\\ZTA470\\Uninstall\\setup.exe";
    EXPECT_TRUE(IsCommandOfProgram(L"\"C:\\Program Files\\ZTA470\\Uninstall\\setup.exe\" delpkg", uninstaller));
    EXPECT_TRUE(IsCommandOfProgram(L"C:\\Program Files\\ZTA470\\Uninstall\\setup.exe delpkg", uninstaller));
    EXPECT_TRUE(IsCommandOfProgram(L"\"c:\\program files\\zta470\\uninstall\\SETUP.EXE\"", uninstaller));
    EXPECT_FALSE(IsCommandOfProgram(L"\"C:\\Program Files\\QvOther\\Uninstall\\setup.exe\" delpkg", uninstaller));
    EXPECT_FALSE(IsCommandOfProgram(L"\"C:\\Program Files\\ZTA470\\Uninstall\\setup.exe delpkg", uninstaller));
    EXPECT_FALSE(IsCommandOfProgram(L"", uninstaller));
}

TEST(ComposeOwnInstallDir, IsTheFolderAboveTheUninstallFolder)
{
    // The setup folder must end in a backslash, and its last part must be named Uninstall in any
    // case. The result is the folder above it without a final backslash; a ".exe" inside a folder
    // name, as in "Raid.exe Tools", does not cut it.
    wchar_t installDir[MAX_PATH] = {};
    EXPECT_TRUE(ComposeOwnInstallDir(L"C:\\Program Files\\ZTA470\\Uninstall\\", installDir));
    EXPECT_STREQ(L"C:\\Program Files\\ZTA470", installDir);
    EXPECT_TRUE(ComposeOwnInstallDir(L"D:\\Apps\\Raid.exe Tools\\UNINSTALL\\", installDir));
    EXPECT_STREQ(L"D:\\Apps\\Raid.exe Tools", installDir);

    // Not an Uninstall folder, or one right at a drive's root.
    for (const wchar_t* setupDir : {L"C:\\dist\\", L"C:\\Program Files\\ZTA470\\Uninstall2\\", L"C:\\Uninstall\\",
                                    L"C:\\Program Files\\ZTA470\\Uninstall", L""}) {
        // On refusal the output is emptied, so the path still held from the previous successful
        // call cannot be taken for a result.
        EXPECT_FALSE(ComposeOwnInstallDir(setupDir, installDir)) << setupDir;
        EXPECT_STREQ(L"", installDir);
    }
}
