#include "engine/uninstall/UninstallEntry.h"

#include <string>

#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/places/RegistryKeys.h"
#include "win/OwnedHandle.h"

namespace {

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

bool RemoveOwnUninstallEntry(const CRunState& run, CMachineTransaction& transaction,
                             const wchar_t* uninstallerPath)
{
    wchar_t entryKey[kRegistryKeyCapacity];
    if (!ComposeUninstallKey(run.Platform(), run.Config().szAppFolderName, entryKey))
        return true;  // a key that cannot be named was never written
    win::RegistryKey entry;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, entryKey, 0, KEY_QUERY_VALUE, entry.Receive());
    if (opened == ERROR_FILE_NOT_FOUND) {
        run.Log().Line({"Delete HKLM\\", entryKey, ": not there"});
        return true;  // an entry already gone is what is wanted
    }
    wchar_t command[kCommandLineCapacity];
    if (opened != ERROR_SUCCESS || !ReadTextValue(entry.Get(), L"UninstallString", command) ||
        !IsCommandOfProgram(command, uninstallerPath)) {
        run.Log().Line({"uninstall entry kept, it does not name this uninstaller: ", entryKey});
        return true;
    }
    entry.Reset();
    return transaction.DeleteKey(entryKey);
}
