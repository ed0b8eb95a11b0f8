/*
 * Judges the setup.ini values that become names. IsPlainName tests one name character by
 * character, then its last character, then the device names. FindUnusableNameKey and
 * FindRefusedKey report the first refused key in a fixed order. FindNameTakenByApplication
 * compares the application's path with every other installed path. AcceptConfiguration shows the
 * warning for the first refusal it meets.
 */
#include "engine/places/ConfigurationCheck.h"

#include <cwchar>

#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/places/InstallationContents.h"
#include "engine/warnings/FailWarning.h"

namespace {

const wchar_t kForbiddenNameCharacters[] = L"\\/:*?\"<>|";

const wchar_t* const kDeviceNames[] = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7",
    L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
};

// Windows opens the device for such a name whatever extension follows it.
bool IsDeviceName(const wchar_t* name)
{
    wchar_t base[MAX_PATH] = {};
    // The base ends at the first dot: "COM1.txt" tests "COM1", and "nul.tar.gz" tests "nul".
    const size_t baseLength = std::wcscspn(name, L".");
    // A base this long is no device name, and the limit keeps the copy's terminator inside the
    // buffer.
    if (baseLength >= MAX_PATH)
        return false;
    std::wmemcpy(base, name, baseLength);
    for (const wchar_t* device : kDeviceNames) {
        if (EqualsIgnoringAsciiCase(base, device))
            return true;
    }
    return false;
}

}  // namespace

bool IsPlainName(const wchar_t* name)
{
    const size_t length = std::wcslen(name);
    if (length == 0)
        return false;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        // Characters below a blank are the control characters.
        if (*c < L' ' || std::wcschr(kForbiddenNameCharacters, *c) != nullptr)
            return false;
    }
    // "." and ".." end in a dot as well.
    const wchar_t last = name[length - 1];
    if (last == L'.' || last == L' ')
        return false;
    return !IsDeviceName(name);
}

const wchar_t* FindUnusableNameKey(const SetupConfig& config)
{
    // Checked first, so an empty install folder is named even when the other names are refused
    // too.
    if (!IsPlainName(config.szAppFolderName) || config.szInstallDir[0] == L'\0')
        return L"APPFolderName";
    if (!IsPlainName(config.szAppFileName))
        return L"APPFileName";
    if (!IsPlainName(config.szAppName))
        return L"AppName";
    return nullptr;
}

const wchar_t* FindRefusedKey(const SetupConfig& config)
{
    // A cut value comes before any name problem, even when both apply.
    if (config.pszOverlongKey != nullptr)
        return config.pszOverlongKey;
    return FindUnusableNameKey(config);
}

std::wstring FindNameTakenByApplication(const SetupConfig& config)
{
    // Every file any platform installs counts, the service setup program
    // among them: a name is refused on every Windows or on none.
    PlatformFacts everyFile = {};
    // With bIsNT6 set, the list also holds the service setup program.
    everyFile.bIsNT6 = true;
    const std::wstring application = JoinedText({config.szInstallDir, "\\", config.szAppFileName});
    std::vector<std::wstring> names = InstallationFolders();
    bool ownRowSeen = false;
    for (const InstalledFile& file : InstallationFiles(config, everyFile)) {
        // The application's own row is the first spelled exactly as it is.
        if (!ownRowSeen && file.relativePath == config.szAppFileName && file.need == FileNeed::Required) {
            ownRowSeen = true;
            continue;
        }
        names.push_back(file.relativePath);
    }
    for (const std::wstring& name : names) {
        if (IsSamePath(JoinedText({config.szInstallDir, "\\", name}).c_str(), application.c_str()))
            return name;
    }
    return std::wstring();
}

bool AcceptConfiguration(const CRunState& run, const char* outcome)
{
    const SetupConfig& config = run.Config();
    // The warnings follow the order of FindRefusedKey, with an unreadable setup.ini last, and each
    // returns at once, so a run shows one warning.
    if (config.pszOverlongKey != nullptr) {
        ShowOverlongValueWarning(run, config.pszOverlongKey, outcome);
        return false;
    }
    if (const wchar_t* unusableKey = FindUnusableNameKey(config)) {
        ShowRefusedNameWarning(run, unusableKey, outcome);
        return false;
    }
    if (config.bIniUnreadable) {
        ShowUnreadableIniWarning(run, outcome);
        return false;
    }
    return true;
}
