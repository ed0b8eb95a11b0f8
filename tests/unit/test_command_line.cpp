// The command words, as the C runtime splits a real command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/SetupCommandLineInfo.h"

namespace {

// One child's parse result; a field stays -1 when the child's output did not supply it, so a
// failed run shows as a mismatch.
struct Parsed {
    BOOL delPkg;
    BOOL silent;
    int params;
    BOOL silentDel;
    BOOL help;
    std::string logPath;
};

// Runs this test program again with the given raw command line: the child
// parses its own arguments, as the runtime split them, and prints the record.
Parsed ParseInChild(const std::wstring& arguments, const wchar_t* programName = nullptr)
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The first word is either this program's quoted path or programName exactly as given and
    // unquoted, so the runtime splits a name with blanks into several words.
    std::wstring commandLine = programName ? programName : (L"\"" + std::wstring(self) + L"\"");
    // The marker makes the child's wmain parse and print instead of running tests; the arguments
    // are appended raw, so their quotes and backslashes reach the runtime's splitting unchanged.
    commandLine += L" --parse-child " + arguments;

    // Inheritable so the child receives the write end; the read end is then made non-inheritable,
    // leaving this process's copy, closed after launch, and the child's as the only writers.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readPipe = nullptr, writePipe = nullptr;
    ::CreatePipe(&readPipe, &writePipe, &inherit, 0);
    ::SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // STARTF_USESTDHANDLES sends the child's standard output and error into the pipe.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writePipe;
    startup.hStdError = writePipe;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command-line buffer, so it gets a modifiable copy.
    std::wstring writable = commandLine;
    EXPECT_TRUE(::CreateProcessW(self, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process));
    ::CloseHandle(writePipe);
    std::string output;
    char buffer[256];
    DWORD read = 0;
    // With the parent's write end already closed, ReadFile fails or returns zero bytes once the
    // child has exited, which ends the loop.
    while (::ReadFile(readPipe, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        output.append(buffer, read);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(readPipe);

    Parsed parsed = {-1, -1, -1, -1, -1, ""};
    int delPkg = -1, silent = -1, silentDel = -1, help = -1;
    // Reads the fields in the order wmain prints them; sscanf stops at the first mismatch, leaving
    // the later fields at -1.
    std::sscanf(output.c_str(), "delpkg=%d silent=%d params=%d silentdel=%d help=%d", &delPkg, &silent,
                &parsed.params, &silentDel, &help);
    parsed.delPkg = delPkg;
    parsed.silent = silent;
    parsed.silentDel = silentDel;
    parsed.help = help;
    // The path sits between brackets so one with blanks comes back whole: for log=[C:\Logs\setup
    // run.log] the text between "log=[" and "]" is C:\Logs\setup run.log.
    const size_t log = output.find("log=[");
    if (log != std::string::npos)
        parsed.logPath = output.substr(log + 5, output.find(']', log) - log - 5);
    return parsed;
}

struct CommandLineCase {
    const wchar_t* arguments;
    BOOL delPkg;
    BOOL silent;
    int params;  // not counting the child marker
};

// A switch matches with at most one leading - or /, in any case, and only as a whole word, so --s,
// //s, -/s, ss and delpkg2 match nothing. The runtime removes quotes first: "s" matches, "s "
// keeps its blank, and \"s\" becomes a word with literal quotes.
const CommandLineCase kCases[] = {
    {L"", 0, 0, 0},
    {L"delpkg", 1, 0, 1},
    {L"-delpkg", 1, 0, 1},
    {L"/delpkg", 1, 0, 1},
    {L"/DELPKG", 1, 0, 1},
    {L"DelPkg", 1, 0, 1},
    {L"s", 0, 1, 1},
    {L"-s", 0, 1, 1},
    {L"/s", 0, 1, 1},
    {L"/S", 0, 1, 1},
    {L"\"s\"", 0, 1, 1},
    {L"--s", 0, 0, 1},
    {L"//s", 0, 0, 1},
    {L"-/s", 0, 0, 1},
    {L"ss", 0, 0, 1},
    {L"delpkg2", 0, 0, 1},
    {L"\"s \"", 0, 0, 1},
    {L"s delpkg", 1, 1, 2},
    {L"delpkg s", 1, 1, 2},
    {L"foo s bar", 0, 1, 3},
    {L"\"a b\" \\\"s\\\"", 0, 0, 2},
};

}  // namespace

TEST(CommandLine, WordsSwitchesAndCase)
{
    for (const CommandLineCase& c : kCases) {
        const Parsed parsed = ParseInChild(c.arguments);
        EXPECT_EQ(c.delPkg, parsed.delPkg) << "arguments: " << testing::PrintToString(std::wstring(c.arguments));
        EXPECT_EQ(c.silent, parsed.silent) << "arguments: " << testing::PrintToString(std::wstring(c.arguments));
        // The child's count also includes the marker word, hence one more than the table's.
        EXPECT_EQ(c.params + 1, parsed.params) << "arguments: " << testing::PrintToString(std::wstring(c.arguments));
    }
}

// The uninstall entry of older installs holds the program path without quotes:
// the runtime splits it at its blanks, the pieces are counted and ignored.
TEST(CommandLine, UnquotedProgramPathWithBlanksBeforeDelpkg)
{
    // The launched program is still this test; only the words its runtime sees change, with
    // C:\Program becoming the program name.
    const Parsed parsed = ParseInChild(L"delpkg", L"C:\\Program Files\\ZTA470\\Uninstall\\setup.exe");
    EXPECT_EQ(1, parsed.delPkg);
    EXPECT_EQ(0, parsed.silent);
    EXPECT_EQ(3, parsed.params);  // "Files\ZTA470\Uninstall\setup.exe", the marker, "delpkg"
}

// The words of unattended runs: the silent uninstall, the help box and the
// log's path, matched like the others.
TEST(CommandLine, SilentUninstallHelpAndLogWords)
{
    const struct {
        const wchar_t* arguments;
        BOOL silentDel;
        BOOL help;
        const char* logPath;
    } cases[] = {
        {L"SilentDel", 1, 0, ""},
        {L"/silentdel delpkg", 1, 0, ""},
        {L"-SILENTDEL", 1, 0, ""},
        {L"SilentDel2", 0, 0, ""},
        {L"/?", 0, 1, ""},
        {L"-?", 0, 1, ""},
        {L"/help", 0, 1, ""},
        {L"/HELP s", 0, 1, ""},
        {L"??", 0, 0, ""},
        {L"\"/log=C:\\Logs\\setup run.log\" s", 0, 0, "C:\\Logs\\setup run.log"},
        {L"LOG=x.log log=y.log", 0, 0, "y.log"},
        {L"log", 0, 0, ""},
        {L"logfile=x.log", 0, 0, ""},
    };
    for (const auto& c : cases) {
        const Parsed parsed = ParseInChild(c.arguments);
        const std::string shown = testing::PrintToString(std::wstring(c.arguments));
        EXPECT_EQ(c.silentDel, parsed.silentDel) << "arguments: " << shown;
        EXPECT_EQ(c.help, parsed.help) << "arguments: " << shown;
        EXPECT_EQ(c.logPath, parsed.logPath) << "arguments: " << shown;
    }
}

// Calls the parser directly with a count of 1 and no argument array, that is, only a program name.
TEST(CommandLine, NoArgumentsLeaveTheRecordClear)
{
    CSetupCommandLineInfo info;
    win::ParseCommandLine(info, 1, nullptr);
    EXPECT_EQ(0, info.m_nParams);
    EXPECT_EQ(0, info.m_bDelPkg);
    EXPECT_EQ(0, info.m_bSilent);
}

// The marker is searched for at every position, so it is still found when an unquoted program path
// has been split; the child returns before Google Test starts and runs no tests.
int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--parse-child") {
            CSetupCommandLineInfo info;
            win::ParseCommandLine(info);
            // This line's shape must match the sscanf format and the "log=[" search in
            // ParseInChild.
            std::printf("delpkg=%d silent=%d params=%d silentdel=%d help=%d log=[%ls]\n", info.m_bDelPkg,
                        info.m_bSilent, info.m_nParams, info.m_bSilentDel, info.m_bHelp, info.m_strLogPath.c_str());
            return 0;
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
