// The run's log: where its file goes, what a line looks like, and that a log
// without a file, or with a file that is taken, changes nothing for the run.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>

#include "core/RunLog.h"
#include "core/RunLogFile.h"
#include "support/ini_folder.h"

namespace {

std::string ReadAll(const std::wstring& path)
{
    FILE* in = _wfopen(path.c_str(), L"rb");
    if (in == nullptr)
        return "<missing>";
    std::string bytes;
    char buffer[512];
    size_t length = 0;
    while ((length = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
        bytes.append(buffer, length);
    std::fclose(in);
    return bytes;
}

const SYSTEMTIME kEvening = {2026, 12, 6, 12, 19, 8, 6, 42};

}  // namespace

TEST(RunLog, StampedUtf8LinesOnlyOnceAFileIsOpen)
{
    IniFolder folder(nullptr);
    const std::wstring path = std::wstring(folder.Dir()) + L"run.log";
    {
        CRunLog log;
        log.Line({"before"});
        ASSERT_TRUE(log.OpenNew(path.c_str()));
        EXPECT_EQ(path, log.Path());
        log.Line({"first"});
        log.Line({L"Caf\u00e9"});
    }
    const std::string text = ReadAll(path);
    ::DeleteFileW(path.c_str());
    const std::regex stamped("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  first\r\n"
                             "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  Caf\xc3\xa9\r\n");
    EXPECT_TRUE(std::regex_match(text, stamped)) << text;
}

TEST(RunLog, NewFileNeverTakesAnotherRunsLogWhileAppendingKeepsIt)
{
    IniFolder folder(nullptr);
    const std::wstring path = std::wstring(folder.Dir()) + L"run.log";
    {
        CRunLog first;
        ASSERT_TRUE(first.OpenNew(path.c_str()));
        first.Line({"one"});
    }
    CRunLog second;
    EXPECT_FALSE(second.OpenNew(path.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), ::GetLastError());
    EXPECT_TRUE(second.Path().empty());
    second.Line({"lost"});
    ASSERT_TRUE(second.OpenAppending(path.c_str()));
    second.Line({"two"});
    const std::string text = ReadAll(path);
    EXPECT_NE(std::string::npos, text.find("  one\r\n"));
    EXPECT_NE(std::string::npos, text.find("  two\r\n"));
    EXPECT_EQ(std::string::npos, text.find("lost"));
    EXPECT_LT(text.find("one"), text.find("two"));
}

TEST(RunLog, ResultsCarryTheErrorCodeAndTheSystemsMessageOnOneLine)
{
    IniFolder folder(nullptr);
    const std::wstring path = std::wstring(folder.Dir()) + L"run.log";
    {
        CRunLog log;
        ASSERT_TRUE(log.OpenNew(path.c_str()));
        log.Result({"Copy a to b"}, ERROR_SUCCESS);
        log.Result({"Copy c to d"}, ERROR_ACCESS_DENIED);
    }
    const std::string text = ReadAll(path);
    ::DeleteFileW(path.c_str());
    EXPECT_NE(std::string::npos, text.find("  Copy a to b: done\r\n")) << text;
    const std::regex failed("  Copy c to d: failed, error 5: [^\r\n]+\r\n$");
    EXPECT_TRUE(std::regex_search(text, failed)) << text;
    EXPECT_EQ(L"error 2: ", CRunLog::ErrorText(ERROR_FILE_NOT_FOUND).substr(0, 9));
    EXPECT_EQ(L"2026-12-12 19:08:06.042", CRunLog::TimeStamp(kEvening));
}

TEST(RunLogFile, DefaultNameSaysProductDateAndTime)
{
    struct Case {
        const wchar_t* tempDir;
        const wchar_t* product;
        int attempt;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Temp\\", L"Quorvel HW RAID Manager", 1,
         L"C:\\Temp\\Quorvel HW RAID Manager setup 2026-12-12 19-08-06.log"},
        {L"C:\\Temp", L"Quorvel HW RAID Manager", 3,
         L"C:\\Temp\\Quorvel HW RAID Manager setup 2026-12-12 19-08-06-3.log"},
        // A product name that would lead elsewhere or name nothing.
        {L"C:\\Temp\\", L"..\\RAID: \"A\"", 1, L"C:\\Temp\\.._RAID_ _A_ setup 2026-12-12 19-08-06.log"},
        {L"C:\\Temp\\", L"", 1, L"C:\\Temp\\Setup setup 2026-12-12 19-08-06.log"},
        {L"C:\\Temp\\", L"RAID. ", 1, L"C:\\Temp\\RAID setup 2026-12-12 19-08-06.log"},
    };
    for (const Case& c : cases) {
        wchar_t path[MAX_PATH] = {};
        EXPECT_TRUE(ComposeDefaultLogPath(c.tempDir, c.product, kEvening, c.attempt, path));
        EXPECT_EQ(std::wstring(c.expected), path);
    }
    wchar_t path[MAX_PATH] = L"x";
    const std::wstring longTemp = L"C:\\" + std::wstring(220, L't') + L"\\";
    EXPECT_FALSE(ComposeDefaultLogPath(longTemp.c_str(), L"Quorvel HW RAID Manager", kEvening, 1, path));
    EXPECT_EQ(L'\0', path[0]);
}

TEST(RunLogFile, RunsInTheSameSecondGetFilesOfTheirOwn)
{
    IniFolder folder(nullptr);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The user's temporary folder is where the default log goes.
    ::SetEnvironmentVariableW(L"TMP", folder.Dir());
    ::SetEnvironmentVariableW(L"TEMP", folder.Dir());
    CRunLog first;
    CRunLog second;
    ASSERT_TRUE(OpenRunLog(first, nullptr, L"Unit Product"));
    ASSERT_TRUE(OpenRunLog(second, L"", L"Unit Product"));
    ::SetEnvironmentVariableW(L"TMP", temp);
    ::SetEnvironmentVariableW(L"TEMP", temp);
    EXPECT_EQ(0u, first.Path().find(std::wstring(folder.Dir()) + L"Unit Product setup ")) << first.Path();
    EXPECT_NE(first.Path(), second.Path());
    first.Line({"first run"});
    second.Line({"second run"});
    const std::string firstText = ReadAll(first.Path());
    const std::string secondText = ReadAll(second.Path());
    ::DeleteFileW(first.Path().c_str());
    ::DeleteFileW(second.Path().c_str());
    EXPECT_EQ(std::string::npos, firstText.find("second"));
    EXPECT_EQ(std::string::npos, secondText.find("first"));

    // A path that cannot be opened leaves the log without a file; lines go nowhere.
    CRunLog given;
    const std::wstring nowhere = std::wstring(folder.Dir()) + L"no such folder\\run.log";
    EXPECT_FALSE(OpenRunLog(given, nowhere.c_str(), L"Unit Product"));
    given.Line({"nowhere"});
    EXPECT_TRUE(given.Path().empty());
}
