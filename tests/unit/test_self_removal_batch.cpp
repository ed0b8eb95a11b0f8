// The self-removal script's text, its refusal of paths that would not reach
// the command interpreter unchanged, and the folder it is written to.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/PathText.h"
#include "core/RunState.h"
#include "core/SetupConfig.h"
#include "engine/SelfRemovalBatch.h"
#include "support/ini_folder.h"

namespace {

constexpr UINT kCodePageUs = 437;
constexpr UINT kCodePageWestern = 1252;
constexpr UINT kCodePageSimplifiedChinese = 936;

std::string ScriptFor(const wchar_t* installDir, const wchar_t* batchFile, UINT codePage)
{
    std::string script;
    EXPECT_TRUE(ComposeSelfRemovalScript(installDir, batchFile, codePage, script));
    return script;
}

TEST(SelfRemovalScript, RetriesTheUninstallFolderThenRemovesWhatIsEmptyAndItself)
{
    const std::string expected =
        "@echo off\r\n"
        "set /a QvUninstPass=0\r\n"
        ":DEL_DIR\r\n"
        "set /a QvUninstPass+=1\r\n"
        "if %QvUninstPass% GTR 1 ping -n 2 127.0.0.1 >nul\r\n"
        "if %QvUninstPass% GTR 60 goto FINISH\r\n"
        "rd /s /q \"C:\\Program Files\\ZTA470\\Uninstall\"\r\n"
        "IF EXIST \"C:\\Program Files\\ZTA470\\Uninstall\\setup.exe\" GOTO DEL_DIR\r\n"
        "IF EXIST \"C:\\Program Files\\ZTA470\\Uninstall\\setup.ini\" GOTO DEL_DIR\r\n"
        ":FINISH\r\n"
        "(\r\n"
        "rd \"C:\\Program Files\\ZTA470\\Images\"\r\n"
        "rd \"C:\\Program Files\\ZTA470\"\r\n"
        "del \"C:\\users\\admin\\Temp\\QvUninst.bat\"\r\n"
        ")\r\n";
    EXPECT_EQ(expected, ScriptFor(L"C:\\Program Files\\ZTA470",
                                  L"C:\\users\\admin\\Temp\\QvUninst.bat", kCodePageUs));
}

TEST(SelfRemovalScript, DoublesPercentSignsSoNoFolderNameReadsAsAVariable)
{
    const std::string script =
        ScriptFor(L"C:\\Program Files\\A%TEMP%B", L"C:\\users\\admin\\Temp\\QvUninst.bat", kCodePageUs);
    EXPECT_NE(std::string::npos, script.find("rd /s /q \"C:\\Program Files\\A%%TEMP%%B\\Uninstall\"\r\n"));
    EXPECT_NE(std::string::npos, script.find("rd \"C:\\Program Files\\A%%TEMP%%B\"\r\n"));
    // The script's own counter keeps its single percent signs.
    EXPECT_NE(std::string::npos, script.find("if %QvUninstPass% GTR 60 goto FINISH\r\n"));
}

TEST(SelfRemovalScript, WritesEachCharacterInTheInterpretersCodePage)
{
    struct Case {
        UINT codePage;
        const char* folderBytes;
    };
    const Case cases[] = {
        {kCodePageUs, "Caf\x82"},                       // é in the OEM code page of the US
        {kCodePageWestern, "Caf\xe9"},                  // é where the code page is Western
        {kCodePageSimplifiedChinese, "\xca\xfd\xbe\xdd"},  // 数据 in a double-byte code page
    };
    const wchar_t* folders[] = {L"C:\\Caf\u00e9", L"C:\\Caf\u00e9", L"C:\\\u6570\u636e"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(cases[i].codePage);
        const std::wstring batchFile = std::wstring(folders[i]) + L"\\QvUninst.bat";
        const std::string script = ScriptFor(folders[i], batchFile.c_str(), cases[i].codePage);
        EXPECT_NE(std::string::npos, script.find(std::string("rd \"C:\\") + cases[i].folderBytes + "\"\r\n"));
    }
}

TEST(SelfRemovalScript, RefusesAnyPathThatWouldNotComeBackUnchanged)
{
    struct Case {
        const wchar_t* installDir;
        const wchar_t* batchFile;
        UINT codePage;
    };
    const Case cases[] = {
        // No such character in the code page: it would become "?".
        {L"C:\\\u6570\u636e", L"C:\\\u6570\u636e\\QvUninst.bat", kCodePageUs},
        // A best-fit character: "C:\Ābc" would become the other folder "C:\Abc".
        {L"C:\\\u0100bc", L"C:\\\u0100bc\\QvUninst.bat", kCodePageWestern},
        // Only the script's own path is unrepresentable.
        {L"C:\\ZTA470", L"C:\\\u6570\\QvUninst.bat", kCodePageUs},
        // No install folder: "rd /s /q" would name \Uninstall of the drive.
        {L"", L"C:\\ZTA470\\QvUninst.bat", kCodePageUs},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(testing::Message() << refused.codePage);
        std::string script = "left";
        EXPECT_FALSE(ComposeSelfRemovalScript(refused.installDir, refused.batchFile, refused.codePage, script));
        EXPECT_TRUE(script.empty());
    }
}

TEST(SelfRemovalScript, RefusesAnInstallFolderWhosePathsDoNotFit)
{
    const std::wstring longDir = L"C:\\" + std::wstring(MAX_PATH - 12, L'x');
    std::string script;
    EXPECT_FALSE(ComposeSelfRemovalScript(longDir.c_str(), L"C:\\QvUninst.bat", kCodePageUs, script));
    EXPECT_TRUE(script.empty());
}

SetupConfig ConfigWithInstallDir(const wchar_t* installDir)
{
    SetupConfig config;
    ComposeText(config.szInstallDir, {installDir});
    return config;
}

std::wstring InstallDirNamed(const wchar_t* folderName)
{
    wchar_t installDir[MAX_PATH] = {};
    EXPECT_TRUE(ComposeInstallDir(PlatformFacts(), folderName, installDir));
    return installDir;
}

TEST(ScriptPath, LiesInTheTemporaryFolderAndHoldsNoPercentSign)
{
    wchar_t tempDir[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH, tempDir), 0u);
    wchar_t scriptPath[MAX_PATH] = {};
    ASSERT_TRUE(ComposeScriptPath(scriptPath));
    EXPECT_EQ(std::wstring(tempDir) + L"QvUninst.bat", scriptPath);

    // A temporary folder whose path the interpreter would expand gets no script.
    const std::wstring withPercent = std::wstring(tempDir) + L"%OS%\\";
    ASSERT_TRUE(::CreateDirectoryW(withPercent.c_str(), nullptr));
    ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", withPercent.c_str()));
    const bool composed = ComposeScriptPath(scriptPath);
    ::SetEnvironmentVariableW(L"TMP", nullptr);
    ::RemoveDirectoryW(withPercent.c_str());
    EXPECT_FALSE(composed);
    EXPECT_STREQ(L"", scriptPath);
}

TEST(WriteSelfRemovalBatch, WritesNoScriptForAnUnrepresentableInstallFolder)
{
    IniFolder folder("[Customized_Setting]\r\nAPPFolderName=QvRefusal\r\n");
    // Private use characters exist in no code page the interpreter reads with.
    const std::wstring installDir = InstallDirNamed(L"QvRefusal") + L"\ue000";
    wchar_t scriptPath[MAX_PATH] = {};
    ASSERT_TRUE(ComposeScriptPath(scriptPath));
    ::DeleteFileW(scriptPath);

    CRunLog log;
    const CRunState run(folder.Dir(), PlatformFacts(), ConfigWithInstallDir(installDir.c_str()), true, log);
    EXPECT_FALSE(WriteSelfRemovalBatch(run));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(scriptPath));
}

}  // namespace
