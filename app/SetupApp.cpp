#include "app/SetupApp.h"

#include <string>

#include "app/ExitCodes.h"
#include "app/HelpText.h"
#include "app/RunStartLog.h"
#include "app/SetupCommandLineInfo.h"
#include "app/SingleInstanceLock.h"
#include "core/LanguageLibrary.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "core/PlatformProbes.h"
#include "core/RunLogFile.h"
#include "core/SetupConfig.h"
#include "core/TextPart.h"
#include "engine/install/SilentInstall.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "wizard/SetupDlg.h"

namespace {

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
    CSetupCommandLineInfo commandLine;
    win::ParseCommandLine(commandLine);

    wchar_t programPath[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, programPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        OpenLog(commandLine.m_strLogPath.c_str(), kDefaultAppName);
        m_log.Line({"The path of the running program is too long: nothing is done"});
        SetExitCode(kExitInstallFailure);  // a cut path would name another program
        return false;
    }
    wchar_t setupDir[MAX_PATH] = {};
    GetPathDirectory(programPath, setupDir);
    // The compatibility mark names the program by its lower-cased path.
    wchar_t modulePath[MAX_PATH] = {};
    ComposeText(modulePath, {programPath});
    LowerCaseAsciiInPlace(modulePath);

    // Everything up to here only reads: a run that ends below as a second
    // copy still leaves a log that tells why.
    const PlatformFacts platform = ProbePlatform();
    SetupConfig config;
    const bool configRead = ReadSetupConfig(setupDir, platform, config);
    OpenLog(commandLine.m_strLogPath.c_str(), config.szAppName);
    m_run.emplace(setupDir, platform, config, configRead, m_log, m_pFaults);
    LogRunStart(*m_run, programPath);

    if (commandLine.m_bHelp) {
        m_log.Line({"Course: help"});
        ShowRunBox(*m_run, kHelpCaption, JoinedText({kHelpText}).c_str(), MB_ICONINFORMATION);
        SetExitCode(kExitSuccess);
        return false;
    }

    switch (m_instanceLock.Take(m_log)) {
    case InstanceLockResult::Taken:
        break;
    case InstanceLockResult::OtherCopyRuns:
        SetExitCode(kExitAlreadyRunning);
        return false;
    case InstanceLockResult::Failed:
        // Unguarded, two copies could work on the same folder and keys at once.
        ShowFailWarning(*m_run, {kFailSingleInstanceLock});
        SetExitCode(kExitInstallFailure);
        return false;
    }

    if (platform.bIsNT6 && !MarkCompatPersisted(m_run->Machine(), modulePath))
        m_log.Line({"Compatibility mark for ", modulePath, ": not set"});

    // "SilentDel" wins over "delpkg" and "s": the uninstall without any
    // window, which needs no language library.
    if (commandLine.m_bSilentDel) {
        m_log.Line({"Course: silent uninstall"});
        m_uninstall.emplace(*m_run, false);
        SetExitCode(m_uninstall->RunProcedure() ? kExitSuccess : kExitInstallFailure);
        return false;
    }
    if (commandLine.m_nParams >= 1) {
        if (commandLine.m_bDelPkg) {
            m_uninstall.emplace(*m_run, true);
        } else if (commandLine.m_bSilent) {
            m_log.Line({"Course: silent install"});
            SetExitCode(SilentInstall(*m_run) ? kExitSuccess : kExitInstallFailure);
            return false;
        }
    }
    m_log.Line({m_uninstall ? "Course: uninstall wizard" : "Course: install wizard"});

    wchar_t libraryPath[MAX_PATH] = {};
    m_languageLibrary.Reset(LoadLanguageLibrary(programPath, libraryPath));
    LogLanguageLibrary(*m_run, m_languageLibrary.Get(), libraryPath);
    if (m_languageLibrary.IsNull()) {
        ShowLanguageLibraryWarning(*m_run, libraryPath);
        SetExitCode(kExitInstallFailure);
        return false;
    }
    m_run->SetLanguageLibrary(m_languageLibrary.Get());

    CSetupDlg wizard(*m_run, m_uninstall ? &*m_uninstall : nullptr, nullptr);
    const INT_PTR result = wizard.DoModal();
    if (result == -1)
        ShowFailWarning(*m_run, {kFailShowWizard});
    SetExitCode(ExitCodeOf(result, wizard.Outcome()));
    if (result == IDOK && wizard.LaunchRequested())
        LaunchInstalledApplication(*m_run);
    return false;
}

int CSetupApp::ExitInstance()
{
    // The library is let go before the uninstaller removes itself: it lives
    // in the Uninstall folder.
    if (m_run)
        m_run->SetLanguageLibrary(nullptr);
    m_languageLibrary.Reset();
    // The lock is held until the uninstaller's files are gone, so that no
    // other copy can start writing the same folder while they go.
    if (m_uninstall && !m_uninstall->RemoveUninstaller())
        SetExitCode(kExitInstallFailure);
    m_instanceLock.Release();
    const int exitCode = ExitCode();
    m_log.Line({"Run ended with exit code ", DecimalText(exitCode), ": ", ExitCodeMeaning(exitCode)});
    return win::Application::ExitInstance();
}

void CSetupApp::OpenLog(const wchar_t* givenPath, const wchar_t* productName)
{
    if (OpenRunLog(m_log, givenPath, productName))
        return;
    // A log that cannot go where it was asked to is still worth having where
    // the administrator looks next.
    const DWORD error = ::GetLastError();
    if (givenPath[0] != L'\0' && OpenRunLog(m_log, nullptr, productName))
        m_log.Line({"The log could not be opened at ", givenPath, " (", CRunLog::ErrorText(error), "), so it is here"});
}
