// What the worker's messages mean for the wizard: only their low byte counts,
// an end with any lParam but 1 is a failure, and the phase follows; nothing
// starts a second worker. No worker runs here: the messages are handed in.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/RunState.h"
#include "wizard/SetupWork.h"

namespace {

struct Case {
    const char* name;
    WPARAM wParam;
    LPARAM lParam;
    CSetupWork::Report::Kind kind;
    bool install;
    bool succeeded;
    WorkOutcome outcome;  // after a begin and this message
};

const Case kCases[] = {
    {"install end", 2, 1, CSetupWork::Report::Ended, true, true, WorkOutcome::Succeeded},
    {"only the low byte counts", 0x102, 1, CSetupWork::Report::Ended, true, true, WorkOutcome::Succeeded},
    {"an end with lParam 0 is a failure", 2, 0, CSetupWork::Report::Ended, true, false, WorkOutcome::Failed},
    {"uninstall end", 5, 1, CSetupWork::Report::Ended, false, true, WorkOutcome::Succeeded},
    {"code 3 means nothing", 3, 0, CSetupWork::Report::None, false, false, WorkOutcome::Failed},
    {"code 6 means nothing", 6, 0, CSetupWork::Report::None, false, false, WorkOutcome::Failed},
    {"code 0 means nothing", 0, 1, CSetupWork::Report::None, false, false, WorkOutcome::Failed},
    {"code 7 means nothing", 7, 1, CSetupWork::Report::None, false, false, WorkOutcome::Failed},
};

}  // namespace

TEST(SetupWork, EachMessageMovesThePhaseAsItSays)
{
    CRunLog log;
    const CRunState run(L"C:\\", PlatformFacts(), SetupConfig(), true, log);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CSetupWork work(run, nullptr);
        EXPECT_EQ(WorkOutcome::NotStarted, work.Outcome());
        const CSetupWork::Report begun = work.OnProgress(PROGRESS_INSTALL_BEGIN, 0);
        EXPECT_EQ(CSetupWork::Report::Begun, begun.kind);
        EXPECT_TRUE(work.IsWorking());
        const CSetupWork::Report report = work.OnProgress(c.wParam, c.lParam);
        EXPECT_EQ(c.kind, report.kind);
        if (report.kind != CSetupWork::Report::None) {
            EXPECT_EQ(c.install, report.bInstall);
            EXPECT_EQ(c.succeeded, report.bSucceeded);
        }
        // A begun work that never reports its end counts as failed.
        EXPECT_EQ(c.outcome, work.Outcome());
        // Once begun, the work is never started again.
        EXPECT_FALSE(work.Start(nullptr));
    }
}
