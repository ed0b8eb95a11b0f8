#include "app/RunStartLog.h"

#include <string>
#include <vector>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"

namespace {

// "1.0.0.1" from the program's own version resource; "unknown" without one.
std::wstring FileVersion(const wchar_t* path)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return L"unknown";
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!::GetFileVersionInfoW(path, 0, size, data.data()) ||
        !::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr)
        return L"unknown";
    const DWORD parts[] = {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                           HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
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
    if (ComposeText(iniPath, {run.SetupDir(), kSetupIniFileName}) && PathExists(iniPath))
        log.Line(std::wstring(L"Configuration read from ") + iniPath);
    else
        log.Line(std::wstring(L"Configuration: no ") + run.SetupDir() + kSetupIniFileName +
                 L", every value takes its default");
    log.Line(std::wstring(L"  APPFolderName=") + config.szAppFolderName + L", APPFileName=" + config.szAppFileName +
             L", AppName=" + config.szAppName + L", CompanyName=" + config.szCompanyName + L", Version=" +
             config.szVersion + L", LaunchAPInSilentMode=" + (config.bLaunchInSilentMode ? L"1" : L"0"));
    log.Line(std::wstring(L"  install folder: ") + config.szInstallDir);
    if (config.pszOverlongKey != nullptr)
        log.Line(std::wstring(L"Configuration refused: the value of ") + config.pszOverlongKey +
                 L" is longer than the 259 characters a value may have");
    else if (!run.ConfigRead())
        log.Line(L"Configuration refused: the path of setup.ini or of the install folder is too long");
}

}  // namespace

void LogRunStart(const CRunState& run, const wchar_t* realModulePath)
{
    CRunLog& log = run.Log();
    log.Line(L"setup.exe " + FileVersion(realModulePath) + L" at " + realModulePath);
    log.Line(std::wstring(L"Command line: ") + ::GetCommandLineW());
    const PlatformFacts& platform = run.Platform();
    log.Line(L"Windows " + DecimalText(platform.nVersionMajor) + L"." + DecimalText(platform.nVersionMinor) +
             L" build " + DecimalText(platform.nVersionBuild) + L"; NT 6.x course (service instead of Run "
             L"value): " + YesNo(platform.bIsNT6) + L"; WOW64 (32-bit view of 64-bit Windows): " +
             YesNo(platform.bIsWow64) + L"; visible window station: " + YesNo(platform.bWindowStationVisible));
    LogConfiguration(run);
}

void LogLanguageLibrary(const CRunState& run, HMODULE library, const wchar_t* libraryPath)
{
    if (library != nullptr)
        run.Log().Line(std::wstring(L"Language library: ") + libraryPath);
    else
        run.Log().Line(std::wstring(L"No language library could be loaded (first tried: ") +
                       (libraryPath[0] != L'\0' ? libraryPath : L"none could be named") +
                       L"): the run ends without a wizard");
}
