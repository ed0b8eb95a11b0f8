// The registry part of the install: the uninstall entry and the logon Run
// value, in the native branch and, for a 32-bit setup on 64-bit Windows, below
// "SOFTWARE\Wow6432Node\", where the 32-bit registry view keeps them; and the
// install as one transaction: a failure at any operation leaves nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/MachineSeam.h"
#include "core/RunState.h"
#include "engine/install/InstallProcedure.h"

namespace {

const std::wstring kNativePrefix = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
const std::wstring kWow64Prefix = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\";

void WriteFile(const std::wstring& path, const char* content)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, file) << path;
    std::fputs(content, file);
    std::fclose(file);
}

// A value's text, or "<missing>" when the key or value is not there.
std::wstring ReadText(const std::wstring& keyPath, const wchar_t* name, REGSAM view = 0)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return L"<missing>";
    wchar_t data[1024] = {};
    DWORD bytes = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result =
        ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return L"<missing>";
    return type == REG_SZ ? std::wstring(data) : L"<not REG_SZ>";
}

bool KeyExists(const std::wstring& keyPath, REGSAM view = 0)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// A distribution with the files the registry part needs, and a configuration
// that installs from it into a temporary folder under a folder name of its own.
class InstallRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++s_count);
        m_source = std::wstring(temp) + L"install-registry-dist-" + unique + L"\\";
        ::CreateDirectoryW(m_source.c_str(), nullptr);
        ::CreateDirectoryW((m_source + L"Application").c_str(), nullptr);
        WriteFile(m_source + L"setup.exe", "setup");
        WriteFile(m_source + L"setup.ini", "[Startup]\r\n");
        WriteFile(m_source + L"Application\\mingwm10.dll", "runtime");
        WriteFile(m_source + L"Application\\RIDoreDizor.exe", "application");

        m_config = SetupConfig();
        m_folderName = L"UnitZTA" + unique;
        m_installDir = std::wstring(temp) + L"install-registry-" + unique;
        wcscpy(m_config.szAppFolderName, m_folderName.c_str());
        wcscpy(m_config.szInstallDir, m_installDir.c_str());
        wcscpy(m_config.szAppFileName, L"RIDoreDizor.exe");
        wcscpy(m_config.szAppName, (L"Unit RAID Manager " + unique).c_str());
        wcscpy(m_config.szCompanyName, L"Quorvel Technology Corp.");
        wcscpy(m_config.szVersion, L"1.00.00");
    }
    // The install as a run on the given platform does it; faults may make
    // one of its operations fail.
    bool InstallFilesAndRegistryOn(const PlatformFacts& platform, IOperationFaults* faults = nullptr)
    {
        CRunLog log;
        PlatformFacts hidden = platform;
        hidden.bWindowStationVisible = false;  // the warnings go to the log only
        const CRunState run(m_source.c_str(), hidden, m_config, true, log, faults);
        const bool committed = RunInstall(run).bCommitted;
        m_nOperations = run.Machine().OperationCount();
        return committed;
    }

    std::wstring UninstallKey(const std::wstring& prefix) const { return prefix + L"Uninstall\\" + m_folderName; }

    void ExpectUninstallEntry(const std::wstring& key, REGSAM view = 0) const
    {
        const std::wstring uninstaller = m_installDir + L"\\Uninstall\\setup.exe";
        EXPECT_EQ(L"\"" + uninstaller + L"\" delpkg", ReadText(key, L"UninstallString", view));
        EXPECT_EQ(m_config.szAppName, ReadText(key, L"DisplayName", view));
        EXPECT_EQ(uninstaller, ReadText(key, L"DisplayIcon", view));
        EXPECT_EQ(L"Quorvel Technology Corp.", ReadText(key, L"Publisher", view));
        EXPECT_EQ(L"1.00.00", ReadText(key, L"DisplayVersion", view));
    }

    std::wstring RunValue() const { return L"\"" + m_installDir + L"\\RIDoreDizor.exe\" min"; }

    std::wstring m_source;
    std::wstring m_folderName;
    std::wstring m_installDir;
    SetupConfig m_config;
    unsigned m_nOperations = 0;
    static int s_count;
};
int InstallRegistryTest::s_count = 0;

}  // namespace

TEST_F(InstallRegistryTest, NativeBranchOnA64BitSystem)
{
    const PlatformFacts native = {false, false};
    ASSERT_TRUE(InstallFilesAndRegistryOn(native));
    ExpectUninstallEntry(UninstallKey(kNativePrefix));
    EXPECT_EQ(RunValue(), ReadText(kNativePrefix + L"Run", m_config.szAppName));
    EXPECT_FALSE(KeyExists(UninstallKey(kWow64Prefix)));
}

TEST_F(InstallRegistryTest, Wow64BranchLandsInThe32BitView)
{
    const PlatformFacts wow64 = {true, false};
    // The Run key is only opened, never made: without it the value is left
    // out without a word, and the install reports the failure.
    const std::wstring runKey = kWow64Prefix + L"Run";
    if (!KeyExists(runKey)) {
        EXPECT_FALSE(InstallFilesAndRegistryOn(wow64));
        EXPECT_EQ(L"<missing>", ReadText(runKey, m_config.szAppName));
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, runKey.c_str(), 0, nullptr, 0, KEY_WRITE,
                                                   nullptr, &key, nullptr));
        ::RegCloseKey(key);
    }
    ASSERT_TRUE(InstallFilesAndRegistryOn(wow64));

    // Read back the way it was written ...
    ExpectUninstallEntry(UninstallKey(kWow64Prefix));
    EXPECT_EQ(RunValue(), ReadText(runKey, m_config.szAppName));
    // ... and the way a 32-bit program (the product) sees it.
    ExpectUninstallEntry(UninstallKey(kNativePrefix), KEY_WOW64_32KEY);
    EXPECT_EQ(RunValue(), ReadText(kNativePrefix + L"Run", m_config.szAppName, KEY_WOW64_32KEY));
    // Nothing in the native branch.
    EXPECT_FALSE(KeyExists(UninstallKey(kNativePrefix)));
    EXPECT_EQ(L"<missing>", ReadText(kNativePrefix + L"Run", m_config.szAppName));
}

// Deletes a folder with everything below it.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveTree(path);
            else
                ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Fails one chosen operation with a chosen error.
// Notes the number of the last write of the journal: its commit line.
class CommitWatch : public IOperationFaults {
public:
    explicit CommitWatch(const std::wstring& journal) : m_journal(journal) {}
    DWORD BeforeOperation(unsigned number, MachineOperation operation, const std::wstring& target) override
    {
        if (operation == MachineOperation::WriteFile && target == m_journal)
            m_nCommit = number;
        return ERROR_SUCCESS;
    }
    unsigned Commit() const { return m_nCommit; }

private:
    std::wstring m_journal;
    unsigned m_nCommit = 0;
};

class FailAt : public IOperationFaults {
public:
    explicit FailAt(unsigned number) : m_nNumber(number) {}
    DWORD BeforeOperation(unsigned number, MachineOperation, const std::wstring&) override
    {
        return number == m_nNumber ? ERROR_DISK_FULL : ERROR_SUCCESS;
    }

private:
    unsigned m_nNumber;
};

TEST_F(InstallRegistryTest, AFailureAtAnyOperationLeavesNothing)
{
    ::CreateDirectoryW((m_source + L"Application\\Images").c_str(), nullptr);
    WriteFile(m_source + L"Application\\Images\\busy.gif", "GIF89a");
    const PlatformFacts native = {false, false};
    ASSERT_TRUE(InstallFilesAndRegistryOn(native));
    // Back to a machine without the installation before each run: the
    // folder, the entry and the Run value.
    const auto removeInstallation = [this] {
        RemoveTree(m_installDir);
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, UninstallKey(kNativePrefix).c_str());
        HKEY run = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kNativePrefix + L"Run").c_str(), 0, KEY_SET_VALUE, &run) ==
            ERROR_SUCCESS) {
            ::RegDeleteValueW(run, m_config.szAppName);
            ::RegCloseKey(run);
        }
    };
    removeInstallation();
    CommitWatch commit(m_installDir + L".setup-journal");
    ASSERT_TRUE(InstallFilesAndRegistryOn(native, &commit));
    ASSERT_GT(commit.Commit(), 10u);
    // Up to the commit, after which the run is a success; a spread of the
    // operations, the last ones (the entry and the commit) among them; the
    // whole sweep belongs to the whole-program tests.
    const unsigned operations = commit.Commit();
    for (unsigned failing = 1; failing <= operations; failing += failing + 4 < operations ? 4 : 1) {
        SCOPED_TRACE(failing);
        removeInstallation();
        FailAt fault(failing);
        EXPECT_FALSE(InstallFilesAndRegistryOn(native, &fault));
        if (failing == commit.Commit()) {
            // A commit line that cannot be written may be on the disk all
            // the same: the changes and the journal stay for the next run,
            // which undoes them (no commit line came through) and installs.
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_installDir + L".setup-journal").c_str()));
            EXPECT_TRUE(KeyExists(UninstallKey(kNativePrefix)));
            EXPECT_TRUE(InstallFilesAndRegistryOn(native));
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_installDir + L".setup-journal").c_str()));
            continue;
        }
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_installDir.c_str()));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_installDir + L".setup-journal").c_str()));
        EXPECT_FALSE(KeyExists(UninstallKey(kNativePrefix)));
        EXPECT_EQ(L"<missing>", ReadText(kNativePrefix + L"Run", m_config.szAppName));
    }
}

TEST_F(InstallRegistryTest, PathsThatDoNotFitAreRefusedNotCut)
{
    // An install folder so long that a long image name no longer fits beside
    // it, while a short one still does.
    m_installDir.resize(236, L'x');
    wcscpy(m_config.szInstallDir, m_installDir.c_str());
    ::CreateDirectoryW((m_source + L"Application\\Images").c_str(), nullptr);
    WriteFile(m_source + L"Application\\Images\\busy.gif", "GIF89a");
    WriteFile(m_source + L"Application\\Images\\tree_enclosure_mask.bmp", "BM");

    EXPECT_FALSE(InstallFilesAndRegistryOn(PlatformFacts()));
    // Nothing under the long name, nor under a name cut to fit: the install
    // was rolled back whole.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_installDir.c_str()));
}
