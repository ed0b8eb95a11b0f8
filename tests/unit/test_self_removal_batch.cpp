// The self-removal script's text, its refusal of names the command
// interpreter could read as something else, and the private folder it is
// written to.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/PrivateFolder.h"
#include "core/RunningToken.h"
#include "engine/uninstall/SelfRemovalBatch.h"

namespace {

constexpr UINT kCodePageUs = 437;
constexpr UINT kCodePageWestern = 1252;
constexpr UINT kCodePageSimplifiedChinese = 936;

const wchar_t kPrivateName[] = L"QvUninst-0123456789abcdef";
const wchar_t kSystemDir[] = L"C:\\windows\\system32";

SelfRemovalPlan PrivatePlan()
{
    SelfRemovalPlan plan;
    plan.scriptFolder = std::wstring(L"C:\\Users\\R&D 100%!^'(\\AppData\\Local\\Temp\\") + kPrivateName;
    plan.scriptName = kSelfRemovalScriptName;
    plan.programName = L"setup.exe";
    return plan;
}

std::string ScriptFor(const SelfRemovalPlan& plan, const std::wstring& ownFolderName, UINT codePage = kCodePageUs)
{
    std::string script;
    EXPECT_TRUE(ComposeSelfRemovalScript(plan, ownFolderName, kSystemDir, codePage, script));
    return script;
}

TEST(SelfRemovalScript, DeletesTheMovedUninstallerThenItselfAndItsFolderByPlainNames)
{
    const std::string expected =
        "@echo off\r\n"
        "set /a QvUninstPass=0\r\n"
        ":DEL_FILE\r\n"
        "set /a QvUninstPass+=1\r\n"
        "if %QvUninstPass% GTR 1 \"C:\\windows\\system32\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
        "if %QvUninstPass% GTR 60 goto FINISH\r\n"
        "del /f /q setup.exe\r\n"
        "IF EXIST setup.exe GOTO DEL_FILE\r\n"
        ":FINISH\r\n"
        "(\r\n"
        "del QvUninst.bat\r\n"
        "cd ..\r\n"
        "rd QvUninst-0123456789abcdef\r\n"
        ")\r\n";
    EXPECT_EQ(expected, ScriptFor(PrivatePlan(), kPrivateName));
}

TEST(SelfRemovalScript, NothingOfTheFoldersPathsReachesTheScriptInAnyCodePage)
{
    // The folder's path holds every character the interpreter or a code page
    // could change; the script is the same bytes whatever it is, and in every
    // code page.
    SelfRemovalPlan plan = PrivatePlan();
    const std::string plain = ScriptFor(plan, kPrivateName);
    for (const wchar_t* folder : {L"C:\\Temp", L"C:\\Users\\Wartung J\u00fcrgen \u5b89\u88dd R&D 100%!\\Temp",
                                  L"D:\\a%TEMP%b^c!d&e'f(g)h"}) {
        plan.scriptFolder = std::wstring(folder) + L"\\" + kPrivateName;
        for (const UINT codePage : {kCodePageUs, kCodePageWestern, kCodePageSimplifiedChinese}) {
            SCOPED_TRACE(codePage);
            EXPECT_EQ(plain, ScriptFor(plan, kPrivateName, codePage));
        }
    }
    for (const char c : plain)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
}

TEST(SelfRemovalScript, DeletesFilesLeftBesideTheProgramAndRemovesFoldersBesideItsOwnOnlyWhenEmpty)
{
    // The other volume's form: the script lies in the Uninstall folder beside
    // the program's fresh name.
    SelfRemovalPlan plan;
    plan.scriptFolder = L"D:\\ZTA470\\Uninstall";
    plan.scriptName = std::wstring(kPrivateName) + L".bat";
    plan.programName = std::wstring(kPrivateName) + L".exe";
    plan.filesAfter = {std::wstring(kPrivateName) + L".ini"};
    plan.besideWhenEmpty = {L"Images"};
    const std::string script = ScriptFor(plan, L"Uninstall");
    EXPECT_NE(std::string::npos, script.find("del /f /q QvUninst-0123456789abcdef.exe\r\n"
                                             "IF EXIST QvUninst-0123456789abcdef.exe GOTO DEL_FILE\r\n"));
    EXPECT_NE(std::string::npos, script.find("(\r\ndel /f /q QvUninst-0123456789abcdef.ini\r\n"
                                             "del QvUninst-0123456789abcdef.bat\r\ncd ..\r\nrd Uninstall\r\n"
                                             "rd Images\r\n)\r\n"));
    // Nothing is removed with everything in it, nothing by a path.
    EXPECT_EQ(std::string::npos, script.find("/s"));
    EXPECT_EQ(std::string::npos, script.find("D:"));
}

TEST(SelfRemovalScript, DoublesPercentSignsOfTheSystemFolder)
{
    std::string script;
    ASSERT_TRUE(ComposeSelfRemovalScript(PrivatePlan(), kPrivateName, L"C:\\A%TEMP%B\\system32", kCodePageUs, script));
    EXPECT_NE(std::string::npos, script.find("\"C:\\A%%TEMP%%B\\system32\\ping.exe\""));
    // The script's own counter keeps its single percent signs.
    EXPECT_NE(std::string::npos, script.find("if %QvUninstPass% GTR 60 goto FINISH\r\n"));
}

TEST(SelfRemovalScript, RefusesANameThatIsNotPlainOrASystemFolderThatWouldNotComeBack)
{
    struct Case {
        const wchar_t* what;
        SelfRemovalPlan plan;
        std::wstring ownFolderName;
        const wchar_t* systemDir;
        UINT codePage;
    };
    auto with = [](void (*change)(SelfRemovalPlan&)) {
        SelfRemovalPlan plan = PrivatePlan();
        change(plan);
        return plan;
    };
    const Case cases[] = {
        {L"no program: \"del\" would name nothing", with([](SelfRemovalPlan& p) { p.programName.clear(); }),
         kPrivateName, kSystemDir, kCodePageUs},
        {L"a program name with a path", with([](SelfRemovalPlan& p) { p.programName = L"..\\setup.exe"; }),
         kPrivateName, kSystemDir, kCodePageUs},
        {L"a script name with a percent sign", with([](SelfRemovalPlan& p) { p.scriptName = L"a%b%.bat"; }),
         kPrivateName, kSystemDir, kCodePageUs},
        {L"a file after with an ampersand", with([](SelfRemovalPlan& p) { p.filesAfter = {L"a&b.ini"}; }),
         kPrivateName, kSystemDir, kCodePageUs},
        {L"a folder beside that is the parent", with([](SelfRemovalPlan& p) { p.besideWhenEmpty = {L".."}; }),
         kPrivateName, kSystemDir, kCodePageUs},
        {L"an own folder with a space", PrivatePlan(), L"Temp folder", kSystemDir, kCodePageUs},
        {L"an own folder with a letter outside ASCII", PrivatePlan(), L"J\u00fcrgen", kSystemDir, kCodePageWestern},
        {L"an own folder that is empty", PrivatePlan(), L"", kSystemDir, kCodePageUs},
        // No such character in the code page: it would become "?".
        {L"a system folder outside the code page", PrivatePlan(), kPrivateName, L"C:\\\u6570\u636e", kCodePageUs},
        // A best-fit character: "C:\Āindows" would become "C:\Aindows".
        {L"a system folder by best fit", PrivatePlan(), kPrivateName, L"C:\\\u0100indows", kCodePageWestern},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(testing::Message() << std::string(refused.what, refused.what + wcslen(refused.what)));
        std::string script = "left";
        EXPECT_FALSE(ComposeSelfRemovalScript(refused.plan, refused.ownFolderName, refused.systemDir,
                                              refused.codePage, script));
        EXPECT_TRUE(script.empty());
    }
}

TEST(SelfRemovalScript, StartsTheInterpreterOnThePlainNameWithoutAutoRunOrDelayedExpansion)
{
    wchar_t commandLine[2 * MAX_PATH] = {};
    ASSERT_TRUE(ComposeScriptCommandLine(L"C:\\windows\\system32\\cmd.exe", kSelfRemovalScriptName, commandLine));
    EXPECT_STREQ(L"\"C:\\windows\\system32\\cmd.exe\" /d /e:on /v:off /c .\\QvUninst.bat", commandLine);
    EXPECT_FALSE(ComposeScriptCommandLine(L"C:\\windows\\system32\\cmd.exe", L"a&b.bat", commandLine));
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
    const std::wstring script = std::wstring(folder) + L"\\" + kSelfRemovalScriptName;
    const wchar_t* scriptPath = script.c_str();
    const std::string planted = "planted";
    HANDLE file = ::CreateFileW(scriptPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, planted.data(), static_cast<DWORD>(planted.size()), &written, nullptr);
    ::CloseHandle(file);

    SelfRemovalPlan plan;
    plan.scriptFolder = folder;
    plan.scriptName = kSelfRemovalScriptName;
    plan.programName = L"setup.exe";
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
