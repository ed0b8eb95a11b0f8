#include "engine/helpers/ServiceSetup.h"

#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/helpers/HelperProcesses.h"

namespace {

std::wstring Seconds(DWORD milliseconds)
{
    return DecimalText(milliseconds / 1000) + L" s";
}

}  // namespace

bool CServiceSetup::EarlierRunEnded()
{
    if (m_overrun.IsNull())
        return true;
    const DWORD waited = ::WaitForSingleObject(m_overrun.Get(), kHelperWaitMilliseconds);
    if (waited == WAIT_OBJECT_0) {
        m_run.Log().Line({kServiceSetupFileName, ": the run that overran its bound has ended"});
        m_overrun.Reset();
        return true;
    }
    if (waited == WAIT_FAILED)
        m_run.Log().Result({"Wait for the earlier run of ", kServiceSetupFileName}, ::GetLastError());
    else
        m_run.Log().Line({kServiceSetupFileName, ": an earlier run is still going after another ",
                          Seconds(kHelperWaitMilliseconds)});
    return false;
}

CServiceSetup::RunEnd CServiceSetup::Run(const wchar_t* installDir, const wchar_t* argument)
{
    const std::wstring helper = JoinedText({kServiceSetupFileName, " ", argument});
    if (!EarlierRunEnded()) {
        m_run.Log().Line({helper, ": not started, it would overlap the earlier run"});
        return RunEnd::Failed;
    }
    win::KernelObject process =
        StartInstalledProgram(m_run, installDir, kServiceSetupFileName, argument, StartPriority::Realtime);
    if (process.IsNull())
        return RunEnd::NotStarted;
    const DWORD waited = ::WaitForSingleObject(process.Get(), kHelperWaitMilliseconds);
    if (waited == WAIT_FAILED) {
        m_run.Log().Result({"Wait for ", helper}, ::GetLastError());
        m_overrun = std::move(process);
        return RunEnd::Failed;
    }
    if (waited != WAIT_OBJECT_0) {
        m_run.Log().Line({helper, ": failed, still running after ", Seconds(kHelperWaitMilliseconds)});
        m_overrun = std::move(process);
        return RunEnd::Failed;
    }
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process.Get(), &exitCode))
        m_run.Log().Line({helper, ": ended, its exit code cannot be read"});
    else
        m_run.Log().Line({helper, ": ended with exit code ", DecimalText(exitCode)});
    return RunEnd::Ended;
}

bool CServiceSetup::TakeDown(const wchar_t* installDir)
{
    return TakeDown(installDir, false);
}

bool CServiceSetup::UndoInstall(const wchar_t* installDir)
{
    return TakeDown(installDir, true);
}

bool CServiceSetup::TakeDown(const wchar_t* installDir, bool notStartedIsNothing)
{
    wchar_t program[MAX_PATH];
    const bool there = ComposeText(program, {installDir, L"\\", kServiceSetupFileName}) && FileExists(program);
    for (const wchar_t* argument : {L"-k", L"-u"}) {
        if (!there) {
            m_run.Log().Line({kServiceSetupFileName, " ", argument, ": not there, nothing to run"});
            continue;
        }
        const RunEnd end = Run(installDir, argument);
        if (end == RunEnd::NotStarted && notStartedIsNothing) {
            m_run.Log().Line({kServiceSetupFileName, " cannot be started, so it installed nothing"});
            return true;
        }
        if (end != RunEnd::Ended)
            return false;
    }
    return true;
}

bool CServiceSetup::Install(const wchar_t* installDir)
{
    return Run(installDir, L"-i") == RunEnd::Ended;
}
