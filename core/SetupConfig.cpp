#include "core/SetupConfig.h"

#include <cwchar>
#include <string>

#include "core/IniFile.h"
#include "core/PathText.h"

namespace {

// Copies one text value into its field; the field keeps its zeroes when the
// value is empty, and a value longer than the field is cut to fit.
void CopyText(const std::wstring& value, wchar_t (&field)[MAX_PATH])
{
    const size_t length = value.size() < MAX_PATH ? value.size() : MAX_PATH - 1;
    std::wmemcpy(field, value.data(), length);
    field[length] = L'\0';
}

}  // namespace

bool ComposeInstallDir(const PlatformFacts& platform, const wchar_t* folderName, wchar_t (&installDir)[MAX_PATH])
{
    installDir[0] = L'\0';
    wchar_t windowsDir[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(windowsDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    return ComposeInstallDirUnder(platform, windowsDir, folderName, installDir);
}

bool ComposeInstallDirUnder(const PlatformFacts& platform, const wchar_t* windowsDir, const wchar_t* folderName,
                            wchar_t (&installDir)[MAX_PATH])
{
    wchar_t prefix[MAX_PATH] = {};
    GetPathDirectory(windowsDir, prefix);
    const wchar_t* programFiles = platform.bIsWow64 ? L"Program Files (x86)" : L"Program Files";
    return ComposeText(installDir, {prefix, programFiles, L"\\", folderName});
}

bool ReadSetupConfig(const wchar_t* setupDir, const PlatformFacts& platform, SetupConfig& config)
{
    config = SetupConfig();
    wchar_t iniPath[MAX_PATH] = {};
    if (!ComposeText(iniPath, {setupDir, kSetupIniFileName}))
        return false;
    // The file's one read in a run. A missing or unreadable file gives every
    // key its default.
    CIniFile ini;
    ini.Load(iniPath);

    bool fits = true;
    const std::wstring folderName = ini.Text(kSectionCustomizedSetting, kKeyAppFolderName, kDefaultAppFolderName);
    if (!folderName.empty()) {
        CopyText(folderName, config.szAppFolderName);
        fits = ComposeInstallDir(platform, config.szAppFolderName, config.szInstallDir);
    }
    CopyText(ini.Text(kSectionCustomizedSetting, L"APPFileName", L"RIDoreDizor.exe"), config.szAppFileName);
    CopyText(ini.Text(kSectionStartup, kKeyAppName, kDefaultAppName), config.szAppName);
    CopyText(ini.Text(kSectionStartup, L"CompanyName", L"Quorvel Technology Corp."), config.szCompanyName);
    CopyText(ini.Text(kSectionStartup, L"Version", L"1.00.00"), config.szVersion);
    config.bLaunchInSilentMode = ini.Number(kSectionCustomizedSetting, L"LaunchAPInSilentMode", 0) != 0;
    return fits;
}
