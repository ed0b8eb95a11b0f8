// The recovery of a journal an earlier run left: checked whole against the
// installation's places, then rolled back or, once committed, finished.
#include "engine/transaction/MachineTransaction.h"

#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/transaction/TransactionJournal.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "win/OwnedHandle.h"

std::wstring CMachineTransaction::StepRefusal(const Step& step) const
{
    switch (step.kind) {
    case Step::Kind::Folder:
        return m_places.FolderRefusal(step.path);
    case Step::Kind::File: {
        // A link on another account's desktop is told by what its files
        // lead to: the link itself, or the copies the run staged or set aside.
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        if (!StagedPaths(step.path.c_str(), staged, backup))
            return m_places.FileRefusal(step.path);
        return m_places.FileRefusal(step.path, {step.path, staged, backup});
    }
    case Step::Kind::Value:
        return m_places.ValueKeyRefusal(step.path);
    case Step::Kind::KeyMade:
    case Step::Kind::KeyRemoved:
        return m_places.KeyRefusal(step.path);
    case Step::Kind::ServiceDown:
    case Step::Kind::ServiceUp:
        return m_places.ServiceRefusal(step.path);
    }
    return L"it is of no known kind";
}

Recovery CMachineTransaction::RecoverInterrupted()
{
    if (m_szJournal[0] == L'\0' || !PathExists(m_szJournal))
        return Recovery::Done;
    const std::wstring named = JoinedText({"Journal of an interrupted run ", m_szJournal});
    JournalContents contents;
    const JournalReading reading = ReadJournal(m_szJournal, contents);
    if (reading == JournalReading::Unreadable) {
        m_run.Log().Line({named, ": cannot be read"});
        return Recovery::Incomplete;
    }
    // A damaged journal, one of another version or one edited by hand is
    // kept whole and nothing of it is done: every line must be the
    // installation's own before any is acted on.
    for (size_t index = 0; reading == JournalReading::Read && index < contents.steps.size(); ++index) {
        const std::wstring refusal = StepRefusal(contents.steps[index]);
        if (!refusal.empty())
            contents.refusal = JournalLineText(contents.steps[index]) + L": " + refusal;
        if (!contents.refusal.empty())
            break;
    }
    if (!contents.refusal.empty()) {
        m_run.Log().Line({named, ": refused, nothing of it is done and it is kept: ", contents.refusal});
        return Recovery::NotUnderstood;
    }
    m_run.Log().Line({"Journal of an interrupted run found: ", m_szJournal, " (", DecimalText(contents.steps.size()),
                      (contents.bCommitted ? " steps, committed: finishing it)" : " steps: rolling it back)")});
    bool done = true;
    if (contents.bCommitted) {
        for (const Step& step : contents.steps)
            done &= FinishStep(step);
    } else {
        size_t undone = 0;
        done = RollBackSteps(contents.steps, undone);
    }
    done = done && DeleteJournal();
    m_run.Log().Line({done ? "Interrupted run dealt with" : "Interrupted run could not be dealt with in full"});
    return done ? Recovery::Done : Recovery::Incomplete;
}

std::wstring CMachineTransaction::Start(const wchar_t* course, const char* nothingDone)
{
    const Recovery recovered = RecoverInterrupted();
    if (recovered == Recovery::NotUnderstood) {
        ShowFailWarning(m_run, {kJournalRefusedBefore, m_szJournal, kJournalRefusedAfter});
        return L"journal refused";
    }
    if (recovered != Recovery::Done) {
        ShowFailWarning(m_run, {kInterruptedRunBefore, m_szJournal, kInterruptedRunAfter, nothingDone});
        return L"interrupted run";
    }
    if (!Begin(course)) {
        ShowFailWarning(m_run, {kJournalFailedBefore, m_szJournal, kJournalFailedAfter, nothingDone});
        return L"journal";
    }
    return std::wstring();
}
