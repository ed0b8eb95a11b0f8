#include "engine/DistributionCheck.h"

#include "core/FileOperations.h"
#include "core/PathText.h"
#include "engine/HelperProcesses.h"

std::wstring FindMissingDistributionFile(const CRunState& run)
{
    const std::wstring application = std::wstring(L"Application\\") + run.Config().szAppFileName;
    const std::wstring serviceSetup = std::wstring(L"Application\\") + kServiceSetupFileName;
    std::wstring required[] = {L"setup.exe", L"Application\\mingwm10.dll", application, serviceSetup};
    const size_t count = run.Platform().bIsNT6 ? 4 : 3;
    for (size_t index = 0; index < count; ++index) {
        wchar_t path[MAX_PATH];
        if (!ComposeText(path, {run.SetupDir(), required[index].c_str()}) || !PathExists(path))
            return required[index];
    }
    return std::wstring();
}
