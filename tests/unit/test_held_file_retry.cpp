// A file another program holds for a moment is tried again; one part of a run
// waits 30 seconds in all, counted as time spent waiting, not as time since
// the first held file. The clock and the pause are the test's: nothing sleeps.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/HeldFileRetry.h"
#include "core/RetryDeadline.h"

namespace {

DWORD g_nNow = 0;

DWORD WINAPI FakeClock()
{
    return g_nNow;
}

void WINAPI FakePause(DWORD milliseconds)
{
    g_nNow += milliseconds;
}

// A busy machine: each pause takes ten times as long as asked.
void WINAPI SlowPause(DWORD milliseconds)
{
    g_nNow += 10 * milliseconds;
}

// A pause the clock does not see.
void WINAPI UnseenPause(DWORD /*milliseconds*/) {}

// A file held until the fake clock reaches freeAt: each try before that
// answers a sharing violation.
struct HeldUntil {
    DWORD freeAt;
    int tries = 0;
    DWORD operator()()
    {
        ++tries;
        return g_nNow < freeAt ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
    }
};

class HeldFileRetryTest : public testing::Test {
protected:
    void SetUp() override { g_nNow = 5000; }
    DWORD Try(CRetryDeadline& deadline, HeldUntil& file)
    {
        return RetryWhileHeld(m_log, deadline, L"Delete C:\\x", [&] { return file(); });
    }
    CRunLog m_log;
};

}  // namespace

// After a slow step of the run's own (a service setup program that took 40
// seconds), a file held for a moment still gets its tries.
TEST_F(HeldFileRetryTest, ALateMomentaryHoldIsWaitedForAfterASlowStep)
{
    CRetryDeadline deadline(FakeClock, FakePause);
    HeldUntil first{g_nNow + 1000};
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), Try(deadline, first));
    EXPECT_GT(first.tries, 1);

    g_nNow += 40000;  // the run works on without waiting
    HeldUntil late{g_nNow + 500};
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), Try(deadline, late));
    EXPECT_GT(late.tries, 1);
    EXPECT_GE(deadline.Waited(), 1500u);
    EXPECT_LT(deadline.Waited(), 2000u);
}

// The allowance is the part's, however many files are held: 30 seconds of
// waiting in all, then a held file is given up at once.
TEST_F(HeldFileRetryTest, ThePartWaitsThirtySecondsInAll)
{
    CRetryDeadline deadline(FakeClock, FakePause);
    const DWORD start = g_nNow;
    HeldUntil stuck{0xFFFFFFFF};
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Try(deadline, stuck));
    EXPECT_EQ(CRetryDeadline::kHeldFileWaitMilliseconds, g_nNow - start);

    HeldUntil next{g_nNow + 200};
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Try(deadline, next));
    EXPECT_EQ(1, next.tries);
}

// A pause that took longer than asked (a busy machine) counts as long as it
// took; one the clock did not see counts as asked, so the tries always end.
TEST_F(HeldFileRetryTest, APauseCountsAsLongAsItTook)
{
    CRetryDeadline slow(FakeClock, SlowPause);
    HeldUntil stuck{0xFFFFFFFF};
    Try(slow, stuck);
    EXPECT_EQ(16, stuck.tries);  // 15 pauses of 2 seconds each

    CRetryDeadline frozen(FakeClock, UnseenPause);
    HeldUntil alsoStuck{0xFFFFFFFF};
    Try(frozen, alsoStuck);
    EXPECT_EQ(151, alsoStuck.tries);  // 150 pauses of 200 ms as asked
}

// Only a held file is tried again; any other answer is the result at once.
TEST_F(HeldFileRetryTest, OtherErrorsAreNotRetried)
{
    CRetryDeadline deadline(FakeClock, FakePause);
    int tries = 0;
    const DWORD error = RetryWhileHeld(m_log, deadline, L"Delete C:\\x", [&] {
        ++tries;
        return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    });
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), error);
    EXPECT_EQ(1, tries);
    EXPECT_EQ(0u, deadline.Waited());
}
