#include "core/AdministratorsSecurity.h"

#include <windows.h>
#include <sddl.h>

#include "core/RunningToken.h"
#include "core/TextPart.h"

std::wstring AdministratorsOnlySddl(bool ownerAdministrators, const wchar_t* inheritance, const wchar_t* rights)
{
    const std::wstring entry = JoinedText({"(A;", inheritance, ";", rights, ";;;"});
    std::wstring sddl = ownerAdministrators ? L"O:BAD:P" : L"D:P";
    sddl += entry + L"SY)" + entry + L"BA)";
    // S-1-3-4, OWNER RIGHTS: what the owner may do beyond this entry is
    // nothing, read the permissions only; inherited, it binds the owners of
    // what is made inside too.
    if (!ownerAdministrators)
        sddl += std::wstring(L"(A;") + inheritance + L";RC;;;S-1-3-4)";
    return sddl;
}

bool MakeAdministratorsOnlySecurity(const wchar_t* inheritance, const wchar_t* rights, win::LocalMemory& descriptor)
{
    const std::wstring sddl = AdministratorsOnlySddl(MayOwnAsAdministrators(), inheritance, rights);
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &made, nullptr))
        return false;
    descriptor.Reset(made);
    return true;
}
