#include "win/AccessibleObject.h"

#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>

#include <string>

#include "win/ComFunctions.h"
#include "win/SystemLibrary.h"

namespace win {

namespace {

using CreateStdAccessibleObjectFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFunction = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringFunction = BSTR(WINAPI*)(const OLECHAR*);

bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

std::wstring WindowText(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

// "55%": the progress bar's position in percent of its range.
std::wstring ProgressPercent(HWND bar)
{
    const LRESULT low = ::SendMessageW(bar, PBM_GETRANGE, TRUE, 0);
    const LRESULT high = ::SendMessageW(bar, PBM_GETRANGE, FALSE, 0);
    const LRESULT position = ::SendMessageW(bar, PBM_GETPOS, 0, 0);
    const LRESULT span = high - low;
    LRESULT percent = span > 0 ? (position - low) * 100 / span : 0;
    percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    std::wstring text;
    do {
        text.insert(text.begin(), static_cast<wchar_t>(L'0' + percent % 10));
        percent /= 10;
    } while (percent > 0);
    return text + L"%";
}

// The client object of one window: the facts' role, name, state and value,
// everything else (place, navigation, focus, default action, the children's
// enumeration) from the system's standard object of that window. It asks the
// window each time and keeps nothing of the C++ control, so a client that
// holds it after the window has gone gets errors, not a crash. It holds
// oleacc.dll and oleaut32.dll for as long as it lives: clients release it at
// any time.
//
// It answers for the interfaces it implements itself and no other: an
// interface of the standard object handed out as its own (the system's
// services, its marshalling) would let a client take it for the system's
// object and lose what it adds, and would break COM's identity rules.
class AccessibleControl final : public IAccessible, public IEnumVARIANT, public IOleWindow {
public:
    AccessibleControl(HWND window, const AccessibleFacts& facts, IAccessible* standard)
        : m_hWnd(window), m_facts(facts), m_standard(standard), m_standardChildren(StandardChildren(standard)),
          m_oleacc(LoadSystemLibrary(L"oleacc.dll")), m_oleaut(LoadSystemLibrary(L"oleaut32.dll")),
          m_sysAllocString(LibraryFunction<SysAllocStringFunction>(m_oleaut.Get(), "SysAllocString"))
    {
    }
    AccessibleControl(const AccessibleControl&) = delete;
    AccessibleControl& operator=(const AccessibleControl&) = delete;

    // IUnknown, of every interface alike
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible))
            *object = static_cast<IAccessible*>(this);
        else if (iid == __uuidof(IOleWindow))
            *object = static_cast<IOleWindow*>(this);
        else if (iid == __uuidof(IEnumVARIANT) && m_standardChildren != nullptr)
            *object = static_cast<IEnumVARIANT*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG refs = ::InterlockedDecrement(&m_nRefs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

    // IOleWindow: the window this object describes
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (window == nullptr)
            return E_POINTER;
        *window = m_hWnd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL /*enter*/) override { return E_NOTIMPL; }

    // IEnumVARIANT: the children, as the standard object counts them
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* children, ULONG* fetched) override
    {
        return m_standardChildren->Next(count, children, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return m_standardChildren->Skip(count); }
    HRESULT STDMETHODCALLTYPE Reset() override { return m_standardChildren->Reset(); }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override { return m_standardChildren->Clone(copy); }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_standard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override
    {
        return m_standard->Invoke(id, iid, locale, flags, params, result, exception, argError);
    }

    // IAccessible: the facts
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child) || m_facts.role == 0)
            return m_standard->get_accRole(child, role);
        if (role == nullptr)
            return E_POINTER;
        role->vt = VT_I4;
        role->lVal = m_facts.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT result = m_standard->get_accState(child, state);
        if (FAILED(result) || !IsSelf(child) || state->vt != VT_I4)
            return result;
        if (m_facts.bCheckable) {
            state->lVal &= ~STATE_SYSTEM_CHECKED;
            if (::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
                state->lVal |= STATE_SYSTEM_CHECKED;
        }
        if (m_facts.bDefaultButton && (::SendMessageW(m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
            state->lVal |= STATE_SYSTEM_DEFAULT;
        if (m_facts.bRepeatsParent)
            state->lVal |= STATE_SYSTEM_INVISIBLE;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!IsSelf(child) || m_facts.hNameFrom == nullptr)
            return m_standard->get_accName(child, name);
        return Text(WindowText(m_facts.hNameFrom), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (!IsSelf(child) || !m_facts.bProgressValue)
            return m_standard->get_accValue(child, value);
        if (!::IsWindow(m_hWnd))
            return E_FAIL;
        return Text(ProgressPercent(m_hWnd), value);
    }

    // IAccessible: the standard object's
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return m_standard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return m_standard->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override
    {
        return m_standard->get_accHelp(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override
    {
        return m_standard->get_accKeyboardShortcut(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return m_standard->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return m_standard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override
    {
        return m_standard->get_accDefaultAction(child, text);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return m_standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override
    {
        return m_standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_standard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_standard->put_accValue(child, value);
    }

private:
    ~AccessibleControl()
    {
        // The standard object's code lives in oleacc.dll, which the member
        // releases only after it.
        if (m_standardChildren != nullptr)
            m_standardChildren->Release();
        m_standard->Release();
    }

    // The standard object's enumeration of the children, or null when it has none.
    static IEnumVARIANT* StandardChildren(IAccessible* standard)
    {
        void* children = nullptr;
        if (FAILED(standard->QueryInterface(__uuidof(IEnumVARIANT), &children)))
            return nullptr;
        return static_cast<IEnumVARIANT*>(children);
    }

    HRESULT Text(const std::wstring& text, BSTR* result) const
    {
        if (result == nullptr)
            return E_POINTER;
        *result = nullptr;
        if (m_sysAllocString == nullptr)
            return E_FAIL;
        *result = m_sysAllocString(text.c_str());
        return *result != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    LONG m_nRefs = 1;
    const HWND m_hWnd;
    const AccessibleFacts m_facts;
    IAccessible* const m_standard;
    IEnumVARIANT* const m_standardChildren;
    const Module m_oleacc;
    const Module m_oleaut;
    const SysAllocStringFunction m_sysAllocString;
};

}  // namespace

AccessibleServer::~AccessibleServer()
{
    if (m_bComStarted)
        win::CoUninitialize();
}

bool AccessibleServer::Load()
{
    if (m_bTried)
        return !m_oleacc.IsNull();
    m_bTried = true;
    // The objects are handed over marshalled, which needs COM on this thread;
    // a thread that runs COM already keeps its own and is not ended here.
    m_bComStarted = SUCCEEDED(win::CoInitialize(nullptr));
    m_oleacc.Reset(LoadSystemLibrary(L"oleacc.dll"));
    return !m_oleacc.IsNull();
}

LRESULT AccessibleServer::Answer(HWND window, const AccessibleFacts& facts, WPARAM wParam, LPARAM lParam)
{
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || !Load())
        return 0;
    const auto createStandard =
        LibraryFunction<CreateStdAccessibleObjectFunction>(m_oleacc.Get(), "CreateStdAccessibleObject");
    const auto lresultFromObject = LibraryFunction<LresultFromObjectFunction>(m_oleacc.Get(), "LresultFromObject");
    IAccessible* standard = nullptr;
    if (createStandard == nullptr || lresultFromObject == nullptr ||
        FAILED(createStandard(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
        standard == nullptr)
        return 0;  // the window's default answer: the standard object alone
    auto* control = new AccessibleControl(window, facts, standard);
    // The answer holds its own reference; a failed one (0) leaves none.
    const LRESULT answer = lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(control));
    control->Release();
    return answer < 0 ? 0 : answer;
}

}  // namespace win
