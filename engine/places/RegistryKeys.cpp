/*
 * Builds key paths under HKEY_LOCAL_MACHINE in fixed buffers of kRegistryKeyCapacity characters,
 * joining a prefix chosen by the WOW64 flag with fixed parts and a folder name; each function
 * returns what ComposeText reports about whether the joined text fits.
 */
#include "engine/places/RegistryKeys.h"

#include "core/PathText.h"

namespace {

const wchar_t* RegistryPrefix(const PlatformFacts& platform)
{
    return platform.bIsWow64 ? L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\"
                             : L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
}

}  // namespace

bool ComposeUninstallKey(const PlatformFacts& platform, const wchar_t* folderName,
                         wchar_t (&key)[kRegistryKeyCapacity])
{
    return ComposeText(key, {RegistryPrefix(platform), L"Uninstall\\", folderName});
}

bool ComposeRunKey(const PlatformFacts& platform, wchar_t (&key)[kRegistryKeyCapacity])
{
    return ComposeText(key, {RegistryPrefix(platform), L"Run"});
}

bool ComposePackageRecordKey(const PlatformFacts& platform, const wchar_t* folderName,
                             wchar_t (&key)[kRegistryKeyCapacity])
{
    // The package record sits directly below SOFTWARE, not below CurrentVersion: folder name "App"
    // without WOW64 gives "SOFTWARE\App Package".
    return ComposeText(key, {platform.bIsWow64 ? L"SOFTWARE\\Wow6432Node\\" : L"SOFTWARE\\", folderName,
                             L" Package"});
}
