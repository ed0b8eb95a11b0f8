#include "core/LanguageLibrary.h"

#include <cwchar>

#include "core/FileOperations.h"
#include "core/KernelFunction.h"
#include "core/PathText.h"
#include "resource.h"
#include "win/OwnedHandle.h"

namespace {

using GetUILanguageFunction = LANGID(WINAPI*)();

// The module path without its extension: the dot must lie in the file's own
// name, so a folder such as "pkg.exe.d" never shortens it.
bool ComposeLibraryBase(const wchar_t* modulePath, wchar_t (&base)[MAX_PATH])
{
    if (!ComposeText(base, {modulePath}))
        return false;
    wchar_t* name = std::wcsrchr(base, L'\\');
    wchar_t* extension = std::wcsrchr(name != nullptr ? name : base, L'.');
    if (extension != nullptr)
        *extension = L'\0';
    return true;
}

// A library without every text the wizard shows is damaged: the wizard would
// show empty headings and buttons.
bool HoldsEveryWizardText(HMODULE library)
{
    for (UINT id = IDS_INSTALL_BUTTON; id <= IDS_LAUNCH_CHECK; ++id) {
        const wchar_t* text = nullptr;
        // With a zero length LoadStringW hands out the text in place.
        if (::LoadStringW(library, id, reinterpret_cast<wchar_t*>(&text), 0) <= 0)
            return false;
    }
    return true;
}

}  // namespace

HMODULE TryLoadLanguageLibrary(const wchar_t* modulePath, LANGID languageId, wchar_t (&triedPath)[MAX_PATH])
{
    triedPath[0] = L'\0';
    const LCID locale = ::ConvertDefaultLocale(MAKELCID(languageId, SORT_DEFAULT));
    wchar_t code[4] = {};
    if (::GetLocaleInfoW(locale, LOCALE_SABBREVLANGNAME, code, 4) == 0)
        return nullptr;

    wchar_t base[MAX_PATH] = {};
    wchar_t candidate[MAX_PATH] = {};
    wchar_t fallback[MAX_PATH] = {};
    if (!ComposeLibraryBase(modulePath, base) || !ComposeText(candidate, {base, code, L".DLL"}) ||
        !ComposeText(fallback, {base, L"ENU.DLL"}))
        return nullptr;
    // English only stands in for a language that has no library at all.
    ComposeText(triedPath, {PathExists(candidate) ? candidate : fallback});
    win::Module library(::LoadLibraryExW(triedPath, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (library.IsNull() || !HoldsEveryWizardText(library.Get()))
        return nullptr;
    return library.Detach();
}

HMODULE LoadLanguageLibrary(const wchar_t* modulePath, wchar_t (&triedPath)[MAX_PATH])
{
    triedPath[0] = L'\0';
    wchar_t tried[MAX_PATH] = {};
    // Each attempt in turn; the first file tried is the one a failure names.
    auto attempt = [&](LANGID languageId) {
        HMODULE library = TryLoadLanguageLibrary(modulePath, languageId, tried);
        if (library != nullptr || triedPath[0] == L'\0')
            ComposeText(triedPath, {tried});
        return library;
    };
    HMODULE library = nullptr;
    GetUILanguageFunction userUILanguage = FindKernelFunction<GetUILanguageFunction>("GetUserDefaultUILanguage");
    if (userUILanguage != nullptr) {
        library = attempt(userUILanguage());
        if (library == nullptr) {
            GetUILanguageFunction systemUILanguage = FindKernelFunction<GetUILanguageFunction>("GetSystemDefaultUILanguage");
            if (systemUILanguage != nullptr)
                library = attempt(systemUILanguage());
        }
    }
    if (library == nullptr)
        library = attempt(::GetUserDefaultLangID());
    if (library == nullptr)
        library = attempt(::GetSystemDefaultLangID());
    return library;
}
