// The end of a transaction: its steps made final at the commit, or undone.
#include "engine/transaction/MachineTransaction.h"

#include <string>

#include "core/FileOperations.h"
#include "core/HeldFileRetry.h"
#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/helpers/HelperProcesses.h"
#include "engine/helpers/ServiceSetup.h"
#include "engine/transaction/RestartDeletion.h"
#include "engine/transaction/TransactionInternals.h"
#include "engine/transaction/TransactionJournal.h"
#include "engine/warnings/FailWarning.h"
#include "engine/warnings/WarningTexts.h"
#include "win/OwnedHandle.h"

using transaction_internals::IsFolder;
using transaction_internals::KeyText;

namespace {

// True when path names the file this process runs from.
bool IsRunningProgram(const wchar_t* path)
{
    wchar_t running[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, running, MAX_PATH);
    return length > 0 && length < MAX_PATH && IsSamePath(running, path);
}

}  // namespace

bool CMachineTransaction::UndoStep(const Step& step)
{
    CRunLog& log = m_run.Log();
    CMachineSeam& machine = m_run.Machine();
    const wchar_t* path = step.path.c_str();
    switch (step.kind) {
    case Step::Kind::Folder: {
        if (!IsFolder(path))
            return true;
        const DWORD error = machine.RemoveFolder(path);
        if (error == ERROR_DIR_NOT_EMPTY) {
            log.Line({"Rollback: folder ", step.path, " kept, it holds other files"});
            return true;
        }
        log.Result({"Rollback: remove folder ", step.path}, error);
        return error == ERROR_SUCCESS || IsMissing(error);
    }
    case Step::Kind::File: {
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        if (!StagedPaths(path, staged, backup))
            return true;  // never staged: a path that did not fit
        bool undone = true;
        if (PathExists(staged)) {
            const std::wstring what = JoinedText({"Rollback: delete ", staged});
            const DWORD error = RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.DeleteFile(staged); });
            log.Result({what}, error);
            undone &= error == ERROR_SUCCESS || IsMissing(error);
        }
        if (PathExists(backup) && IsRunningProgram(path)) {
            // An uninstaller started after an upgrade that was ended part way
            // runs from the file that upgrade placed: its earlier copy cannot
            // go over it, and is not needed, since the uninstall that follows
            // removes that file in any case.
            const std::wstring what = JoinedText({"Rollback: delete ", backup});
            const DWORD error = RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.DeleteFile(backup); });
            log.Result({what, " (", step.path, " is the running uninstaller, which the uninstall removes)"}, error);
            return undone && (error == ERROR_SUCCESS || IsMissing(error));
        }
        if (PathExists(backup)) {
            // Over whatever this run placed there, whatever its attributes.
            const std::wstring what = L"Rollback: put back " + step.path;
            const DWORD error =
                RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.MoveFile(backup, path, true); });
            log.Result({what}, error);
            return undone && error == ERROR_SUCCESS;
        }
        if (!step.bHadPrevious && PathExists(path) && !IsFolder(path)) {
            const std::wstring what = L"Rollback: delete " + step.path;
            const DWORD error = RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.DeleteFile(path); });
            log.Result({what}, error);
            undone &= error == ERROR_SUCCESS || IsMissing(error);
        }
        return undone;
    }
    case Step::Kind::Value: {
        win::RegistryKey key;
        const LSTATUS opened =
            ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive());
        if (opened != ERROR_SUCCESS)
            return !step.bHadPrevious;  // no key, no value: as it was when there was none
        const std::wstring text = JoinedText({"Rollback: value ", step.name, " of ", KeyText(path)});
        DWORD error = ERROR_SUCCESS;
        if (step.bHadPrevious) {
            error = machine.SetValue(key.Get(), path, step.name.c_str(), step.type, step.data.data(),
                                     static_cast<DWORD>(step.data.size()));
            log.Result({text, " put back"}, error);
        } else {
            error = machine.DeleteValue(key.Get(), path, step.name.c_str());
            if (IsMissing(error))
                return true;
            log.Result({text, " deleted"}, error);
        }
        return error == ERROR_SUCCESS;
    }
    case Step::Kind::KeyMade: {
        const DWORD error = machine.DeleteKeyTree(HKEY_LOCAL_MACHINE, path);
        if (IsMissing(error))
            return true;
        log.Result({"Rollback: delete ", KeyText(path)}, error);
        return error == ERROR_SUCCESS;
    }
    case Step::Kind::KeyRemoved: {
        win::RegistryKey key;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, key.Receive()) == ERROR_SUCCESS)
            return true;
        HKEY made = nullptr;
        const DWORD error = machine.CreateKey(HKEY_LOCAL_MACHINE, path, made);
        key.Reset(error == ERROR_SUCCESS ? made : nullptr);
        log.Result({"Rollback: make ", KeyText(path), " again"}, error);
        return error == ERROR_SUCCESS;
    }
    case Step::Kind::ServiceDown: {
        // The earlier service comes back with its own program, now back in
        // place; one that cannot be installed again leaves the rollback
        // incomplete, and the journal for the next run.
        wchar_t program[MAX_PATH];
        if (!ComposeText(program, {path, L"\\", kServiceSetupFileName}) || !FileExists(program))
            return true;
        log.Line({"Rollback: the service taken down is installed again"});
        return m_service.Install(path);
    }
    case Step::Kind::ServiceUp:
        log.Line({"Rollback: the service this run installed is taken down"});
        return m_service.UndoInstall(path);
    }
    return true;
}

bool CMachineTransaction::FinishStep(const Step& step)
{
    if (step.kind != Step::Kind::File)
        return true;
    wchar_t staged[kBesidePathCapacity];
    wchar_t backup[kBesidePathCapacity];
    if (!StagedPaths(step.path.c_str(), staged, backup))
        return true;
    bool finished = true;
    for (const wchar_t* leftover : {staged, backup}) {
        if (!PathExists(leftover))
            continue;
        const DWORD error = RetryWhileHeld(m_run.Log(), m_endDeadline, JoinedText({"Delete ", leftover}),
                                           [&] { return m_run.Machine().DeleteFile(leftover); });
        if (error == ERROR_SUCCESS || IsMissing(error))
            continue;
        // A file still in use (an old executable that still runs) goes when
        // the system starts next.
        std::wstring pending;
        const DWORD scheduled = DeleteAtNextRestart(m_run.Machine(), leftover, pending);
        m_run.Log().Line(
            {"Delete ", leftover, ": failed, ", CRunLog::ErrorText(error), RestartNote(pending, scheduled)});
        finished &= scheduled == ERROR_SUCCESS;
        if (scheduled == ERROR_SUCCESS)
            RemoveFoldersAtNextRestart(m_run, pending.c_str(), m_szInstallDir);
    }
    if (step.bHadPrevious && !PathExists(step.path.c_str()))
        RemoveEmptyGroupOf(step.path);
    return finished;
}

void CMachineTransaction::RemoveEmptyGroupOf(const std::wstring& link)
{
    // A link removed from a programs group may have been its last one (a
    // renamed product's, the uninstall's): the group goes with it while the
    // journal still tells of it, so that a run ended after its commit is
    // finished by the next one, which knows that group by no other name.
    const size_t slash = link.find_last_of(L'\\');
    const std::wstring group = link.substr(0, slash == std::wstring::npos ? 0 : slash);
    if (group.empty() || !IsFolder(group.c_str()) || !m_places.GroupRefusal(group).empty())
        return;
    const DWORD error = m_run.Machine().RemoveFolder(group.c_str());
    if (error != ERROR_DIR_NOT_EMPTY)
        m_run.Log().Result({"Remove folder ", group}, error);
}

bool CMachineTransaction::RollBackSteps(const std::vector<Step>& steps, size_t& undone)
{
    bool complete = true;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (UndoStep(*step))
            ++undone;
        else
            complete = false;
    }
    return complete;
}

TransactionResult CMachineTransaction::Commit()
{
    if (Failed())
        return Rollback();
    TransactionResult result;
    // The commit line is on the disk before the first backup goes: from
    // here on a killed run is finished, not undone, by the next one.
    const DWORD committed = m_run.Machine().AppendToFile(m_journal.Get(), m_szJournal, JournalCommitLine(), true);
    if (committed != ERROR_SUCCESS) {
        // The line may be on the disk all the same: undone now, the run could
        // be finished by the next one from backups already put back. Every
        // change and every backup stays instead, and the journal as the disk
        // holds it tells the next run whether to finish or to undo.
        m_run.Log().Result({"Write journal ", m_szJournal}, committed);
        m_run.Log().Line({"Commit not made durable: every change and backup is kept, and the journal stays for the "
                          "next run to finish or undo the run"});
        m_bEnded = true;
        m_journal.Reset();
        result.failure = JoinedText({kJournalFailedBefore, m_szJournal, kJournalFailedAfter});
        result.bCommitUncertain = true;
        result.bRollbackComplete = false;
        return result;
    }
    m_bEnded = true;
    result.bCommitted = true;
    bool finished = true;
    for (const Step& step : m_steps)
        finished &= FinishStep(step);
    bool cleaned = finished && DeleteJournal();
    if (finished && !cleaned) {
        // Every step is final, so the journal has nothing left to tell:
        // after an uninstall no later run may come to finish it.
        std::wstring pending;
        cleaned = DeleteAtNextRestart(m_run.Machine(), m_szJournal, pending) == ERROR_SUCCESS;
        if (cleaned)
            m_run.Log().Line({"Delete ", m_szJournal, ": failed", RestartNote(pending, ERROR_SUCCESS)});
    }
    // A committed journal that stays is finished by the next run.
    if (cleaned)
        m_run.Log().Line({"Committed: every change is final"});
    else
        m_run.Log().Line({"Committed; what could not be cleaned up is named above, and the journal ", m_szJournal,
                          " stays for the next run to finish it"});
    return result;
}

TransactionResult CMachineTransaction::Rollback()
{
    m_bEnded = true;
    TransactionResult result;
    result.failure = m_failure;
    m_run.Log().Line({"Rollback of ", DecimalText(m_steps.size()), " steps"});
    result.bRollbackComplete = RollBackSteps(m_steps, result.nUndone);
    if (result.bRollbackComplete && DeleteJournal())
        m_run.Log().Line({"Rollback complete: the machine is as it was before the run"});
    else
        m_run.Log().Line({"Rollback incomplete: the journal ", m_szJournal, " stays for the next run to finish it"});
    m_steps.clear();
    return result;
}
