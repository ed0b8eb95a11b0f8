#include "app/RunStartLog.h"

#include <cstddef>
#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"

namespace {

// The version block as the resource holds it: a header, its key, and the
// fixed part on the next 32-bit boundary.
struct VersionBlockHead {
    WORD wLength;
    WORD wValueLength;
    WORD wType;
    wchar_t szKey[16];  // "VS_VERSION_INFO" and its end
    WORD wPadding;
    VS_FIXEDFILEINFO fixed;
};
static_assert(offsetof(VersionBlockHead, fixed) == 40, "the fixed part follows the key on a 32-bit boundary");

// "1.0.0.1" from the program's own version resource; "unknown" without one.
// Read from the image already in memory: the version library would load the
// file a second time, and its DLL with it, before the first window.
std::wstring FileVersion()
{
    const HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
    const auto* block = static_cast<const VersionBlockHead*>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
    if (block == nullptr || ::SizeofResource(nullptr, found) < sizeof(VersionBlockHead) ||
        block->wValueLength < sizeof(VS_FIXEDFILEINFO) || block->fixed.dwSignature != VS_FFI_SIGNATURE)
        return L"unknown";
    const VS_FIXEDFILEINFO& info = block->fixed;
    const DWORD parts[] = {HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS),
                           LOWORD(info.dwFileVersionLS)};
    std::wstring version;
    for (DWORD part : parts)
        version += (version.empty() ? L"" : L".") + DecimalText(part);
    return version;
}

const wchar_t* YesNo(bool value)
{
    return value ? L"yes" : L"no";
}

void LogConfiguration(const CRunState& run)
{
    CRunLog& log = run.Log();
    const SetupConfig& config = run.Config();
    wchar_t iniPath[MAX_PATH] = {};
    if (config.bIniUnreadable)
        log.Line(
            {"Configuration: ", run.SetupDir(), kSetupIniFileName, " is there but cannot be read; the run is refused"});
    else if (ComposeText(iniPath, {run.SetupDir(), kSetupIniFileName}) && PathExists(iniPath))
        log.Line({"Configuration read from ", iniPath});
    else
        log.Line({"Configuration: no ", run.SetupDir(), kSetupIniFileName, ", every value takes its default"});
    log.Line({"  APPFolderName=", config.szAppFolderName, ", APPFileName=", config.szAppFileName,
              ", AppName=", config.szAppName, ", CompanyName=", config.szCompanyName, ", Version=", config.szVersion,
              ", LaunchAPInSilentMode=", (config.bLaunchInSilentMode ? "1" : "0")});
    log.Line({"  install folder: ", config.szInstallDir});
    if (config.pszOverlongKey != nullptr)
        log.Line({"Configuration refused: the value of ", config.pszOverlongKey,
                  " is longer than the 259 characters a value may have"});
    else if (!run.ConfigRead())
        log.Line({"Configuration refused: the path of setup.ini or of the install folder is too long"});
}

}  // namespace

void LogRunStart(const CRunState& run, const wchar_t* realModulePath)
{
    CRunLog& log = run.Log();
    log.Line({"setup.exe ", FileVersion(), " at ", realModulePath});
    log.Line({"Command line: ", ::GetCommandLineW()});
    const PlatformFacts& platform = run.Platform();
    log.Line({"Windows ", DecimalText(platform.nVersionMajor), ".", DecimalText(platform.nVersionMinor), " build ",
              DecimalText(platform.nVersionBuild), "; NT 6.x course (service instead of Run value): ",
              YesNo(platform.bIsNT6), "; WOW64 (32-bit view of 64-bit Windows): ", YesNo(platform.bIsWow64),
              "; visible window station: ", YesNo(platform.bWindowStationVisible)});
    LogConfiguration(run);
}

void LogLanguageLibrary(const CRunState& run, HMODULE library, const wchar_t* libraryPath)
{
    if (library != nullptr)
        run.Log().Line({"Language library: ", libraryPath});
    else
        run.Log().Line({"No language library could be loaded (first tried: ",
                        (libraryPath[0] != L'\0' ? libraryPath : L"none could be named"),
                        "): the run ends without a wizard"});
}
