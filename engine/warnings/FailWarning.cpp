/*
 * Composes the run's warning boxes. Each Show…Warning joins fixed texts from WarningTexts.h around
 * the key, path or name that failed and hands the text to ShowFailWarning. ShowFailWarning adds
 * the "Fail" caption and the warning icon. ShowRunBox logs the text and opens a box only where the
 * window station is visible.
 */
#include "engine/warnings/FailWarning.h"

#include <string>

#include "core/TextPart.h"
#include "engine/warnings/WarningTexts.h"

void ShowRunBox(const CRunState& run, const wchar_t* caption, const wchar_t* text, UINT icon)
{
    const std::wstring box = JoinedText({"box \"", caption, "\": ", text});
    if (!run.Platform().bWindowStationVisible) {
        run.Log().Line({"Not shown, the window station is not visible: ", box});
        return;
    }
    // The text is logged before the box opens, so the log holds it even while the box is still
    // waiting to be dismissed.
    run.Log().Line({"Shown: ", box});
    // The box has only an OK button: there is no answer to look at.
    ::MessageBoxW(nullptr, text, caption, MB_OK | icon);
}

void ShowFailWarning(const CRunState& run, const wchar_t* text)
{
    ShowRunBox(run, kFailCaption, text, MB_ICONWARNING);
}

void ShowFailWarning(const CRunState& run, std::initializer_list<CTextPart> parts)
{
    ShowFailWarning(run, JoinedText(parts).c_str());
}

void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key, const char* outcome)
{
    ShowFailWarning(run, {kRefusedValueBefore, key, kRefusedNameAfter, outcome});
}

void ShowOverlongValueWarning(const CRunState& run, const wchar_t* key, const char* outcome)
{
    ShowFailWarning(run, {kRefusedValueBefore, key, kOverlongValueAfter, outcome});
}

void ShowUnreadableIniWarning(const CRunState& run, const char* outcome)
{
    // No separator is added here: SetupDir's text is joined straight to the file name.
    const std::wstring ini = JoinedText({run.SetupDir(), kSetupIniFileName});
    ShowFailWarning(run, {kUnreadableIniBefore, ini.c_str(), kUnreadableIniAfter, outcome});
}

void ShowPathTooLongWarning(const CRunState& run, const std::wstring& path, const char* outcome)
{
    ShowFailWarning(run, {kPathTooLongBefore, path.c_str(), kPathTooLongAfter, outcome});
}

void ShowMissingFileWarning(const CRunState& run, const wchar_t* relativePath)
{
    ShowFailWarning(run, {kMissingFileBefore, run.SetupDir(), kMissingFileBetween, relativePath, kMissingFileAfter,
                          kNothingInstalled});
}

void ShowLanguageLibraryWarning(const CRunState& run, const wchar_t* path)
{
    // An empty path gets a text that names no file, instead of a pair of empty quotes.
    if (path[0] == L'\0')
        ShowFailWarning(run, {kNoLanguageLibrary});
    else
        ShowFailWarning(run, {kLanguageLibraryBefore, path, kLanguageLibraryAfter});
}
