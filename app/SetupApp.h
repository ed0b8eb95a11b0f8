#pragma once
#include <optional>

#include "app/SingleInstanceLock.h"
#include "core/RunLog.h"
#include "core/RunState.h"
#include "engine/uninstall/UninstallCourse.h"
#include "win/Application.h"
#include "win/OwnedHandle.h"

// The application object of setup.exe: the only place where a run starts and
// ends. InitInstance finds out the run's state once and does all of the run's
// work, passing the state down; it always returns false.
class CSetupApp : public win::Application {
public:
    // faults: the fault plan of a test build of setup.exe; the shipped
    // program has none.
    explicit CSetupApp(IOperationFaults* faults = nullptr) : m_pFaults(faults) {}
    ~CSetupApp() override = default;

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    // The run's log at givenPath (empty: the default place), named after
    // productName; at the default place when givenPath cannot be opened.
    void OpenLog(const wchar_t* givenPath, const wchar_t* productName);

    IOperationFaults* m_pFaults;
    CSingleInstanceLock m_instanceLock;
    CRunLog m_log;
    std::optional<CRunState> m_run;
    win::Module m_languageLibrary;
    // The course of a run that uninstalls: its end comes at exit.
    std::optional<CUninstallCourse> m_uninstall;
};
