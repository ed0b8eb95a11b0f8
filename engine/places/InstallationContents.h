#pragma once
#include <string>
#include <vector>

#include "core/PlatformProbes.h"
#include "core/SetupConfig.h"

// The one table of what an installation holds: every file with its place in
// the distribution and in the install folder. The install copies from it, the
// install record lists what it placed, and the uninstall removes by it where
// an installation has no record.

enum class FileNeed {
    Required,       // the install fails without it (the distribution check names these first)
    Optional,       // may be missing from the distribution: then left out, and an earlier copy removed
    NotInstalled,   // made by the application, never by the install; removed by the uninstall
};

struct InstalledFile {
    std::wstring relativePath;  // below the install folder
    std::wstring sourcePath;    // below the distribution folder; empty for NotInstalled
    FileNeed need;
};

// The uninstaller's own file in the Uninstall folder.
inline constexpr wchar_t kUninstallerFileName[] = L"setup.exe";

// The file of the install record, in the Uninstall folder.
inline constexpr wchar_t kInstallRecordFileName[] = L"install-record.txt";

// The folders below the install folder, in the order they are made.
std::vector<std::wstring> InstallationFolders();

// Every file of an installation with this configuration on this platform, in
// the order the install places them (the uninstaller first).
std::vector<InstalledFile> InstallationFiles(const SetupConfig& config, const PlatformFacts& platform);

// The files an installation keeps in its Uninstall folder (names within it),
// in the order the uninstaller removes them: the language libraries, the
// install record, its setup.ini and the uninstaller itself. The uninstall
// leaves them to the removal of the uninstaller itself, which removes these
// and nothing else of that folder.
std::vector<std::wstring> UninstallFolderFiles();

// True when relativePath lies in the Uninstall folder.
bool IsInUninstallFolder(const std::wstring& relativePath);

// "{install folder}\{APPFileName}", the application the installation holds;
// false when it does not fit.
bool ComposeApplicationPath(const SetupConfig& config, wchar_t (&path)[MAX_PATH]);

// "{install folder}\Uninstall\setup.exe", the installation's uninstaller;
// false when it does not fit.
bool ComposeUninstallerPath(const SetupConfig& config, wchar_t (&path)[MAX_PATH]);
