#include "engine/install/InstallRefusals.h"

#include <string>
#include <vector>

#include "core/TextPart.h"
#include "engine/install/DistributionCheck.h"
#include "engine/places/ConfigurationCheck.h"
#include "engine/places/InstallationContents.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"

namespace {

// The first path of the installation, its files and its install record,
// that is longer than the 259 characters of a plain path; empty when all
// fit. The application opens its files by these paths; the names the
// transaction makes beside them while it works do not count.
std::wstring FindOverlongInstalledPath(const CRunState& run)
{
    const std::wstring installDir = run.Config().szInstallDir;
    std::vector<std::wstring> relativePaths = {JoinedText({"Uninstall\\", kInstallRecordFileName})};
    for (const InstalledFile& file : InstallationFiles(run.Config(), run.Platform()))
        relativePaths.push_back(file.relativePath);
    for (const std::wstring& relativePath : relativePaths) {
        const std::wstring path = JoinedText({installDir, "\\", relativePath});
        if (path.size() >= MAX_PATH)
            return path;
    }
    return std::wstring();
}

}  // namespace

// The refusals that leave everything untouched; true when the install may go on.
bool AcceptInstall(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    // Nothing is touched for a configuration with a value cut to fit its
    // field, or whose names would lead outside the installation's own folder,
    // link and group.
    if (!AcceptConfiguration(run, kNothingInstalled))
        return false;
    // The application's file placed under a name of another file of the
    // installation would be staged twice, the second time over the backup
    // of the first.
    const std::wstring taken = FindNameTakenByApplication(config);
    if (!taken.empty()) {
        ShowFailWarning(run, {kRefusedValueBefore, L"APPFileName", kTakenNameMiddle, taken.c_str(), kTakenNameAfter,
                              kNothingInstalled});
        return false;
    }
    // A distribution that lacks a file the installation cannot work without
    // would leave the machine with the old service down and half a product.
    const MissingDistributionFile missing = FindMissingDistributionFile(run);
    if (missing.bPathTooLong) {
        ShowPathTooLongWarning(run, run.SetupDir() + missing.relativePath, kNothingInstalled);
        return false;
    }
    if (!missing.relativePath.empty()) {
        ShowMissingFileWarning(run, missing.relativePath.c_str());
        return false;
    }
    run.Log().Line({"Distribution ", run.SetupDir(), ": every required file is there"});
    // A distribution's own path that is too long is named first, above.
    const std::wstring overlong = FindOverlongInstalledPath(run);
    if (!overlong.empty()) {
        run.Log().Line({"Configuration refused: the path ", overlong, " is longer than 259 characters"});
        ShowPathTooLongWarning(run, overlong, kNothingInstalled);
        return false;
    }
    return true;
}
