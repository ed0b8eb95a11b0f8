#pragma once
#include <string>

#include "win/CommandLine.h"

// Records which of the program's command words were given. Each word may
// start with one "/" or "-" and is matched ignoring the case of A to Z.
class CSetupCommandLineInfo : public win::CommandLineInfo {
public:
    CSetupCommandLineInfo() = default;

    void ParseParam(const wchar_t* pszParam, bool bFlag, bool bLast) override;

    bool m_bDelPkg = false;     // "delpkg": the uninstall wizard
    bool m_bSilentDel = false;  // "SilentDel": the uninstall without any window
    bool m_bSilent = false;     // "s": the silent install
    bool m_bHelp = false;       // "?" or "help": the box of command words
    // "log=PATH": the file the run's log is appended to; empty for the default
    // place. The last such word counts.
    std::wstring m_strLogPath;
    int m_nParams = 0;          // every argument after the program name
};

// The word that names the log's file, followed directly by the path.
inline constexpr wchar_t kLogWord[] = L"log=";
