// The journal a transaction writes ahead of its steps, read back as the next
// run reads a killed run's journal; and which names an install record may
// use for places below the install folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/Utf8Text.h"
#include "engine/places/PlainPath.h"
#include "engine/transaction/MachineTransaction.h"
#include "engine/transaction/TransactionJournal.h"

namespace {

using Step = CMachineTransaction::Step;

std::wstring Text(const std::string& utf8)
{
    return FromUtf8(utf8);
}

}  // namespace

TEST(TransactionJournal, StepsComeBackAsWrittenAndACutLineIsLeftOut)
{
    Step folder(Step::Kind::Folder, L"C:\\Program Files\\Caf\u00e9 100%");
    Step file(Step::Kind::File, L"C:\\Program Files\\Caf\u00e9 100%\\a b.exe");
    file.bHadPrevious = true;
    Step absent(Step::Kind::Value, L"SOFTWARE\\X\\Run", L"Quorvel HW RAID Manager");
    // Names no line may be split by: a TAB, line breaks, the escape itself.
    Step earlier(Step::Kind::Value, L"SOFTWARE\\X\\Uninstall\\ZTA470", L"a\tb\r\nc%25\x01");
    earlier.bHadPrevious = true;
    earlier.type = REG_BINARY;
    earlier.data = {0x01, 0x00, 0xab, 0xff, '\t', '\n'};
    Step empty(Step::Kind::Value, L"SOFTWARE\\X\\Uninstall\\ZTA470\\Sub", L"");
    empty.bHadPrevious = true;
    empty.type = REG_SZ;
    Step made(Step::Kind::KeyMade, L"SOFTWARE\\X\\Uninstall\\ZTA470");
    Step down(Step::Kind::ServiceDown, L"C:\\Program Files\\ZTA470");
    const std::vector<Step> steps = {folder, file, absent, earlier, empty, made, down};

    std::string written = JournalHeader(L"install");
    for (const Step& step : steps)
        written += JournalLine(step);
    // A line cut short by a killed run has no line end.
    JournalContents contents;
    ASSERT_EQ(JournalReading::Read, ParseJournal(Text(written + JournalLine(file).substr(0, 10)), contents))
        << contents.refusal;
    EXPECT_FALSE(contents.bCommitted);
    ASSERT_EQ(steps.size(), contents.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(steps[i].kind == contents.steps[i].kind) << i;
        EXPECT_EQ(steps[i].path, contents.steps[i].path) << i;
        EXPECT_EQ(steps[i].name, contents.steps[i].name) << i;
        EXPECT_EQ(steps[i].bHadPrevious, contents.steps[i].bHadPrevious) << i;
        EXPECT_EQ(steps[i].type, contents.steps[i].type) << i;
        EXPECT_EQ(steps[i].data, contents.steps[i].data) << i;
    }

    JournalContents committed;
    ASSERT_EQ(JournalReading::Read, ParseJournal(Text(written + JournalCommitLine()), committed));
    EXPECT_TRUE(committed.bCommitted);
}

TEST(TransactionJournal, OneEndedBeforeItsFirstLineWasWholeHoldsNoStep)
{
    const std::string header = JournalHeader(L"install");
    for (const std::string& bytes : {std::string(), header.substr(0, 5)}) {
        JournalContents contents;
        EXPECT_EQ(JournalReading::Read, ParseJournal(Text(bytes), contents)) << bytes;
        EXPECT_TRUE(contents.steps.empty()) << bytes;
        EXPECT_FALSE(contents.bCommitted) << bytes;
    }
}

TEST(TransactionJournal, ALineOfNoKnownKindOrFormIsNotUnderstood)
{
    const std::string header = JournalHeader(L"uninstall");
    const std::string good = "file\tC:\\P\\a.exe\t1\r\n";
    // Each is refused wherever it stands among good lines, and with it the
    // whole journal: nothing of it may be acted on.
    for (const char* bad : {"remove-everything\tC:\\\r\n", "file\tC:\\P\\a.exe\r\n", "file\tC:\\P\\a.exe\t2\r\n",
                            "file\tC:\\P\\a.exe\t1\textra\r\n", "folder\t\r\n", "value\tSOFTWARE\\X\tn\t4\tzz\r\n",
                            "value\tSOFTWARE\\X\tn\t4x\t00\r\n", "value\tSOFTWARE\\X\tn%4\tabsent\r\n",
                            "value\tSOFTWARE\\X\tn%41\tabsent\r\n", "value\tSOFTWARE\\X\tn\x01\tabsent\r\n",
                            "key-made\tSOFTWARE\\X\tmore\r\n", "\r\n", "commit\r\ncommit\r\n",
                            "commit\r\nfile\tC:\\P\\b.exe\t0\r\n"}) {
        JournalContents contents;
        EXPECT_EQ(JournalReading::NotUnderstood, ParseJournal(Text(header + good + bad + good), contents)) << bad;
        EXPECT_NE(std::wstring::npos, contents.refusal.find(L"line ")) << bad;
    }
    // The journal of another format: the first release's, without a version.
    for (const char* other : {"setup journal\tinstall\r\n", "setup journal\t3\tinstall\r\n", "no journal\r\n"}) {
        JournalContents contents;
        EXPECT_EQ(JournalReading::NotUnderstood, ParseJournal(Text(std::string(other) + good), contents)) << other;
        EXPECT_TRUE(contents.steps.empty()) << other;
    }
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
