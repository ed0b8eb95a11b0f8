#pragma once
#include <windows.h>

#include "core/RunState.h"
#include "engine/uninstall/UninstallCourse.h"

// The worker that runs the install or the uninstall procedure while the
// wizard stays responsive. It reaches the wizard only by posting
// WM_SETUP_PROGRESS, never by touching a window object.

// Reports the begin and the end of the work; the low byte of wParam holds a
// SetupProgressCode, lParam of an end code tells success (1) or failure.
constexpr UINT WM_SETUP_PROGRESS = WM_USER + 100;

enum SetupProgressCode : BYTE {
    PROGRESS_INSTALL_BEGIN = 1,
    PROGRESS_INSTALL_END = 2,
    PROGRESS_UNINSTALL_BEGIN = 4,
    PROGRESS_UNINSTALL_END = 5,
};

// lParam of an end code.
constexpr LPARAM kProgressSucceeded = 1;
constexpr LPARAM kProgressFailed = 0;

// The worker's input: filled in by the wizard that starts the worker and kept
// by it; the worker copies it whole before it reads any field.
struct SetupThreadParam {
    const CRunState* pRun;           // the run: its setup folder, platform, configuration and log
    HWND hDlg;                       // the wizard, to which the worker posts; may be null
    CUninstallCourse* pUninstall;    // the uninstall's course; null for the install
};

// Starts the worker on param; nothing waits for it or keeps its handle. False
// when the thread could not be started.
bool StartSetupThread(SetupThreadParam& param);

// The worker's routine: posts the begin code, runs the procedure on the run's
// configuration (a configuration the reader refused is a failure) and posts
// the end code with its outcome. Returns 1.
DWORD WINAPI SetupThreadProc(LPVOID parameter);
