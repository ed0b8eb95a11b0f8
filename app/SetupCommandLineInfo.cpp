#include "app/SetupCommandLineInfo.h"

#include "core/PathText.h"

void CSetupCommandLineInfo::ParseParam(const wchar_t* pszParam, bool /*bFlag*/, bool /*bLast*/)
{
    if (EqualsIgnoringAsciiCase(pszParam, L"delpkg"))
        m_bDelPkg = true;
    else if (EqualsIgnoringAsciiCase(pszParam, L"SilentDel"))
        m_bSilentDel = true;
    else if (EqualsIgnoringAsciiCase(pszParam, L"s"))
        m_bSilent = true;
    ++m_nParams;
}
