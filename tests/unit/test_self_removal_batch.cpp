// The self-removal script's text, its refusal of paths that would not reach
// the command interpreter unchanged, and the private folder it is written to.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

#include "core/PrivateFolder.h"
#include "core/RunningToken.h"
#include "engine/SelfRemovalBatch.h"

namespace {

constexpr UINT kCodePageUs = 437;
constexpr UINT kCodePageWestern = 1252;
constexpr UINT kCodePageSimplifiedChinese = 936;

const wchar_t kPrivateDir[] = L"C:\\windows\\Temp\\QvUninst-0123456789abcdef";
const wchar_t kScript[] = L"C:\\windows\\Temp\\QvUninst-0123456789abcdef\\QvUninst.bat";
const wchar_t kSystemDir[] = L"C:\\windows\\system32";

SelfRemovalPlan PlanFor(const std::wstring& programFile, std::vector<std::wstring> folders = {})
{
    SelfRemovalPlan plan;
    plan.privateDir = kPrivateDir;
    plan.programFile = programFile;
    plan.foldersWhenEmpty = folders;
    return plan;
}

std::string ScriptFor(const SelfRemovalPlan& plan, UINT codePage)
{
    std::string script;
    EXPECT_TRUE(ComposeSelfRemovalScript(plan, kScript, kSystemDir, codePage, script));
    return script;
}

TEST(SelfRemovalScript, DeletesTheMovedUninstallerThenItselfAndItsFolder)
{
    const std::string expected =
        "@echo off\r\n"
        "set /a QvUninstPass=0\r\n"
        ":DEL_FILE\r\n"
        "set /a QvUninstPass+=1\r\n"
        "if %QvUninstPass% GTR 1 \"C:\\windows\\system32\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
        "if %QvUninstPass% GTR 60 goto FINISH\r\n"
        "del /f /q \"C:\\windows\\Temp\\QvUninst-0123456789abcdef\\setup.exe\"\r\n"
        "IF EXIST \"C:\\windows\\Temp\\QvUninst-0123456789abcdef\\setup.exe\" GOTO DEL_FILE\r\n"
        ":FINISH\r\n"
        "(\r\n"
        "del \"C:\\windows\\Temp\\QvUninst-0123456789abcdef\\QvUninst.bat\"\r\n"
        "rd \"C:\\windows\\Temp\\QvUninst-0123456789abcdef\"\r\n"
        ")\r\n";
    EXPECT_EQ(expected, ScriptFor(PlanFor(std::wstring(kPrivateDir) + L"\\setup.exe"), kCodePageUs));
}

TEST(SelfRemovalScript, RemovesTheGivenFoldersOnlyWhenEmptyAndNeverWhole)
{
    const std::string script =
        ScriptFor(PlanFor(L"D:\\ZTA470\\Uninstall\\QvUninst-0123456789abcdef.exe",
                          {L"D:\\ZTA470\\Uninstall", L"D:\\ZTA470\\Images", L"D:\\ZTA470"}),
                  kCodePageUs);
    EXPECT_NE(std::string::npos,
              script.find("(\r\nrd \"D:\\ZTA470\\Uninstall\"\r\nrd \"D:\\ZTA470\\Images\"\r\nrd \"D:\\ZTA470\"\r\n"
                          "del \"C:\\windows\\Temp\\QvUninst-0123456789abcdef\\QvUninst.bat\"\r\n"));
    EXPECT_NE(std::string::npos, script.find("del /f /q \"D:\\ZTA470\\Uninstall\\QvUninst-0123456789abcdef.exe\""));
    // Nothing is removed with everything in it.
    EXPECT_EQ(std::string::npos, script.find("/s"));
}

TEST(SelfRemovalScript, DoublesPercentSignsSoNoFolderNameReadsAsAVariable)
{
    const std::string script =
        ScriptFor(PlanFor(L"D:\\A%TEMP%B\\Uninstall\\x.exe", {L"D:\\A%TEMP%B"}), kCodePageUs);
    EXPECT_NE(std::string::npos, script.find("del /f /q \"D:\\A%%TEMP%%B\\Uninstall\\x.exe\"\r\n"));
    EXPECT_NE(std::string::npos, script.find("rd \"D:\\A%%TEMP%%B\"\r\n"));
    // The script's own counter keeps its single percent signs.
    EXPECT_NE(std::string::npos, script.find("if %QvUninstPass% GTR 60 goto FINISH\r\n"));
}

TEST(SelfRemovalScript, WritesEachCharacterInTheInterpretersCodePage)
{
    struct Case {
        UINT codePage;
        const wchar_t* folder;
        const char* folderBytes;
    };
    const Case cases[] = {
        {kCodePageUs, L"D:\\Caf\u00e9", "Caf\x82"},                     // é in the OEM code page of the US
        {kCodePageWestern, L"D:\\Caf\u00e9", "Caf\xe9"},                // é where the code page is Western
        {kCodePageSimplifiedChinese, L"D:\\\u6570\u636e", "\xca\xfd\xbe\xdd"},  // 数据 in a double-byte code page
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.codePage);
        const std::string script = ScriptFor(PlanFor(L"D:\\x.exe", {each.folder}), each.codePage);
        EXPECT_NE(std::string::npos, script.find(std::string("rd \"D:\\") + each.folderBytes + "\"\r\n"));
    }
}

TEST(SelfRemovalScript, RefusesAnyPathThatWouldNotComeBackUnchanged)
{
    struct Case {
        const wchar_t* programFile;
        const wchar_t* folder;
        UINT codePage;
    };
    const Case cases[] = {
        // No such character in the code page: it would become "?".
        {L"D:\\\u6570\u636e\\x.exe", L"D:\\ZTA470", kCodePageUs},
        // A best-fit character: "D:\Ābc" would become the other folder "D:\Abc".
        {L"D:\\x.exe", L"D:\\\u0100bc", kCodePageWestern},
        // No program file: "del" would name a path relative to the working folder.
        {L"", L"D:\\ZTA470", kCodePageUs},
        // An empty folder name: "rd" would name the working folder.
        {L"D:\\x.exe", L"", kCodePageUs},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(testing::Message() << refused.codePage);
        std::string script = "left";
        EXPECT_FALSE(ComposeSelfRemovalScript(PlanFor(refused.programFile, {refused.folder}), kScript, kSystemDir,
                                              refused.codePage, script));
        EXPECT_TRUE(script.empty());
    }
}

// The permissions the private folder is made with (Wine gives a folder's
// back as its Linux mode makes them, not as it was made), as the system
// reads them: protected
// from inheritance, full access for SYSTEM and the Administrators, for the
// folder and everything made in it, and for nobody else, the running account
// included; owned by the Administrators where the token may name them, else
// by the account with no right of its own to change the permissions.
TEST(PrivateTempFolder, PermissionsLetInOnlySystemAndAdministrators)
{
    win::LocalMemory descriptor;
    ASSERT_TRUE(MakePrivateFolderSecurity(descriptor));
    wchar_t* text = nullptr;
    ASSERT_TRUE(::ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor.Get(), SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr));
    const win::LocalMemory owned(text);
    EXPECT_STREQ(MayOwnAsAdministrators() ? L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"
                                          : L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;RC;;;OW)",
                 text);
}

TEST(PrivateTempFolder, IsNewEachTimeWithAnUnpredictableName)
{
    wchar_t tempDir[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH, tempDir), 0u);
    CRunLog log;
    CMachineSeam machine(log, nullptr);
    wchar_t first[MAX_PATH] = {};
    wchar_t second[MAX_PATH] = {};
    ASSERT_TRUE(MakePrivateTempFolder(machine, log, first));
    ASSERT_TRUE(MakePrivateTempFolder(machine, log, second));
    EXPECT_NE(std::wstring(first), std::wstring(second));
    for (const wchar_t* folder : {first, second}) {
        const std::wstring path = folder;
        EXPECT_EQ(0u, path.find(tempDir));
        // The prefix and 16 hexadecimal digits.
        EXPECT_EQ(std::wstring(tempDir).size() + 9 + 16, path.size());
        EXPECT_EQ(std::wstring::npos, path.find_first_not_of(L"0123456789abcdef", path.size() - 16));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder));
        ::RemoveDirectoryW(folder);
    }
}

TEST(PrivateTempFolder, NamesOfFilesSetAsideAreKnownExactly)
{
    // Only a name the uninstaller itself makes: the prefix, 16 lower-case
    // hexadecimal digits and the suffix; nothing a user or an install names.
    const struct {
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {L"QvUninst-0123456789abcdef.ini", true},  {L"QvUninst-0123456789abcdef.exe", false},
        {L"QvUninst-0123456789abcde.ini", false},  {L"QvUninst-0123456789abcdef0.ini", false},
        {L"QvUninst-0123456789ABCDEF.ini", false}, {L"QvUninst-0123456789abcdeg.ini", false},
        {L"QvUninst-.ini", false},                 {L"setup.ini", false},
        {L"XQvUninst-0123456789abcdef.ini", false}, {L"QvUninst-0123456789abcdef.ini.bak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, IsPrivateFolderName(c.name, L".ini")) << c.name;
}

TEST(StartSelfRemovalScript, NeverOpensAScriptThatExistsAlready)
{
    CRunLog log;
    CMachineSeam machine(log, nullptr);
    wchar_t folder[MAX_PATH] = {};
    ASSERT_TRUE(MakePrivateTempFolder(machine, log, folder));
    wchar_t scriptPath[MAX_PATH] = {};
    ASSERT_TRUE(ComposeScriptPath(folder, scriptPath));
    const std::string planted = "planted";
    HANDLE file = ::CreateFileW(scriptPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, planted.data(), static_cast<DWORD>(planted.size()), &written, nullptr);
    ::CloseHandle(file);

    SelfRemovalPlan plan;
    plan.privateDir = folder;
    plan.programFile = std::wstring(folder) + L"\\setup.exe";
    EXPECT_FALSE(StartSelfRemovalScript(machine, log, plan));

    // Left as it was, and never run (it would have deleted itself).
    char read[16] = {};
    file = ::CreateFileW(scriptPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ::ReadFile(file, read, sizeof(read) - 1, &written, nullptr);
    ::CloseHandle(file);
    EXPECT_EQ(planted, std::string(read));
    ::DeleteFileW(scriptPath);
    ::RemoveDirectoryW(folder);
}

}  // namespace
