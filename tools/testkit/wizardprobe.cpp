// Test probe: reads what the setup wizard shows, as seen from another process,
// and posts messages to it. Output is UTF-8, one record per line.
//   wizardprobe dump [WAIT_SECONDS]       the wizard and its controls (waits for it to appear)
//   wizardprobe watch TIMEOUT_SECONDS     a dump every 100 ms until Finish shows or the wizard goes
//   wizardprobe running MINPOS TIMEOUT_SECONDS
//                                         prints "watching", waits for the running phase with the
//                                         bar at MINPOS or beyond, then dumps; exit code 3 when
//                                         Finish shows first
//   wizardprobe post MESSAGE WPARAM LPARAM [COUNT]
//                                         posts a message (numbers, 0x... allowed) to the wizard,
//                                         COUNT times back to back (default once)
//   wizardprobe strings LIBRARY           the language library's strings 1 to 21
//   wizardprobe msaa [WAIT_SECONDS]       the wizard and each control as assistive technology
//                                         sees them (MSAA: AccessibleObjectFromWindow)
//   wizardprobe fit                       a dump, then each visible label's and button's client
//                                         size and the size of its text in its own font (a
//                                         button's: the wizard's), measured by wizardhook.dll:
//                                         "fit id= class= w= h= textw= texth= fontheight="
//   wizardprobe highcontrast              tells the wizard alone that high contrast is on (through
//                                         wizardhook.dll) and that the setting has changed
//   wizardprobe dpichange DPI FROM_DPI    tells the wizard (through wizardhook.dll) that its window,
//                                         shown at FROM_DPI, is now shown at DPI, as on a move to
//                                         another display
//   wizardprobe syscolors                 "syscolor NAME=RRGGBB" of the window, window text,
//                                         button face and button text colours
//   wizardprobe events TIMEOUT_SECONDS    prints "watching", then each focus, state, value and
//                                         name change the wizard's controls announce (WinEvents,
//                                         as a screen reader hooks them) with the control's msaa
//                                         record, until the wizard goes
//
// A dump is a line "wizard x= y= w= h= visible= region= focus= title=..." and a
// line "child id= class= visible= enabled= x= y= w= h= style= check= pos= text=..."
// for each control (screen coordinates; focus is the id of the control with the
// keyboard focus, 0 for none; check, BM_GETCHECK, only for buttons; pos only
// for the progress bar). Line breaks in texts are written as \r and \n.
// An msaa record is "msaa id= role= state=0x... value=... name=..." (id 0 for
// the wizard's own window; role the MSAA role number, -1 when the object
// could not be had; value empty when the object has none). An event record is
// "event kind=focus|state|value|name " followed by the control's msaa record.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

const int kProgressId = 1003;

void PrintUtf8(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr,
                          nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring Escaped(const wchar_t* text)
{
    std::wstring result;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        if (*c == L'\r')
            result += L"\\r";
        else if (*c == L'\n')
            result += L"\\n";
        else
            result += *c;
    }
    return result;
}

std::wstring WindowText(HWND hWnd)
{
    wchar_t text[2048] = {};
    ::GetWindowTextW(hWnd, text, 2048);
    return Escaped(text);
}

BOOL CALLBACK FindWizard(HWND hWnd, LPARAM lParam)
{
    wchar_t className[64] = {};
    ::GetClassNameW(hWnd, className, 64);
    HWND progress = ::GetDlgItem(hWnd, kProgressId);
    wchar_t progressClass[64] = {};
    if (progress != nullptr)
        ::GetClassNameW(progress, progressClass, 64);
    // A wizard still being made is not shown yet: it is not looked at before.
    if (std::wcscmp(className, L"#32770") == 0 && std::wcscmp(progressClass, PROGRESS_CLASSW) == 0 &&
        ::IsWindowVisible(hWnd)) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindWizardWindow(DWORD waitMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        HWND wizard = nullptr;
        ::EnumWindows(&FindWizard, reinterpret_cast<LPARAM>(&wizard));
        if (wizard != nullptr || ::GetTickCount() - start >= waitMs)
            return wizard;
        ::Sleep(100);
    }
}

const wchar_t* RegionKind(HWND hWnd)
{
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(hWnd, region);
    ::DeleteObject(region);
    switch (kind) {
    case SIMPLEREGION:
        return L"simple";
    case COMPLEXREGION:
        return L"complex";
    case NULLREGION:
        return L"empty";
    default:
        return L"none";
    }
}

BOOL CALLBACK DumpChild(HWND hWnd, LPARAM /*lParam*/)
{
    wchar_t className[64] = {};
    ::GetClassNameW(hWnd, className, 64);
    RECT rect = {};
    ::GetWindowRect(hWnd, &rect);
    const int id = ::GetDlgCtrlID(hWnd);
    wchar_t line[512] = {};
    std::swprintf(line, 512, L"child id=%d class=%ls visible=%d enabled=%d x=%ld y=%ld w=%ld h=%ld style=0x%08lX",
                  id, className, ::IsWindowVisible(hWnd) ? 1 : 0, ::IsWindowEnabled(hWnd) ? 1 : 0, rect.left,
                  rect.top, rect.right - rect.left, rect.bottom - rect.top,
                  static_cast<unsigned long>(::GetWindowLongW(hWnd, GWL_STYLE)));
    std::wstring record = line;
    if (std::wcscmp(className, L"Button") == 0) {
        DWORD_PTR check = 0;
        ::SendMessageTimeoutW(hWnd, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &check);
        std::swprintf(line, 512, L" check=%d", static_cast<int>(check));
        record += line;
    }
    if (id == kProgressId) {
        DWORD_PTR position = 0;
        ::SendMessageTimeoutW(hWnd, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position);
        std::swprintf(line, 512, L" pos=%d", static_cast<int>(position));
        record += line;
    }
    record += L" text=" + WindowText(hWnd) + L"\n";
    PrintUtf8(record);
    return TRUE;
}

// The control of the wizard that has the keyboard focus, as its thread sees it.
int FocusedControlId(HWND wizard)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(wizard, nullptr), &info) || info.hwndFocus == nullptr ||
        ::GetParent(info.hwndFocus) != wizard)
        return 0;
    return ::GetDlgCtrlID(info.hwndFocus);
}

void Dump(HWND wizard)
{
    RECT rect = {};
    ::GetWindowRect(wizard, &rect);
    wchar_t line[256] = {};
    std::swprintf(line, 256, L"wizard x=%ld y=%ld w=%ld h=%ld visible=%d region=%ls focus=%d title=", rect.left,
                  rect.top, rect.right - rect.left, rect.bottom - rect.top, ::IsWindowVisible(wizard) ? 1 : 0,
                  RegionKind(wizard), FocusedControlId(wizard));
    PrintUtf8(line + WindowText(wizard) + L"\n");
    ::EnumChildWindows(wizard, &DumpChild, 0);
    std::fflush(stdout);
}

int Watch(DWORD timeoutMs)
{
    HWND wizard = FindWizardWindow(timeoutMs);
    if (wizard == nullptr)
        return 1;
    const DWORD start = ::GetTickCount();
    while (::IsWindow(wizard) && ::GetTickCount() - start < timeoutMs) {
        wchar_t line[64] = {};
        std::swprintf(line, 64, L"sample t=%lu\n", static_cast<unsigned long>(::GetTickCount() - start));
        PrintUtf8(line);
        Dump(wizard);
        if (::IsWindowVisible(::GetDlgItem(wizard, IDOK)))
            return 0;
        ::Sleep(100);
    }
    return ::IsWindow(wizard) ? 1 : 0;
}

// The bar on its way: the timer stops it at 95, only the end of the work fills it.
bool ProgressRunning(HWND wizard, int minimum)
{
    HWND progress = ::GetDlgItem(wizard, kProgressId);
    DWORD_PTR position = 0;
    if (!::IsWindowVisible(progress) ||
        !::SendMessageTimeoutW(progress, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position))
        return false;
    return static_cast<int>(position) >= minimum && position <= 95;
}

int WaitRunning(int minimum, DWORD timeoutMs)
{
    HWND wizard = FindWizardWindow(timeoutMs);
    if (wizard == nullptr)
        return 1;
    // Tells the caller that the watch has begun.
    std::printf("watching\n");
    std::fflush(stdout);
    const DWORD start = ::GetTickCount();
    while (::IsWindow(wizard) && ::GetTickCount() - start < timeoutMs) {
        if (::IsWindowVisible(::GetDlgItem(wizard, IDOK)))
            return 3;
        if (ProgressRunning(wizard, minimum)) {
            Dump(wizard);
            return 0;
        }
        ::Sleep(20);
    }
    return 1;
}

// oleacc.dll and oleaut32.dll, loaded only by the commands that ask MSAA, so
// that every other command starts as fast as without them.
struct MsaaFunctions {
    decltype(&::AccessibleObjectFromWindow) accessibleObjectFromWindow = nullptr;
    decltype(&::SysFreeString) sysFreeString = nullptr;
    decltype(&::VariantClear) variantClear = nullptr;

    bool Load()
    {
        HMODULE oleacc = ::LoadLibraryW(L"oleacc.dll");
        HMODULE oleaut = ::LoadLibraryW(L"oleaut32.dll");
        if (oleacc == nullptr || oleaut == nullptr)
            return false;
        accessibleObjectFromWindow = reinterpret_cast<decltype(accessibleObjectFromWindow)>(
            reinterpret_cast<void*>(::GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
        sysFreeString = reinterpret_cast<decltype(sysFreeString)>(
            reinterpret_cast<void*>(::GetProcAddress(oleaut, "SysFreeString")));
        variantClear = reinterpret_cast<decltype(variantClear)>(
            reinterpret_cast<void*>(::GetProcAddress(oleaut, "VariantClear")));
        return accessibleObjectFromWindow != nullptr && sysFreeString != nullptr && variantClear != nullptr;
    }
};
MsaaFunctions g_msaa;

// The client object of a window as a screen reader asks for it, with its role,
// state, value and name, as one line.
void PrintAccessible(HWND hWnd, int id)
{
    IAccessible* accessible = nullptr;
    wchar_t line[256] = {};
    const HRESULT found = g_msaa.accessibleObjectFromWindow(hWnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(&accessible));
    if (FAILED(found) || accessible == nullptr) {
        std::swprintf(line, 256, L"msaa id=%d role=-1 state=0x%lX value= name=\n", id,
                      static_cast<unsigned long>(found));
        PrintUtf8(line);
        return;
    }
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role = {};
    VARIANT state = {};
    accessible->get_accRole(self, &role);
    accessible->get_accState(self, &state);
    BSTR name = nullptr;
    BSTR value = nullptr;
    accessible->get_accName(self, &name);
    accessible->get_accValue(self, &value);
    std::swprintf(line, 256, L"msaa id=%d role=%ld state=0x%lX value=", id, role.vt == VT_I4 ? role.lVal : 0L,
                  state.vt == VT_I4 ? static_cast<unsigned long>(state.lVal) : 0UL);
    PrintUtf8(line + Escaped(value != nullptr ? value : L"") + L" name=" +
              Escaped(name != nullptr ? name : L"") + L"\n");
    g_msaa.sysFreeString(name);
    g_msaa.sysFreeString(value);
    g_msaa.variantClear(&role);
    g_msaa.variantClear(&state);
    accessible->Release();
}

BOOL CALLBACK PrintChildAccessible(HWND hWnd, LPARAM /*lParam*/)
{
    PrintAccessible(hWnd, ::GetDlgCtrlID(hWnd));
    return TRUE;
}

int Msaa(DWORD waitMs)
{
    HWND wizard = FindWizardWindow(waitMs);
    if (wizard == nullptr) {
        std::printf("no wizard\n");
        return 1;
    }
    if (!g_msaa.Load() || FAILED(::CoInitialize(nullptr)))
        return 1;
    Dump(wizard);
    PrintAccessible(wizard, 0);
    ::EnumChildWindows(wizard, &PrintChildAccessible, 0);
    std::fflush(stdout);
    ::CoUninitialize();
    return 0;
}

const wchar_t* EventKind(DWORD event)
{
    switch (event) {
    case EVENT_OBJECT_FOCUS:
        return L"focus";
    case EVENT_OBJECT_STATECHANGE:
        return L"state";
    case EVENT_OBJECT_VALUECHANGE:
        return L"value";
    case EVENT_OBJECT_NAMECHANGE:
        return L"name";
    default:
        return nullptr;
    }
}

// Events met while a record is being read (the read pumps messages) wait here
// for their turn, so that the records keep the events' order.
std::vector<std::pair<DWORD, HWND>> g_pendingEvents;

void CALLBACK OnWinEvent(HWINEVENTHOOK /*hook*/, DWORD event, HWND hWnd, LONG object, LONG child,
                         DWORD /*thread*/, DWORD /*time*/)
{
    // Only the controls' own client objects: the window's title and frame
    // events are not what a control announces.
    if (EventKind(event) == nullptr || hWnd == nullptr || object != OBJID_CLIENT || child != CHILDID_SELF ||
        (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) == 0)
        return;
    g_pendingEvents.emplace_back(event, hWnd);
}

void PrintPendingEvents()
{
    static bool printing = false;
    if (printing)
        return;
    printing = true;
    for (size_t i = 0; i < g_pendingEvents.size(); ++i) {
        const auto pending = g_pendingEvents[i];
        PrintUtf8(std::wstring(L"event kind=") + EventKind(pending.first) + L" ");
        PrintAccessible(pending.second, ::GetDlgCtrlID(pending.second));
    }
    g_pendingEvents.clear();
    std::fflush(stdout);
    printing = false;
}

int Events(DWORD timeoutMs)
{
    HWND wizard = FindWizardWindow(timeoutMs);
    if (wizard == nullptr || !g_msaa.Load() || FAILED(::CoInitialize(nullptr)))
        return 1;
    DWORD process = 0;
    ::GetWindowThreadProcessId(wizard, &process);
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &OnWinEvent,
                                           process, 0, WINEVENT_OUTOFCONTEXT);
    if (hook == nullptr)
        return 1;
    std::printf("watching\n");
    std::fflush(stdout);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, nullptr);
    const DWORD start = ::GetTickCount();
    MSG message;
    while (::IsWindow(wizard) && ::GetTickCount() - start < timeoutMs && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
        PrintPendingEvents();
    }
    PrintPendingEvents();
    ::KillTimer(nullptr, timer);
    ::UnhookWinEvent(hook);
    ::CoUninitialize();
    return 0;
}

// Sends the wizard a registered message through the hook library
// wizardhook.dll beside this probe, which acts on it inside the wizard's
// process. False when the hook could not be set.
bool AskThroughHook(HWND wizard, const wchar_t* messageName, WPARAM wParam = 0)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring library = path;
    library = library.substr(0, library.find_last_of(L'\\') + 1) + L"wizardhook.dll";
    HMODULE hook = ::LoadLibraryW(library.c_str());
    const auto procedure = hook != nullptr
        ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(::GetProcAddress(hook, "ProbeHook")))
        : nullptr;
    HHOOK installed = procedure != nullptr
        ? ::SetWindowsHookExW(WH_CALLWNDPROC, procedure, hook, ::GetWindowThreadProcessId(wizard, nullptr))
        : nullptr;
    if (installed == nullptr)
        return false;
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(wizard, ::RegisterWindowMessageW(messageName), wParam, 0, SMTO_ABORTIFHUNG, 10000,
                          &ignored);
    ::UnhookWindowsHookEx(installed);
    return true;
}

// The wizard's texts measured in their own fonts inside its process; a dump,
// then the hook library's lines.
int Fit()
{
    HWND wizard = FindWizardWindow(5000);
    wchar_t result[MAX_PATH + 32] = {};
    ::GetTempPathW(MAX_PATH, result);
    std::wcscat(result, L"wizardfit.txt");
    ::DeleteFileW(result);
    if (wizard == nullptr || !AskThroughHook(wizard, L"WizardProbeMeasure"))
        return 1;
    Dump(wizard);
    FILE* lines = _wfopen(result, L"r");
    if (lines == nullptr)
        return 1;
    char line[1024];
    while (std::fgets(line, sizeof(line), lines) != nullptr)
        std::fputs(line, stdout);
    std::fclose(lines);
    std::fflush(stdout);
    return 0;
}

// The system's colours a high-contrast wizard draws in, as RRGGBB.
int SystemColors()
{
    const struct {
        const wchar_t* name;
        int index;
    } colors[] = {{L"window", COLOR_WINDOW}, {L"windowtext", COLOR_WINDOWTEXT}, {L"btnface", COLOR_BTNFACE},
                  {L"btntext", COLOR_BTNTEXT}};
    for (const auto& color : colors) {
        const COLORREF value = ::GetSysColor(color.index);
        wchar_t line[64] = {};
        std::swprintf(line, 64, L"syscolor %ls=%02X%02X%02X\n", color.name, GetRValue(value), GetGValue(value),
                      GetBValue(value));
        PrintUtf8(line);
    }
    std::fflush(stdout);
    return 0;
}

LONG_PTR Number(const wchar_t* text)
{
    return static_cast<LONG_PTR>(std::wcstoll(text, nullptr, 0));
}

int Strings(const wchar_t* libraryPath)
{
    HMODULE library = ::LoadLibraryExW(libraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (library == nullptr)
        return 1;
    for (UINT id = 1; id <= 21; ++id) {
        wchar_t text[1024] = {};
        ::LoadStringW(library, id, text, 1024);
        wchar_t head[32] = {};
        std::swprintf(head, 32, L"string %u=", id);
        PrintUtf8(head + Escaped(text) + L"\n");
    }
    ::FreeLibrary(library);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"dump") {
        const DWORD waitMs = argc >= 3 ? static_cast<DWORD>(Number(argv[2])) * 1000 : 0;
        HWND wizard = FindWizardWindow(waitMs);
        if (wizard == nullptr) {
            std::printf("no wizard\n");
            return 1;
        }
        Dump(wizard);
        return 0;
    }
    if (command == L"watch" && argc >= 3)
        return Watch(static_cast<DWORD>(Number(argv[2])) * 1000);
    if (command == L"running" && argc >= 4)
        return WaitRunning(static_cast<int>(Number(argv[2])), static_cast<DWORD>(Number(argv[3])) * 1000);
    if (command == L"post" && argc >= 5) {
        HWND wizard = FindWizardWindow(5000);
        if (wizard == nullptr)
            return 1;
        const LONG_PTR count = argc >= 6 ? Number(argv[5]) : 1;
        for (LONG_PTR i = 0; i < count; ++i) {
            if (!::PostMessageW(wizard, static_cast<UINT>(Number(argv[2])), static_cast<WPARAM>(Number(argv[3])),
                                static_cast<LPARAM>(Number(argv[4]))))
                return 1;
        }
        return 0;
    }
    if (command == L"fit")
        return Fit();
    if (command == L"highcontrast") {
        HWND wizard = FindWizardWindow(5000);
        return wizard != nullptr && AskThroughHook(wizard, L"WizardProbeHighContrast") ? 0 : 1;
    }
    if (command == L"dpichange" && argc >= 4) {
        HWND wizard = FindWizardWindow(5000);
        const WPARAM dpis = MAKEWPARAM(static_cast<WORD>(Number(argv[2])), static_cast<WORD>(Number(argv[3])));
        return wizard != nullptr && AskThroughHook(wizard, L"WizardProbeDpi", dpis) ? 0 : 1;
    }
    if (command == L"syscolors")
        return SystemColors();
    if (command == L"events" && argc >= 3)
        return Events(static_cast<DWORD>(Number(argv[2])) * 1000);
    if (command == L"msaa")
        return Msaa(argc >= 3 ? static_cast<DWORD>(Number(argv[2])) * 1000 : 0);
    if (command == L"strings" && argc >= 3)
        return Strings(argv[2]);
    return 2;
}
