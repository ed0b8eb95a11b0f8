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

void ShowRefusedNameWarning(const CRunState& run, const wchar_t* key)
{
    // The key is one of three short names, so the text fits; should it not,
    // the box still names the key.
    wchar_t text[1024];
    if (!ComposeText(text, {kRefusedNameBefore, key, kRefusedNameAfter}))
        ComposeText(text, {key});
    ShowFailWarning(run, text);
}
