#pragma once
#include <windows.h>

#include "win/OwnedHandle.h"

namespace win {

// What a window tells assistive technology about itself where the system's
// standard description falls short: an owner-drawn button is a push button
// to it whatever it shows, and some systems' standard objects know no
// control class at all and call every control a "client".
struct AccessibleFacts {
    LONG role = 0;                 // ROLE_SYSTEM_*; 0 keeps the standard object's role
    HWND hNameFrom = nullptr;      // the window whose text is the name; null: the window's own text
    bool bCheckable = false;       // STATE_SYSTEM_CHECKED follows BM_GETCHECK
    bool bDefaultButton = false;   // STATE_SYSTEM_DEFAULT follows the dialog manager's default push button
    bool bProgressValue = false;   // the value is the progress bar's position, in percent of its range
    bool bRepeatsParent = false;   // says only what the parent window says: left out (invisible) so
                                   // that it is not read twice
};

// Answers WM_GETOBJECT for the windows of one user-interface thread with
// objects that give their facts and leave everything else to the system's
// standard object. Everything it needs (COM on the thread, oleacc.dll) is
// set up at the first request only: a run that no assistive technology asks
// about pays nothing for it.
class AccessibleServer {
public:
    AccessibleServer() = default;
    ~AccessibleServer();
    AccessibleServer(const AccessibleServer&) = delete;
    AccessibleServer& operator=(const AccessibleServer&) = delete;

    // The answer to WM_GETOBJECT(wParam, lParam) of the window; 0 when the
    // request is not for its client object or cannot be answered, so that
    // the window's default handling answers.
    LRESULT Answer(HWND window, const AccessibleFacts& facts, WPARAM wParam, LPARAM lParam);

private:
    bool Load();

    bool m_bTried = false;
    bool m_bComStarted = false;
    Module m_oleacc;
};

}  // namespace win
