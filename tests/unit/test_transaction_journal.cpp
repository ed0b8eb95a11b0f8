// The journal a transaction writes ahead of its steps, read back as the next
// run reads a killed run's journal; and which names an install record may
// use for places below the install folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/InstallRecord.h"
#include "engine/TransactionJournal.h"

namespace {

using Step = CMachineTransaction::Step;

std::wstring TempPath(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name + std::to_wstring(::GetCurrentProcessId());
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace

TEST(TransactionJournal, StepsComeBackAsWrittenAndACutLineIsLeftOut)
{
    Step folder(Step::Kind::Folder, L"C:\\Program Files\\Caf\u00e9");
    Step file(Step::Kind::File, L"C:\\Program Files\\Caf\u00e9\\a b.exe");
    file.bHadPrevious = true;
    Step absent(Step::Kind::Value, L"SOFTWARE\\X\\Run", L"Quorvel HW RAID Manager");
    Step earlier(Step::Kind::Value, L"SOFTWARE\\X\\Uninstall\\ZTA470", L"EstimatedSize");
    earlier.bHadPrevious = true;
    earlier.type = REG_DWORD;
    earlier.data = {0x01, 0x00, 0xab, 0xff};
    Step made(Step::Kind::KeyMade, L"SOFTWARE\\X\\Uninstall\\ZTA470");
    Step down(Step::Kind::ServiceDown, L"C:\\Program Files\\ZTA470");

    const std::string written = JournalHeader(L"install") + JournalLine(folder) + JournalLine(file) +
                                JournalLine(absent) + JournalLine(earlier) + JournalLine(made) + JournalLine(down);
    const std::wstring path = TempPath(L"journal-");
    // A line cut short by a killed run has no line end.
    WriteBytes(path, written + JournalLine(file).substr(0, 10));
    JournalContents contents;
    ASSERT_TRUE(ReadJournal(path.c_str(), contents));
    EXPECT_FALSE(contents.bCommitted);
    ASSERT_EQ(6u, contents.steps.size());
    EXPECT_EQ(folder.path, contents.steps[0].path);
    EXPECT_TRUE(contents.steps[1].bHadPrevious);
    EXPECT_EQ(file.path, contents.steps[1].path);
    EXPECT_FALSE(contents.steps[2].bHadPrevious);
    EXPECT_EQ(absent.name, contents.steps[2].name);
    EXPECT_EQ(earlier.data, contents.steps[3].data);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), contents.steps[3].type);
    EXPECT_TRUE(contents.steps[4].kind == Step::Kind::KeyMade);
    EXPECT_TRUE(contents.steps[5].kind == Step::Kind::ServiceDown);

    WriteBytes(path, written + JournalCommitLine());
    JournalContents committed;
    ASSERT_TRUE(ReadJournal(path.c_str(), committed));
    EXPECT_TRUE(committed.bCommitted);

    WriteBytes(path, "no journal\r\n");
    JournalContents other;
    EXPECT_FALSE(ReadJournal(path.c_str(), other));
    ::DeleteFileW(path.c_str());
}

TEST(TransactionJournal, OneEndedBeforeItsFirstLineWasWholeHoldsNoStep)
{
    const std::wstring path = TempPath(L"journal-cut-");
    const std::string header = JournalHeader(L"install");
    for (const std::string& bytes : {std::string(), header.substr(0, 5)}) {
        WriteBytes(path, bytes);
        JournalContents contents;
        EXPECT_TRUE(ReadJournal(path.c_str(), contents)) << bytes;
        EXPECT_TRUE(contents.steps.empty()) << bytes;
        EXPECT_FALSE(contents.bCommitted) << bytes;
    }
    ::DeleteFileW(path.c_str());
}

TEST(InstallRecord, OnlyPlainPlacesBelowTheInstallFolder)
{
    for (const wchar_t* plain : {L"mingwm10.dll", L"Images\\busy.gif", L"Uninstall\\install-record.txt"})
        EXPECT_TRUE(IsPlainRelativePath(plain)) << plain;
    for (const wchar_t* other : {L"", L"..\\Windows\\notepad.exe", L"Images\\..\\..\\x", L"C:\\Windows\\x",
                                 L"\\Windows", L"Images\\\\x", L"a/b", L".\\x",
                                 // other spellings of the installation's own files
                                 L"setup.ini.", L"Images \\busy.gif", L"UNINST~1\\setup.ini", L"Images\\*.gif",
                                 L"Images\\busy?.gif", L"NUL", L"Images\\com1.txt", L"setup.ini:stream",
                                 L"\\\\127.0.0.1\\c$\\x", L"a\tb"})
        EXPECT_FALSE(IsPlainRelativePath(other)) << other;
}
