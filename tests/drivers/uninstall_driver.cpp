// Test driver: does what the uninstaller does once its wizard's action button
// is pressed, without the wizard. Copied into {install}\Uninstall beside the
// installed setup.exe, it reads the setup.ini of its own folder, runs the
// uninstall procedure and starts the self-removal script, then prints
// "uninstall=ran|refused script=started|none".
#include <windows.h>

#include <cstdio>

#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "core/RunState.h"
#include "core/SetupConfig.h"
#include "engine/SelfRemovalBatch.h"
#include "engine/UninstallProcedure.h"

int wmain()
{
    wchar_t modulePath[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 2;
    wchar_t setupDir[MAX_PATH] = {};
    GetPathDirectory(modulePath, setupDir);

    const PlatformFacts platform = ProbePlatform();
    SetupConfig config;
    ReadSetupConfig(setupDir, platform, config);
    CRunLog log;
    const CRunState run(setupDir, platform, config, true, log);

    const bool ran = RunUninstall(run);
    const bool started = ran && WriteSelfRemovalBatch(run);
    std::printf("uninstall=%s script=%s\n", ran ? "ran" : "refused", started ? "started" : "none");
    std::fflush(stdout);
    return 0;
}
