// System libraries loaded at first use: from the system folder, yet in the
// side-by-side version the program's manifest asks for.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <fstream>
#include <string>

#include "win/SystemLibrary.h"

namespace {

const char kCommonControls6[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
    "<dependency><dependentAssembly><assemblyIdentity type=\"win32\" "
    "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"*\" "
    "publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/></dependentAssembly></dependency>\n"
    "</assembly>\n";

// The common controls 6 made the active activation context, as setup.exe's
// own manifest makes them; deactivated and released at the end.
class CommonControls6Context {
public:
    CommonControls6Context()
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_manifest = std::wstring(temp) + L"system library " + std::to_wstring(::GetCurrentProcessId()) +
                     L".manifest";
        std::ofstream(m_manifest.c_str(), std::ios::binary) << kCommonControls6;
        ACTCTXW context = {};
        context.cbSize = sizeof(context);
        context.lpSource = m_manifest.c_str();
        m_context = ::CreateActCtxW(&context);
        if (m_context != INVALID_HANDLE_VALUE && !::ActivateActCtx(m_context, &m_cookie)) {
            ::ReleaseActCtx(m_context);
            m_context = INVALID_HANDLE_VALUE;
        }
    }
    ~CommonControls6Context()
    {
        if (m_context != INVALID_HANDLE_VALUE) {
            ::DeactivateActCtx(0, m_cookie);
            ::ReleaseActCtx(m_context);
        }
        ::DeleteFileW(m_manifest.c_str());
    }
    CommonControls6Context(const CommonControls6Context&) = delete;
    CommonControls6Context& operator=(const CommonControls6Context&) = delete;

    bool IsActive() const { return m_context != INVALID_HANDLE_VALUE; }

private:
    std::wstring m_manifest;
    HANDLE m_context = INVALID_HANDLE_VALUE;
    ULONG_PTR m_cookie = 0;
};

std::wstring LowerCase(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring LowerCasePathOf(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(module, path, MAX_PATH);
    return LowerCase(path);
}

std::wstring LowerCaseSystemFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetSystemDirectoryW(path, MAX_PATH);
    return LowerCase(path) + L"\\";
}

}  // namespace

// Both ways of loading (with the system-folder search, and by path where a
// system refuses that search) give the manifest's common controls 6, from
// the assembly store: the system folder's copy is the old version. The way
// by path goes first, before the library is loaded at all.
TEST(LoadSystemLibrary, TakesTheManifestsSideBySideVersion)
{
    CommonControls6Context context;
    ASSERT_TRUE(context.IsActive());
    for (auto load : {win::LoadSystemLibraryWithoutSearchFlags, win::LoadSystemLibrary}) {
        HMODULE module = load(L"comctl32.dll");
        ASSERT_NE(nullptr, module);
        EXPECT_NE(std::wstring::npos, LowerCasePathOf(module).find(L"\\winsxs\\")) << LowerCasePathOf(module);
        EXPECT_NE(nullptr, ::GetProcAddress(module, "SetWindowSubclass"));
    }
}

// A library no manifest redirects comes from the system folder.
TEST(LoadSystemLibrary, TakesAnUnredirectedLibraryFromTheSystemFolder)
{
    for (auto load : {win::LoadSystemLibrary, win::LoadSystemLibraryWithoutSearchFlags}) {
        HMODULE module = load(L"version.dll");
        ASSERT_NE(nullptr, module);
        EXPECT_EQ(LowerCaseSystemFolder() + L"version.dll", LowerCasePathOf(module));
    }
}
