#include "core/SetupConfig.h"

#include <string>

#include "core/IniFile.h"
#include "core/PathText.h"

namespace {

// Copies the value of key into its field. A value longer than the field
// leaves the field empty and is recorded as the configuration's first
// overlong one. True when the value fits.
bool CopyText(const std::wstring& value, const wchar_t* key, wchar_t (&field)[MAX_PATH], SetupConfig& config)
{
    if (ComposeText(field, {value.c_str()}))
        return true;
    if (config.pszOverlongKey == nullptr)
        config.pszOverlongKey = key;
    return false;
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
    // The file's one read in a run. A missing file gives every key its
    // default; one that is there but cannot be read is marked, so that the
    // install and the uninstall refuse it.
    CIniFile ini;
    if (!ini.Load(iniPath) && ::GetFileAttributesW(iniPath) != INVALID_FILE_ATTRIBUTES)
        config.bIniUnreadable = true;

    bool fits = true;
    const std::wstring folderName = ini.Text(kSectionCustomizedSetting, kKeyAppFolderName, kDefaultAppFolderName);
    // A folder name longer than its field leaves no install folder either.
    if (!folderName.empty()) {
        fits = CopyText(folderName, kKeyAppFolderName, config.szAppFolderName, config) &&
               ComposeInstallDir(platform, config.szAppFolderName, config.szInstallDir);
    }
    CopyText(ini.Text(kSectionCustomizedSetting, L"APPFileName", L"RIDoreDizor.exe"), L"APPFileName",
             config.szAppFileName, config);
    CopyText(ini.Text(kSectionStartup, kKeyAppName, kDefaultAppName), kKeyAppName, config.szAppName, config);
    CopyText(ini.Text(kSectionStartup, L"CompanyName", L"Quorvel Technology Corp."), L"CompanyName",
             config.szCompanyName, config);
    CopyText(ini.Text(kSectionStartup, L"Version", L"1.00.00"), L"Version", config.szVersion, config);
    config.bLaunchInSilentMode = ini.Number(kSectionCustomizedSetting, L"LaunchAPInSilentMode", 0) != 0;
    return fits;
}
