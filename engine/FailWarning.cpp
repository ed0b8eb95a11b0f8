#include "engine/FailWarning.h"

#include <string>

#include "core/PathText.h"
#include "engine/WarningTexts.h"

void ShowRunBox(const CRunState& run, const wchar_t* caption, const wchar_t* text, UINT icon)
{
    const std::wstring box = std::wstring(L"box \"") + caption + L"\": " + text;
    if (!run.Platform().bWindowStationVisible) {
        run.Log().Line(L"Not shown, the window station is not visible: " + box);
        return;
    }
    run.Log().Line(L"Shown: " + box);
    // The box has only an OK button: there is no answer to look at.
    ::MessageBoxW(nullptr, text, caption, MB_OK | icon);
}

void ShowFailWarning(const CRunState& run, const wchar_t* text)
{
    ShowRunBox(run, kFailCaption, text, MB_ICONWARNING);
}

namespace {

// The text around a name. The names are short, so the text fits; should it
// not, the box still gives the name.
void ShowNameWarning(const CRunState& run, const wchar_t* before, const wchar_t* name, const wchar_t* after)
{
    wchar_t text[1024];
    if (!ComposeText(text, {before, name, after}))
        ComposeText(text, {name});
    ShowFailWarning(run, text);
}

}  // namespace

void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key)
{
    ShowNameWarning(run, kRefusedValueBefore, key, kRefusedNameAfter);
}

void ShowOverlongValueWarning(const CRunState& run, const wchar_t* key)
{
    ShowNameWarning(run, kRefusedValueBefore, key, kOverlongValueAfter);
}

void ShowMissingFileWarning(const CRunState& run, const wchar_t* relativePath)
{
    wchar_t text[1024];
    if (!ComposeText(text, {kMissingFileBefore, run.SetupDir(), kMissingFileBetween, relativePath, kMissingFileAfter}))
        ComposeText(text, {relativePath});
    ShowFailWarning(run, text);
}
