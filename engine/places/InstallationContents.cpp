#include "engine/places/InstallationContents.h"

#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/places/FileTables.h"

namespace {

const wchar_t kUninstallFolderPrefix[] = L"Uninstall\\";

// The application writes its settings here; the install never does.
const wchar_t kApplicationSettingsFileName[] = L"Cfg.QV";

}  // namespace

std::vector<std::wstring> InstallationFolders()
{
    return {L"Uninstall", L"Images"};
}

std::vector<InstalledFile> InstallationFiles(const SetupConfig& config, const PlatformFacts& platform)
{
    std::vector<InstalledFile> files;
    // The uninstaller is the distribution's own setup.exe, whatever name the
    // running copy has. setup.ini may be missing: every value then takes its
    // default, and a copy an earlier install left must go so that the
    // uninstaller reads the same defaults.
    files.push_back({L"Uninstall\\setup.exe", L"setup.exe", FileNeed::Required});
    files.push_back({L"Uninstall\\setup.ini", kSetupIniFileName, FileNeed::Optional});
    for (size_t row = 0; row < kInstalledLanguageLibraryCount; ++row)
        files.push_back({JoinedText({kUninstallFolderPrefix, LanguageLibraryTable[row]}), LanguageLibraryTable[row],
                         FileNeed::Optional});
    files.push_back({kSetupIniFileName, kSetupIniFileName, FileNeed::Optional});
    files.push_back({L"mingwm10.dll", L"Application\\mingwm10.dll", FileNeed::Required});
    files.push_back({config.szAppFileName, JoinedText({"Application\\", config.szAppFileName}), FileNeed::Required});
    for (const char* image : ImageFileTable) {
        const std::wstring path = JoinedText({kImagesFolder, image});
        files.push_back({path, L"Application\\" + path, FileNeed::Optional});
    }
    if (platform.bIsNT6)
        files.push_back(
            {kServiceSetupFileName, JoinedText({"Application\\", kServiceSetupFileName}), FileNeed::Required});
    files.push_back({kApplicationSettingsFileName, std::wstring(), FileNeed::NotInstalled});
    return files;
}

std::vector<std::wstring> UninstallFolderFiles()
{
    std::vector<std::wstring> names;
    for (size_t row = 0; row < kInstalledLanguageLibraryCount; ++row)
        names.push_back(LanguageLibraryTable[row]);
    names.push_back(kInstallRecordFileName);
    // What a second run of the uninstaller needs, last: should a file before
    // them stay, that run still reads its own configuration.
    names.push_back(kSetupIniFileName);
    names.push_back(kUninstallerFileName);
    return names;
}

bool IsInUninstallFolder(const std::wstring& relativePath)
{
    return StartsWithIgnoringAsciiCase(relativePath.c_str(), kUninstallFolderPrefix);
}

bool ComposeApplicationPath(const SetupConfig& config, wchar_t (&path)[MAX_PATH])
{
    return ComposeText(path, {config.szInstallDir, L"\\", config.szAppFileName});
}

bool ComposeUninstallerPath(const SetupConfig& config, wchar_t (&path)[MAX_PATH])
{
    return ComposeText(path, {config.szInstallDir, L"\\Uninstall\\setup.exe"});
}
