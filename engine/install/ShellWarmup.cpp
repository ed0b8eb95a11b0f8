/*
 * Creates a shell link object on its own thread and queries IPersistFile, then holds that thread's
 * COM apartment open until the destructor sets the manual-reset event and joins the thread.
 */
#include "engine/install/ShellWarmup.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "win/ComApartment.h"

CShellWarmup::CShellWarmup() : m_finished(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (!m_finished.IsNull())
        m_thread.Reset(::CreateThread(nullptr, 0, &WarmUp, m_finished.Get(), 0, nullptr));
}

CShellWarmup::~CShellWarmup()
{
    // With no thread, nothing waits on the event.
    if (m_thread.IsNull())
        return;
    ::SetEvent(m_finished.Get());
    ::WaitForSingleObject(m_thread.Get(), INFINITE);
}

DWORD WINAPI CShellWarmup::WarmUp(LPVOID finishedEvent)
{
    // Declared first, the apartment outlasts the final wait.
    const win::ComApartment apartment;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(win::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                        reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
            file->Release();
        link->Release();
    }
    ::WaitForSingleObject(static_cast<HANDLE>(finishedEvent), INFINITE);
    return 0;
}
