#include "engine/install/SilentInstall.h"

#include "engine/helpers/HelperProcesses.h"
#include "engine/install/InstallProcedure.h"
#include "engine/places/ConfigurationCheck.h"

bool SilentInstall(const CRunState& run)
{
    // A setup.ini path that does not fit leaves the record empty, which the
    // install refuses with its warning.
    const bool installed = RunInstall(run).bCommitted;
    // Only a whole installation is started: after a failure the machine holds
    // the earlier one, or none, as before the run.
    if (installed && run.Config().bLaunchInSilentMode)
        LaunchInstalledApplication(run);
    return installed;
}

bool LaunchInstalledApplication(const CRunState& run)
{
    const SetupConfig& config = run.Config();
    // Names that lead outside the install folder would start another program.
    if (FindRefusedKey(config) != nullptr) {
        run.Log().Line({"Application not started: the configuration was refused"});
        return false;
    }

    // An application that cannot be started gives no message; the log has it.
    return !StartInstalledProgram(run, config.szInstallDir, config.szAppFileName, nullptr, StartPriority::Normal)
                .IsNull();
}
