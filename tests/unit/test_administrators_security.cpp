// The permissions of what only SYSTEM and the Administrators may change, for
// either kind of token: the text the system makes a descriptor of, read back
// through the system's own conversion.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <string>

#include "core/AdministratorsSecurity.h"

namespace {

// The descriptor the system makes of the text, as the system writes it.
std::wstring AsTheSystemReadsIt(const std::wstring& sddl)
{
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &made, nullptr))
        return L"refused";
    const win::LocalMemory descriptor(made);
    wchar_t* text = nullptr;
    if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            made, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr))
        return L"unreadable";
    const win::LocalMemory owned(text);
    return text;
}

}  // namespace

TEST(AdministratorsOnlySecurity, LetsInSystemAndAdministratorsAndBindsAnOwnerThatIsNoneOfThem)
{
    struct Case {
        bool ownerAdministrators;
        const wchar_t* inheritance;
        const wchar_t* rights;
        const wchar_t* expected;
    };
    const Case cases[] = {
        // An elevated administrator or SYSTEM: the group owns it.
        {true, L"OICI", L"FA", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"},
        {true, L"", L"GA", L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)"},
        // Any other token owns it itself: without the OWNER RIGHTS entry it
        // could change the permissions and let itself in.
        {false, L"OICI", L"FA", L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;RC;;;OW)"},
        {false, L"", L"GA", L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;RC;;;OW)"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.ownerAdministrators << " " << each.rights);
        EXPECT_EQ(each.expected,
                  AsTheSystemReadsIt(AdministratorsOnlySddl(each.ownerAdministrators, each.inheritance, each.rights)));
    }
}
