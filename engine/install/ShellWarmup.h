#pragma once
#include <windows.h>

#include "win/OwnedHandle.h"

// The shell's link class made ready on a thread of its own while the install
// stages its files and waits for the service setup program, so that the
// first link finds COM started and the class's library loaded rather than
// waiting for both in turn. It changes nothing on the machine; its
// apartment, which keeps the class's library loaded, lasts until this object
// goes, after the links are written. Where the thread cannot be had, the
// links do their own starting, as they always can.
class CShellWarmup {
public:
    CShellWarmup();
    ~CShellWarmup();
    CShellWarmup(const CShellWarmup&) = delete;
    CShellWarmup& operator=(const CShellWarmup&) = delete;

private:
    static DWORD WINAPI WarmUp(LPVOID finishedEvent);

    win::KernelObject m_finished;
    win::KernelObject m_thread;
};
