#include "app/SetupCommandLineInfo.h"

#include <cwchar>

#include "core/PathText.h"

void CSetupCommandLineInfo::ParseParam(const wchar_t* pszParam, bool /*bFlag*/, bool /*bLast*/)
{
    if (EqualsIgnoringAsciiCase(pszParam, L"delpkg"))
        m_bDelPkg = true;
    else if (EqualsIgnoringAsciiCase(pszParam, L"SilentDel"))
        m_bSilentDel = true;
    else if (EqualsIgnoringAsciiCase(pszParam, L"s"))
        m_bSilent = true;
    else if (EqualsIgnoringAsciiCase(pszParam, L"?") || EqualsIgnoringAsciiCase(pszParam, L"help"))
        m_bHelp = true;
    else if (StartsWithIgnoringAsciiCase(pszParam, kLogWord))
        m_strLogPath = pszParam + std::wcslen(kLogWord);
    ++m_nParams;
}
