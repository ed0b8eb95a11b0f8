#include "engine/UninstallEntry.h"

#include <string>

#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "engine/HelperProcesses.h"
#include "engine/RegistryKeys.h"
#include "win/OwnedHandle.h"

namespace {

// A key name has at most 255 characters.
constexpr DWORD kKeyNameCapacity = 256;

// The text value name of key, at most kCommandLineCapacity - 1 characters;
// false when it is missing, not text or longer.
bool ReadTextValue(HKEY key, const wchar_t* name, wchar_t (&text)[kCommandLineCapacity])
{
    DWORD type = 0;
    DWORD bytes = sizeof(text) - sizeof(wchar_t);  // room for a zero the value may lack
    text[0] = L'\0';
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    text[bytes / sizeof(wchar_t)] = L'\0';
    return true;
}

}  // namespace

LSTATUS DeleteRegistryTree(HKEY parent, const wchar_t* name)
{
    win::RegistryKey key;
    const LSTATUS opened =
        ::RegOpenKeyExW(parent, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE, key.Receive());
    if (opened != ERROR_SUCCESS)
        return opened;
    // The first key below is deleted until none is left; a key that cannot
    // go ends the deletion, so this never loops on it.
    for (;;) {
        wchar_t child[kKeyNameCapacity];
        DWORD length = kKeyNameCapacity;
        const LSTATUS found = ::RegEnumKeyExW(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS)
            break;
        if (found != ERROR_SUCCESS)
            return found;
        const LSTATUS removed = DeleteRegistryTree(key.Get(), child);
        if (removed != ERROR_SUCCESS)
            return removed;
    }
    key.Reset();
    return ::RegDeleteKeyW(parent, name);
}

bool RemoveOwnUninstallEntry(const CRunState& run, const wchar_t* uninstallerPath)
{
    wchar_t entryKey[kRegistryKeyCapacity];
    if (!ComposeUninstallKey(run.Platform(), run.Config().szAppFolderName, entryKey))
        return true;  // a key that cannot be named was never written
    win::RegistryKey entry;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, entryKey, 0, KEY_QUERY_VALUE, entry.Receive());
    if (opened == ERROR_FILE_NOT_FOUND) {
        run.Log().Line(std::wstring(L"Delete HKLM\\") + entryKey + L": not there");
        return true;  // an entry already gone is what is wanted
    }
    wchar_t command[kCommandLineCapacity];
    if (opened != ERROR_SUCCESS || !ReadTextValue(entry.Get(), L"UninstallString", command) ||
        !IsCommandOfProgram(command, uninstallerPath)) {
        run.Log().Line(std::wstring(L"uninstall entry kept, it does not name this uninstaller: ") + entryKey);
        return true;
    }
    entry.Reset();
    const LSTATUS deleted = DeleteRegistryTree(HKEY_LOCAL_MACHINE, entryKey);
    if (deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND) {
        run.Log().Result(std::wstring(L"Delete HKLM\\") + entryKey, ERROR_SUCCESS);
        return true;
    }
    run.Log().Line(std::wstring(L"uninstall entry not removed: ") + entryKey + L", error " + DecimalText(deleted));
    return false;
}
