#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/PathText.h"
#include "core/RetryDeadline.h"
#include "core/RunState.h"
#include "core/TextPart.h"
#include "engine/helpers/ServiceSetup.h"
#include "engine/places/ProductPlaces.h"
#include "engine/transaction/TransactionStep.h"
#include "win/OwnedHandle.h"

// An install or an uninstall as one transaction: nothing it changes is final
// until Commit. Every step first writes into a journal what it is about to
// change and what was there before, then changes it through the run's seam:
//   - a file is written beside its target under a temporary name
//     ("{target}.~qvnew") and moved into place by a rename; a file it
//     replaces or removes is moved aside ("{target}.~qvold") until Commit;
//   - a registry value or key is journalled with what it held before;
//   - a folder made, the service taken down or installed, is journalled.
// Rollback undoes every step in the reverse order: the files moved aside come
// back byte for byte, the registry holds its earlier values, the folders made
// go, a service this run took down is installed again with its own
// NorSrvSetup.exe -i. Every undo works from what it finds, so that a run that
// was killed part way is undone by the next run from its journal alone.
//
// The journal, "{install folder}.setup-journal" beside the install folder, is
// UTF-8 text, one step a line; it goes once the transaction is committed or
// rolled back in full. Its lines reach the disk before the first change that
// the next run could not otherwise undo: the first rename of a file, any
// deletion, a value overwritten, a helper run; and the commit line is on the
// disk before the first backup goes.

// What a transaction ended with: for the warning and the exit code.
struct TransactionResult {
    bool bCommitted = false;
    std::wstring failure;           // the warning that names what failed; empty when nothing failed
    size_t nUndone = 0;             // steps rolled back
    bool bRollbackComplete = true;  // every step was undone (or nothing needed it)
    // The commit line could not be made durable: every change is in place
    // and every backup kept, for the next run to finish or undo.
    bool bCommitUncertain = false;
};

// The last sentence of the warning after a run that did not commit;
// nothingDone when every change was undone.
const char* FailureEnding(const TransactionResult& result, const char* nothingDone);

// What the recovery of an earlier run's journal came to.
enum class Recovery {
    Done,          // no journal, or it was dealt with in full
    Incomplete,    // some of its steps could not be undone or finished; it stays
    NotUnderstood  // a line of it is not understood or names a place not the installation's: it
                   // stays, and nothing of it was acted on
};

// One class, its work in files by what it does: the journal opened and
// written (MachineTransaction.cpp), the steps done (TransactionSteps.cpp),
// undone or made final (TransactionEnd.cpp), and an earlier run's journal
// recovered before this run starts (TransactionRecovery.cpp).
class CMachineTransaction {
public:
    // installDir: the install folder the transaction works on (no final
    // backslash); service: the runs of its service setup program, which the
    // course makes and the undo of a service step makes again.
    CMachineTransaction(const CRunState& run, const wchar_t* installDir, CServiceSetup& service);
    // A transaction neither committed nor rolled back is rolled back.
    ~CMachineTransaction();
    CMachineTransaction(const CMachineTransaction&) = delete;
    CMachineTransaction& operator=(const CMachineTransaction&) = delete;

    // Deals with what an earlier run left (RecoverInterrupted), then opens
    // this run's journal (Begin); course names the run in it ("install",
    // "uninstall"). Empty when the course may go on; otherwise its warning
    // has been shown, ending with nothingDone where the machine is as it
    // was, and the text names the refusal ("journal refused", "interrupted
    // run", "journal").
    std::wstring Start(const wchar_t* course, const char* nothingDone);

    // "{install folder}.setup-journal"; empty when it does not fit.
    const wchar_t* JournalPath() const { return m_szJournal; }
    // The installation's places, against which the journal's steps are
    // checked; the course checks the install record by the same.
    const CProductPlaces& Places() const { return m_places; }

    // The steps. Each logs itself; false when it failed (its undo, if any,
    // is journalled already). The caller names the failure with Fail.
    bool MakeFolder(const wchar_t* path);               // a folder that is there already is fine
    bool StageCopy(const wchar_t* source, const wchar_t* target);
    bool StageBytes(const wchar_t* target, const std::string& bytes);
    bool StageLink(const wchar_t* linkPath, const wchar_t* targetPath, const wchar_t* arguments);
    bool RemoveFile(const wchar_t* target);             // moved aside until Commit; one not there is fine
    // Every file of targets moved aside until Commit, their journal lines on
    // the disk once before the first moves; failedTarget names the one that
    // could not go.
    bool RemoveFiles(const std::vector<std::wstring>& targets, std::wstring& failedTarget);
    // Every file staged so far, into place; failedTarget names the one that
    // could not be placed.
    bool PlaceStaged(std::wstring& failedTarget);
    bool SetValue(HKEY key, const wchar_t* keyPath, const wchar_t* name, DWORD type, const BYTE* data, DWORD bytes);
    bool DeleteValue(HKEY key, const wchar_t* keyPath, const wchar_t* name);  // one not there is fine
    // Opens HKLM\keyPath for writing, making it (and journalling that) when missing.
    bool OpenOrCreateKey(const wchar_t* keyPath, win::RegistryKey& key);
    // Deletes HKLM\keyPath with every key below it, the whole tree journalled.
    bool DeleteKey(const wchar_t* keyPath);
    // Journals that the service of serviceDir is about to be taken down
    // (undo: its -i) or installed (undo: its -k and -u).
    bool NoteServiceDown(const wchar_t* serviceDir);
    bool NoteServiceUp(const wchar_t* serviceDir);

    // How long a file another program holds is waited for in the run's
    // changes: one deadline for all of them, the links read among them.
    CRetryDeadline& ChangeDeadline() { return m_changeDeadline; }

    // Records the warning of the first failure, its parts joined in order;
    // later ones go to the log only.
    void Fail(std::initializer_list<CTextPart> warning);
    bool Failed() const { return !m_failure.empty(); }

    // Makes the changes final (the backups and the journal go) or undoes
    // them all; the result tells which, with the first failure's warning.
    TransactionResult Commit();
    TransactionResult Rollback();

    // What Commit and Rollback do with a journal's steps; public for the
    // recovery of another run's journal.
    using Step = TransactionStep;

private:
    // Finishes what a run killed part way left: its journal is rolled back,
    // or, when that run had committed, its clean-up is done. Every line is
    // checked against the installation's places before any is acted on.
    Recovery RecoverInterrupted();

    // Opens the journal; course names the run in it ("install", "uninstall").
    bool Begin(const wchar_t* course);

    // durable: the line, and every one before it, on the disk when it returns.
    bool Journal(const Step& step, bool durable);
    // Puts the lines written so far on the disk, when any is not yet.
    bool MakeJournalDurable();
    // Empty when the step of a journal read back names the installation's
    // own place; else why not.
    std::wstring StepRefusal(const Step& step) const;
    // Journals the key with every key below it and their values, as the
    // removal of each; durable: on the disk when it returns.
    bool JournalKeyTree(const std::wstring& keyPath, bool durable);
    // "{target}.~qvnew" and "{target}.~qvold", in the extended-length form
    // where they pass the limit of a plain path.
    bool StagedPaths(const wchar_t* target, wchar_t (&staged)[kBesidePathCapacity],
                     wchar_t (&backup)[kBesidePathCapacity]) const;
    bool PrepareStage(const wchar_t* target, wchar_t (&staged)[kBesidePathCapacity]);
    bool UndoStep(const Step& step);
    bool FinishStep(const Step& step);
    // Removes the programs group a removed link lay in, when it holds nothing more.
    void RemoveEmptyGroupOf(const std::wstring& link);
    bool RollBackSteps(const std::vector<Step>& steps, size_t& undone);
    bool DeleteJournal();

    const CRunState& m_run;
    const CProductPlaces m_places;
    CServiceSetup& m_service;
    wchar_t m_szInstallDir[MAX_PATH];
    wchar_t m_szJournal[MAX_PATH];
    win::File m_journal;
    bool m_bJournalUnflushed = false;
    std::vector<Step> m_steps;
    std::vector<std::wstring> m_staged;  // targets written beside themselves, not yet placed
    std::wstring m_failure;
    bool m_bEnded = false;
    // How long a held file is waited for: in the run's changes, and in its
    // end (the commit's clean-up or the rollback), each once.
    CRetryDeadline m_changeDeadline;
    CRetryDeadline m_endDeadline;
};
