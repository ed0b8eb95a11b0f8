#pragma once
#include "win/CommandLine.h"

// Records which of the program's command words were given.
class CSetupCommandLineInfo : public win::CommandLineInfo {
public:
    CSetupCommandLineInfo() = default;

    void ParseParam(const wchar_t* pszParam, bool bFlag, bool bLast) override;

    bool m_bDelPkg = false;     // "delpkg": the uninstall wizard
    bool m_bSilentDel = false;  // "SilentDel": recognised, selects nothing
    bool m_bSilent = false;     // "s": the silent install
    int m_nParams = 0;          // every argument after the program name
};
