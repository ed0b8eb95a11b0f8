#include "core/RunningToken.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "win/OwnedHandle.h"

namespace {

// One class of the running process's token information; false when it cannot
// be read. The buffer is of 64-bit units: the records hold SID pointers.
bool ReadTokenInformation(TOKEN_INFORMATION_CLASS kind, std::vector<ULONGLONG>& buffer)
{
    HANDLE tokenHandle = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &tokenHandle))
        return false;
    const win::KernelObject token(tokenHandle);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
    if (size == 0)
        return false;
    buffer.assign((size + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG), 0);
    return ::GetTokenInformation(token.Get(), kind, buffer.data(), size, &size) != FALSE;
}

}  // namespace

bool RunningAccountSid(std::wstring& sidText)
{
    std::vector<ULONGLONG> buffer;
    if (!ReadTokenInformation(TokenUser, buffer))
        return false;
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return false;
    const win::LocalMemory owned(text);
    sidText = text;
    return true;
}

bool MayOwnAsAdministrators()
{
    std::vector<ULONGLONG> buffer;
    if (!ReadTokenInformation(TokenGroups, buffer))
        return false;
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD index = 0; index < groups->GroupCount; ++index) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[index];
        if (::EqualSid(group.Sid, administrators))
            return (group.Attributes & (SE_GROUP_ENABLED | SE_GROUP_OWNER)) == (SE_GROUP_ENABLED | SE_GROUP_OWNER);
    }
    return false;
}
