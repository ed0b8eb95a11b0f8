// The object a control answers WM_GETOBJECT with is one COM object of its
// own: it answers for the interfaces it implements and no other (never the
// system's services or marshalling in its name), and keeps COM's identity
// rules, so that a client never takes it for the system's standard object.
#include <gtest/gtest.h>
#include <windows.h>

#include <ocidl.h>
#include <oleacc.h>
#include <servprov.h>

#include <vector>

#include "win/AccessibleObject.h"

namespace {

using ObjectFromLresultFunction = HRESULT(WINAPI*)(LRESULT, REFIID, WPARAM, void**);
using CreateStdAccessibleObjectFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

// The identity oleacc asks a child object for; mingw-w64 declares no
// __uuidof for it.
const IID kAccIdentity = {0x7852b78d, 0x1cfd, 0x41c1, {0xa6, 0x15, 0x9c, 0x0c, 0x85, 0x96, 0x0b, 0x5f}};

struct NamedIid {
    const char* name;
    IID iid;
};

IUnknown* Query(IUnknown* object, REFIID iid, HRESULT& result)
{
    void* answer = reinterpret_cast<void*>(1);
    result = object->QueryInterface(iid, &answer);
    return static_cast<IUnknown*>(answer);
}

}  // namespace

TEST(AccessibleObject, AnswersOnlyItsOwnInterfacesAndKeepsComIdentity)
{
    HWND window = ::CreateWindowExW(0, L"BUTTON", L"Start the manager", WS_OVERLAPPEDWINDOW | BS_CHECKBOX, 10, 10,
                                    200, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    HMODULE oleacc = ::LoadLibraryW(L"oleacc.dll");
    ASSERT_NE(nullptr, oleacc);
    const auto objectFromLresult = reinterpret_cast<ObjectFromLresultFunction>(
        reinterpret_cast<void*>(::GetProcAddress(oleacc, "ObjectFromLresult")));
    const auto createStandard = reinterpret_cast<CreateStdAccessibleObjectFunction>(
        reinterpret_cast<void*>(::GetProcAddress(oleacc, "CreateStdAccessibleObject")));
    ASSERT_NE(nullptr, objectFromLresult);
    ASSERT_NE(nullptr, createStandard);
    {
        win::AccessibleServer server;  // starts COM on this thread
        win::AccessibleFacts facts;
        facts.role = ROLE_SYSTEM_CHECKBUTTON;
        facts.bCheckable = true;
        const LRESULT answer = server.Answer(window, facts, 0, OBJID_CLIENT);
        ASSERT_GT(answer, 0);
        IAccessible* accessible = nullptr;
        ASSERT_EQ(S_OK, objectFromLresult(answer, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&accessible)));

        // The system's own object tells which interfaces there are to have.
        IAccessible* standard = nullptr;
        ASSERT_EQ(S_OK, createStandard(window, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&standard)));
        HRESULT result = S_OK;
        IUnknown* standardChildren = Query(standard, __uuidof(IEnumVARIANT), result);
        const bool hasChildren = result == S_OK;
        if (hasChildren)
            standardChildren->Release();
        standard->Release();

        std::vector<NamedIid> answered = {{"IUnknown", __uuidof(IUnknown)},
                                          {"IDispatch", __uuidof(IDispatch)},
                                          {"IAccessible", __uuidof(IAccessible)},
                                          {"IOleWindow", __uuidof(IOleWindow)}};
        if (hasChildren)
            answered.push_back({"IEnumVARIANT", __uuidof(IEnumVARIANT)});
        const NamedIid refused[] = {{"IServiceProvider", __uuidof(IServiceProvider)},
                                    {"IMarshal", __uuidof(IMarshal)},
                                    {"IStdMarshalInfo", __uuidof(IStdMarshalInfo)},
                                    {"IAccIdentity", kAccIdentity},
                                    {"IProvideClassInfo", __uuidof(IProvideClassInfo)},
                                    {"IOleObject", __uuidof(IOleObject)}};

        IUnknown* identity = Query(accessible, __uuidof(IUnknown), result);
        ASSERT_EQ(S_OK, result);
        for (const NamedIid& held : answered) {
            SCOPED_TRACE(held.name);
            IUnknown* object = Query(accessible, held.iid, result);
            ASSERT_EQ(S_OK, result);
            // Reflexive, and one identity whichever interface is asked.
            IUnknown* again = Query(object, held.iid, result);
            EXPECT_EQ(S_OK, result);
            if (result == S_OK)
                again->Release();
            IUnknown* unknown = Query(object, __uuidof(IUnknown), result);
            EXPECT_EQ(S_OK, result);
            EXPECT_EQ(identity, unknown);
            if (result == S_OK)
                unknown->Release();
            // Symmetric and transitive: every interface from every other,
            // and nothing else from any of them.
            for (const NamedIid& other : answered) {
                IUnknown* reached = Query(object, other.iid, result);
                EXPECT_EQ(S_OK, result) << other.name;
                if (result == S_OK)
                    reached->Release();
            }
            for (const NamedIid& other : refused) {
                IUnknown* reached = Query(object, other.iid, result);
                EXPECT_EQ(E_NOINTERFACE, result) << other.name;
                EXPECT_EQ(nullptr, reached) << other.name;
                if (result == S_OK)
                    reached->Release();
            }
            object->Release();
        }

        // What it adds is its own; the window it tells is the control.
        VARIANT self = {};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role = {};
        EXPECT_EQ(S_OK, accessible->get_accRole(self, &role));
        EXPECT_EQ(VT_I4, role.vt);
        EXPECT_EQ(ROLE_SYSTEM_CHECKBUTTON, role.lVal);
        IOleWindow* oleWindow = nullptr;
        ASSERT_EQ(S_OK, accessible->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(&oleWindow)));
        HWND told = nullptr;
        EXPECT_EQ(S_OK, oleWindow->GetWindow(&told));
        EXPECT_EQ(window, told);
        oleWindow->Release();

        identity->Release();
        accessible->Release();
    }
    ::DestroyWindow(window);
    ::FreeLibrary(oleacc);
}
