#pragma once
#include <windows.h>

#include "core/MachineSeam.h"
#include "core/PlatformProbes.h"
#include "core/RunLog.h"
#include "core/SetupConfig.h"

// The facts of one run of setup.exe, found out once at its start by the
// application object and passed down, read-only, to every part that needs
// them: the setup folder, the platform, the configuration read from setup.ini,
// the language library, and the run's log.
class CRunState {
public:
    // configRead: the reader's result (false when setup.ini could not be
    // named or the install folder does not fit). faults: the fault plan of a
    // test build, null in the shipped program.
    CRunState(const wchar_t* setupDir, const PlatformFacts& platform, const SetupConfig& config, bool configRead,
              CRunLog& log, IOperationFaults* faults = nullptr);

    CRunState(const CRunState&) = delete;
    CRunState& operator=(const CRunState&) = delete;

    // The folder of the running executable, ending in a backslash: the
    // distribution for an install, {install}\Uninstall\ for an uninstall.
    const wchar_t* SetupDir() const { return m_szSetupDir; }
    const PlatformFacts& Platform() const { return m_platform; }
    const SetupConfig& Config() const { return m_config; }
    bool ConfigRead() const { return m_bConfigRead; }

    // The library the wizard's texts come from; null before it is loaded and
    // in a run without a wizard. Its owner is the application object.
    HMODULE LanguageLibrary() const { return m_hLanguageLibrary; }
    void SetLanguageLibrary(HMODULE library) { m_hLanguageLibrary = library; }

    CRunLog& Log() const { return m_log; }

    // The one way the run changes the machine.
    CMachineSeam& Machine() const { return m_machine; }

private:
    wchar_t m_szSetupDir[MAX_PATH];
    PlatformFacts m_platform;
    SetupConfig m_config;
    bool m_bConfigRead;
    HMODULE m_hLanguageLibrary = nullptr;
    CRunLog& m_log;
    mutable CMachineSeam m_machine;
};
