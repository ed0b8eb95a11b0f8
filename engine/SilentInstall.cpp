#include "engine/SilentInstall.h"

#include "engine/ConfigurationCheck.h"
#include "engine/HelperProcesses.h"
#include "engine/InstallProcedure.h"

bool SilentInstall(const CRunState& run)
{
    // A setup.ini path that does not fit leaves the record empty, which the
    // install refuses with its warning.
    const bool installed = RunInstall(run);
    // The application is started whatever the install met; the launch itself
    // refuses a configuration the install refused.
    if (run.Config().bLaunchInSilentMode)
        LaunchInstalledApplication(run.Config());
    return installed;
}

bool LaunchInstalledApplication(const SetupConfig& config)
{
    // Names that lead outside the install folder would start another program.
    if (FindRefusedKey(config) != nullptr)
        return false;

    // An application that cannot be started gives no message.
    return !StartInstalledProgram(config.szInstallDir, config.szAppFileName, nullptr).IsNull();
}
