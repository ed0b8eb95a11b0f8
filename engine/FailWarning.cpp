#include "engine/FailWarning.h"

#include <windows.h>

#include "core/PathText.h"
#include "engine/WarningTexts.h"

void ShowFailWarning(const CRunState& run, const wchar_t* text)
{
    run.Log().Line(text);
    // The box has only an OK button: there is no answer to look at.
    ::MessageBoxW(nullptr, text, kFailCaption, MB_OK | MB_ICONWARNING);
}

namespace {

// The text around a key's name. The key is one of a few short names, so the
// text fits; should it not, the box still names the key.
void ShowKeyWarning(const CRunState& run, const wchar_t* before, const wchar_t* key, const wchar_t* after)
{
    wchar_t text[1024];
    if (!ComposeText(text, {before, key, after}))
        ComposeText(text, {key});
    ShowFailWarning(run, text);
}

}  // namespace

void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key)
{
    ShowKeyWarning(run, kRefusedValueBefore, key, kRefusedNameAfter);
}

void ShowOverlongValueWarning(const CRunState& run, const wchar_t* key)
{
    ShowKeyWarning(run, kRefusedValueBefore, key, kOverlongValueAfter);
}
