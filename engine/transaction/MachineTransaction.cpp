/*
 * Runs machine changes as a journaled transaction. Begin opens a journal named after the install
 * folder plus a suffix and writes its header. Each Journal call appends one step line and only
 * then keeps the step in m_steps. MakeJournalDurable flushes appends that were made without
 * flushing. The destructor calls Rollback when steps were journaled and the transaction has not
 * ended.
 */
#include "engine/transaction/MachineTransaction.h"

#include <string>

#include "core/FileOperations.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/transaction/TransactionInternals.h"
#include "engine/transaction/TransactionJournal.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

const wchar_t kStagedSuffix[] = L".~qvnew";
const wchar_t kBackupSuffix[] = L".~qvold";
const wchar_t kJournalSuffix[] = L".setup-journal";

}  // namespace

namespace transaction_internals {

std::wstring KeyText(const wchar_t* keyPath)
{
    return JoinedText({"HKLM\\", keyPath});
}

bool IsFolder(const wchar_t* path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace transaction_internals

// Commit uncertainty outranks everything else; otherwise a complete rollback gives the caller's
// nothingDone text and an incomplete one gives kRollbackIncomplete.
const char* FailureEnding(const TransactionResult& result, const char* nothingDone)
{
    if (result.bCommitUncertain)
        return kCommitUncertain;
    return result.bRollbackComplete ? nothingDone : kRollbackIncomplete;
}

CMachineTransaction::CMachineTransaction(const CRunState& run, const wchar_t* installDir, CServiceSetup& service)
    : m_run(run), m_places(run), m_service(service), m_szInstallDir(), m_szJournal()
{
    ComposeText(m_szInstallDir, {installDir});
    // A journal path that does not fit leaves it empty: Begin then fails.
    ComposeText(m_szJournal, {installDir, kJournalSuffix});
}

CMachineTransaction::~CMachineTransaction()
{
    if (!m_bEnded && !m_steps.empty())
        Rollback();
}

bool CMachineTransaction::Begin(const wchar_t* course)
{
    if (m_szJournal[0] == L'\0') {
        m_run.Log().Line({"Journal not opened: its path is longer than 259 characters"});
        return false;
    }
    HANDLE journal = INVALID_HANDLE_VALUE;
    const DWORD opened = m_run.Machine().OpenForAppending(m_szJournal, journal);
    m_run.Log().Result({"Open journal ", m_szJournal}, opened);
    if (opened != ERROR_SUCCESS)
        return false;
    m_journal.Reset(journal);
    const DWORD written =
        m_run.Machine().AppendToFile(m_journal.Get(), m_szJournal, JournalHeader(course), false);
    if (written != ERROR_SUCCESS) {
        m_run.Log().Result({"Write journal ", m_szJournal}, written);
        m_journal.Reset();
        // Removes the file the open may have just made, so no journal without a header is left
        // behind.
        DeleteJournal();
        return false;
    }
    return true;
}

bool CMachineTransaction::Journal(const Step& step, bool durable)
{
    const DWORD written = m_run.Machine().AppendToFile(m_journal.Get(), m_szJournal, JournalLine(step), durable);
    if (written != ERROR_SUCCESS) {
        m_run.Log().Result({"Write journal ", m_szJournal}, written);
        return false;
    }
    // The flag follows only the latest append, which treats a durable one as covering all earlier
    // lines.
    m_bJournalUnflushed = !durable;
    // Added only after its line is written, so m_steps never holds a step the journal lacks.
    m_steps.push_back(step);
    return true;
}

bool CMachineTransaction::MakeJournalDurable()
{
    if (!m_bJournalUnflushed)
        return true;
    const DWORD flushed = m_run.Machine().FlushFile(m_journal.Get(), m_szJournal);
    if (flushed != ERROR_SUCCESS) {
        m_run.Log().Result({"Write journal ", m_szJournal, " to the disk"}, flushed);
        return false;
    }
    m_bJournalUnflushed = false;
    return true;
}

bool CMachineTransaction::StagedPaths(const wchar_t* target, wchar_t (&staged)[kBesidePathCapacity],
                                      wchar_t (&backup)[kBesidePathCapacity]) const
{
    // The names beside a target that fits the limit of a plain path take the
    // extended-length form where the suffix would pass it.
    return ComposeBeside(staged, target, kStagedSuffix) && ComposeBeside(backup, target, kBackupSuffix);
}

void CMachineTransaction::Fail(std::initializer_list<CTextPart> warning)
{
    // Only the first failure is kept; later calls leave it unchanged.
    if (m_failure.empty())
        m_failure = JoinedText(warning);
}

bool CMachineTransaction::DeleteJournal()
{
    // Closed first so this process's own open handle does not stand in the way of the delete.
    m_journal.Reset();
    const DWORD error = m_run.Machine().DeleteFile(m_szJournal);
    // A journal that is already gone counts as deleted, so calling this twice returns true.
    if (error != ERROR_SUCCESS && !IsMissing(error)) {
        m_run.Log().Result({"Delete journal ", m_szJournal}, error);
        return false;
    }
    return true;
}
