// The one way a box is shown: where the window station is not visible, the
// text goes to the log only and the caller goes on at once, as after the box.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/RunState.h"
#include "engine/warnings/FailWarning.h"
#include "support/ini_folder.h"

TEST(FailWarning, NoBoxWithoutAVisibleWindowStationOnlyTheLog)
{
    IniFolder folder(nullptr);
    const std::wstring path = std::wstring(folder.Dir()) + L"run.log";
    {
        CRunLog log;
        ASSERT_TRUE(log.OpenNew(path.c_str()));
        PlatformFacts hidden;
        hidden.bWindowStationVisible = false;
        const CRunState run(folder.Dir(), hidden, SetupConfig(), true, log);
        // A box here would wait for ever: this test ends only if none is shown.
        ShowFailWarning(run, L"Fail to install the service!");
        ShowMissingFileWarning(run, L"Application\\mingwm10.dll");
    }
    FILE* in = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(nullptr, in);
    char bytes[2048] = {};
    const size_t length = std::fread(bytes, 1, sizeof(bytes) - 1, in);
    std::fclose(in);
    ::DeleteFileW(path.c_str());
    const std::string text(bytes, length);
    EXPECT_NE(std::string::npos,
              text.find("Not shown, the window station is not visible: box \"Fail\": Fail to install the service!\r\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("is incomplete: the file \"Application\\mingwm10.dll\" is missing."))
        << text;
}
