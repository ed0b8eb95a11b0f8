#include "engine/UninstallFolderFiles.h"

#include "core/SetupConfig.h"
#include "engine/FileTables.h"

std::vector<const wchar_t*> UninstallerCompanionFiles()
{
    std::vector<const wchar_t*> names = {kSetupIniFileName};
    for (size_t row = 0; row < kInstalledLanguageLibraryCount; ++row)
        names.push_back(LanguageLibraryTable[row]);
    return names;
}
