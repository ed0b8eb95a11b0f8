/* Test probe's helper: a hook library that wizardprobe's "fit" command loads
 * into the wizard's process (a WH_CALLWNDPROC hook on its thread), where the
 * controls' fonts can be measured: a font handle means nothing in another
 * process. On the probe's registered message it writes, for each visible
 * label and button, its client size and the size of its text in the font the
 * control draws it in (a label's own; a button's, owner-drawn, its parent's),
 * to %TEMP%\wizardfit.txt, one line each:
 *   fit id= class= w= h= textw= texth= fontheight= */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

static BOOL CALLBACK MeasureChild(HWND hWnd, LPARAM lParam)
{
    FILE* out = (FILE*)lParam;
    wchar_t className[64] = {0};
    wchar_t text[2048] = {0};
    RECT client, area;
    LOGFONTW logFont;
    HFONT font;
    HGDIOBJ old;
    HDC dc;
    int label;
    if (!IsWindowVisible(hWnd))
        return TRUE;
    GetClassNameW(hWnd, className, 64);
    label = wcscmp(className, L"Static") == 0;
    if (!label && wcscmp(className, L"Button") != 0)
        return TRUE;
    font = (HFONT)SendMessageW(label ? hWnd : GetParent(hWnd), WM_GETFONT, 0, 0);
    memset(&logFont, 0, sizeof(logFont));
    if (font != NULL)
        GetObjectW(font, sizeof(logFont), &logFont);
    GetClientRect(hWnd, &client);
    GetWindowTextW(hWnd, text, 2048);
    dc = GetDC(hWnd);
    old = SelectObject(dc, font != NULL ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    SetRect(&area, 0, 0, client.right, 0);
    DrawTextW(dc, text, -1, &area, label ? DT_CALCRECT | DT_WORDBREAK : DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    fprintf(out, "fit id=%d class=%ls w=%ld h=%ld textw=%ld texth=%ld fontheight=%ld\n", GetDlgCtrlID(hWnd),
            className, client.right, client.bottom, area.right - area.left, area.bottom - area.top,
            logFont.lfHeight);
    return TRUE;
}

__declspec(dllexport) LRESULT CALLBACK MeasureHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && call->message == RegisterWindowMessageW(L"WizardProbeMeasure")) {
        wchar_t path[MAX_PATH + 32] = {0};
        FILE* out;
        GetTempPathW(MAX_PATH, path);
        wcscat(path, L"wizardfit.txt");
        out = _wfopen(path, L"w");
        if (out != NULL) {
            EnumChildWindows(call->hwnd, MeasureChild, (LPARAM)out);
            fclose(out);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}
