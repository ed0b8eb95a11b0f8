/* Test probe's helper: a hook library that wizardprobe loads into the
 * wizard's process (a WH_CALLWNDPROC hook on its thread) and asks through
 * registered messages:
 *   WizardProbeMeasure       for each visible label and button, its client size
 *                            and the size of its text in the font the control
 *                            draws it in (a label's own; a button's, owner-drawn,
 *                            its parent's), written to %TEMP%\wizardfit.txt, one
 *                            line each: fit id= class= w= h= textw= texth= fontheight=
 *                            (a font handle means nothing in another process);
 *   WizardProbeHighContrast  the system says high contrast is on, to the wizard
 *                            alone (its import of SystemParametersInfoW answers
 *                            so), and the wizard is told the setting changed, as
 *                            the system tells it when the user switches (Wine 8
 *                            cannot switch high contrast itself);
 *   WizardProbeDpi           the wizard is told, as on a move to another display,
 *                            that its dots per inch are now the low word of wParam
 *                            (WM_DPICHANGED with its size scaled from the dpi in
 *                            the high word, around the same centre; Wine 8 shows
 *                            one dpi on every display and tells no window of it). */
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

static BOOL WINAPI HighContrastParameters(UINT action, UINT param, PVOID data, UINT winIni)
{
    if (action == SPI_GETHIGHCONTRAST && data != NULL) {
        HIGHCONTRASTW* contrast = (HIGHCONTRASTW*)data;
        contrast->dwFlags = HCF_HIGHCONTRASTON | HCF_AVAILABLE;
        contrast->lpszDefaultScheme = NULL;
        return TRUE;
    }
    return SystemParametersInfoW(action, param, data, winIni);
}

/* Points the program's import of user32's SystemParametersInfoW at the
 * function above, found by name in its import table. */
static BOOL AnswerHighContrast(void)
{
    BYTE* base = (BYTE*)GetModuleHandleW(NULL);
    const IMAGE_NT_HEADERS* headers = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY* imports = &headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const IMAGE_IMPORT_DESCRIPTOR* library = (const IMAGE_IMPORT_DESCRIPTOR*)(base + imports->VirtualAddress);
    HMODULE self = NULL;
    /* Pinned: the patched import points into this library for good. */
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            (LPCWSTR)(void*)HighContrastParameters, &self))
        return FALSE;
    for (; imports->VirtualAddress != 0 && library->Name != 0; ++library) {
        const IMAGE_THUNK_DATA* names;
        IMAGE_THUNK_DATA* addresses;
        if (lstrcmpiA((const char*)(base + library->Name), "user32.dll") != 0 || library->OriginalFirstThunk == 0)
            continue;
        names = (const IMAGE_THUNK_DATA*)(base + library->OriginalFirstThunk);
        addresses = (IMAGE_THUNK_DATA*)(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            DWORD protection = 0;
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) ||
                lstrcmpA((const char*)((const IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData))->Name,
                         "SystemParametersInfoW") != 0)
                continue;
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE, &protection);
            addresses->u1.Function = (ULONG_PTR)HighContrastParameters;
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), protection, &protection);
            return TRUE;
        }
    }
    return FALSE;
}

__declspec(dllexport) LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    /* Sent, not posted: a message with a text parameter cannot be posted. */
    if (code == HC_ACTION && call->message == RegisterWindowMessageW(L"WizardProbeHighContrast") &&
        AnswerHighContrast())
        SendMessageW(call->hwnd, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    if (code == HC_ACTION && call->message == RegisterWindowMessageW(L"WizardProbeDpi")) {
        RECT place;
        const UINT dpi = LOWORD(call->wParam);
        const UINT now = HIWORD(call->wParam);
        int width, height;
        GetWindowRect(call->hwnd, &place);
        /* Around the same centre, as a system suggests on the new display. */
        width = MulDiv(place.right - place.left, (int)dpi, (int)now);
        height = MulDiv(place.bottom - place.top, (int)dpi, (int)now);
        place.left = (place.left + place.right) / 2 - width / 2;
        place.top = (place.top + place.bottom) / 2 - height / 2;
        place.right = place.left + width;
        place.bottom = place.top + height;
        SendMessageW(call->hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)&place);
    }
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
