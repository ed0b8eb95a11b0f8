#pragma once
#include <windows.h>

// A virus scanner or an indexer may hold a file for a moment after the setup
// has closed it. One deadline covers all the files of one part of a run (its
// changes, its rollback, the uninstaller's own files), so that the run is
// held up by that much at most, however many of them are held; the clock
// starts at the first held file.
class CRetryDeadline {
public:
    static constexpr DWORD kHeldFileWaitMilliseconds = 30000;
    static constexpr DWORD kRetryPauseMilliseconds = 200;

    // Pauses before the next try; false once the time is up.
    bool PauseForNextTry()
    {
        const DWORD now = ::GetTickCount();
        if (!m_bStarted) {
            m_bStarted = true;
            m_nStart = now;
        }
        if (now - m_nStart >= kHeldFileWaitMilliseconds)
            return false;
        ::Sleep(kRetryPauseMilliseconds);
        return true;
    }

private:
    bool m_bStarted = false;
    DWORD m_nStart = 0;
};
