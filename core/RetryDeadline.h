#pragma once
#include <windows.h>

// A virus scanner or an indexer may hold a file for a moment after the setup
// has closed it. One allowance covers all the files of one part of a run (its
// changes, its rollback, the uninstaller's own files), so that the run is
// held up by that much at most, however many of them are held. Only the time
// spent waiting for a held file counts against it: a file held for a moment
// late in a part, after a slow step of its own, still gets its tries.
class CRetryDeadline {
public:
    static constexpr DWORD kHeldFileWaitMilliseconds = 30000;
    static constexpr DWORD kRetryPauseMilliseconds = 200;

    // The system's clock and pause; a test hands in its own.
    using Clock = DWORD(WINAPI*)();
    using Pause = void(WINAPI*)(DWORD);

    CRetryDeadline() = default;
    CRetryDeadline(Clock clock, Pause pause) : m_clock(clock), m_pause(pause) {}

    // Pauses before the next try; false once the part has waited its whole
    // allowance.
    bool PauseForNextTry()
    {
        if (m_nWaited >= kHeldFileWaitMilliseconds)
            return false;
        const DWORD before = m_clock();
        m_pause(kRetryPauseMilliseconds);
        const DWORD paused = m_clock() - before;
        // A clock coarser than the pause still counts the pause whole, so
        // the tries end however the clock moves.
        m_nWaited += paused > kRetryPauseMilliseconds ? paused : kRetryPauseMilliseconds;
        return true;
    }

    // The time waited so far, in milliseconds.
    DWORD Waited() const { return m_nWaited; }

private:
    Clock m_clock = ::GetTickCount;
    Pause m_pause = ::Sleep;
    DWORD m_nWaited = 0;
};
