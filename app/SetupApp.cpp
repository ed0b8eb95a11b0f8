#include "app/SetupApp.h"

#include "app/ExitCodes.h"
#include "app/SetupCommandLineInfo.h"
#include "core/LanguageLibrary.h"
#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "core/SetupConfig.h"
#include "engine/SilentInstall.h"
#include "wizard/SetupDlg.h"

namespace {

const wchar_t kSingleInstanceMutex[] = L"ZTA410_INSTALL";

int ExitCodeOf(INT_PTR modalResult, WorkOutcome outcome)
{
    if (modalResult == -1)
        return kExitInstallFailure;  // the wizard could not be shown
    switch (outcome) {
    case WorkOutcome::Succeeded:
        return kExitSuccess;
    case WorkOutcome::Failed:
        return kExitInstallFailure;
    case WorkOutcome::NotStarted:
        break;
    }
    return kExitUserCancelled;
}

}  // namespace

bool CSetupApp::InitInstance()
{
    win::KernelObject running(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kSingleInstanceMutex));
    if (!running.IsNull()) {
        SetExitCode(kExitAlreadyRunning);
        return false;
    }
    // Two copies started at the same moment can both pass the test above: a
    // mutex that already existed when this copy created it is the other's.
    m_mutex.Reset(::CreateMutexW(nullptr, FALSE, kSingleInstanceMutex));
    if (!m_mutex.IsNull() && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        m_mutex.Reset();
        SetExitCode(kExitAlreadyRunning);
        return false;
    }

    wchar_t modulePath[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        SetExitCode(kExitInstallFailure);  // a cut path would name another program
        return false;
    }
    wchar_t setupDir[MAX_PATH] = {};
    GetPathDirectory(modulePath, setupDir);
    LowerCaseAsciiInPlace(modulePath);

    CSetupCommandLineInfo commandLine;
    win::ParseCommandLine(commandLine);

    const PlatformFacts platform = ProbePlatform();
    if (platform.bIsNT6)
        MarkCompatPersisted(modulePath);

    SetupConfig config;
    const bool configRead = ReadSetupConfig(setupDir, platform, config);
    m_run.emplace(setupDir, platform, config, configRead, m_log);

    if (commandLine.m_nParams >= 1) {
        if (commandLine.m_bDelPkg) {
            m_uninstall.emplace(*m_run);
        } else if (commandLine.m_bSilent) {
            SetExitCode(SilentInstall(*m_run) ? kExitSuccess : kExitInstallFailure);
            return false;
        }
    }

    m_languageLibrary.Reset(LoadLanguageLibrary(modulePath));
    if (m_languageLibrary.IsNull()) {
        SetExitCode(kExitInstallFailure);
        return false;
    }
    m_run->SetLanguageLibrary(m_languageLibrary.Get());

    CSetupDlg wizard(*m_run, m_uninstall ? &*m_uninstall : nullptr, nullptr);
    const INT_PTR result = wizard.DoModal();
    SetExitCode(ExitCodeOf(result, wizard.Outcome()));
    if (result == IDOK && wizard.LaunchRequested())
        LaunchInstalledApplication(m_run->Config());
    return false;
}

int CSetupApp::ExitInstance()
{
    m_mutex.Reset();
    // The library is let go before the self-removal starts: it lives in the
    // Uninstall folder that the script deletes.
    if (m_run)
        m_run->SetLanguageLibrary(nullptr);
    m_languageLibrary.Reset();
    if (m_uninstall)
        m_uninstall->RemoveUninstaller();
    return win::Application::ExitInstance();
}
