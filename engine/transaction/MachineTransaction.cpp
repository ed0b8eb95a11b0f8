#include "engine/transaction/MachineTransaction.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "core/FileOperations.h"
#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/RetryDeadline.h"
#include "engine/HelperProcesses.h"
#include "engine/ServiceSetup.h"
#include "engine/Shortcuts.h"
#include "engine/transaction/HeldFileRetry.h"
#include "engine/transaction/RestartDeletion.h"
#include "engine/transaction/TransactionJournal.h"
#include "engine/WarningTexts.h"
#include "win/OwnedHandle.h"

namespace {

const wchar_t kStagedSuffix[] = L".~qvnew";
const wchar_t kBackupSuffix[] = L".~qvold";
const wchar_t kJournalSuffix[] = L".setup-journal";

// A key name has at most 255 characters, a value name at most 16383.
constexpr DWORD kKeyNameCapacity = 256;
constexpr DWORD kValueNameCapacity = 16384;

std::wstring KeyText(const wchar_t* keyPath)
{
    return std::wstring(L"HKLM\\") + keyPath;
}

// A value as the log shows it: text, or a number with its type.
std::wstring ValueText(DWORD type, const BYTE* data, DWORD bytes)
{
    if (type == REG_DWORD && bytes == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data, sizeof(number));
        return DecimalText(number) + L" (REG_DWORD)";
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return text;
    }
    return L"(" + DecimalText(bytes) + L" bytes)";
}

// The value's type and data; false when it is not there.
bool ReadValue(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& data)
{
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    data.assign(bytes, 0);
    if (bytes == 0)
        return true;
    if (::RegQueryValueExW(key, name, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS)
        return false;
    data.resize(bytes);
    return true;
}

// True when path names the file this process runs from.
bool IsRunningProgram(const wchar_t* path)
{
    wchar_t running[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, running, MAX_PATH);
    return length > 0 && length < MAX_PATH && IsSamePath(running, path);
}

bool IsFolder(const wchar_t* path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

const wchar_t* FailureEnding(const TransactionResult& result, const wchar_t* nothingDone)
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
        m_run.Log().Line(L"Journal not opened: its path is longer than 259 characters");
        return false;
    }
    HANDLE journal = INVALID_HANDLE_VALUE;
    const DWORD opened = m_run.Machine().OpenForAppending(m_szJournal, journal);
    m_run.Log().Result(std::wstring(L"Open journal ") + m_szJournal, opened);
    if (opened != ERROR_SUCCESS)
        return false;
    m_journal.Reset(journal);
    const DWORD written =
        m_run.Machine().AppendToFile(m_journal.Get(), m_szJournal, JournalHeader(course), false);
    if (written != ERROR_SUCCESS) {
        m_run.Log().Result(std::wstring(L"Write journal ") + m_szJournal, written);
        m_journal.Reset();
        DeleteJournal();
        return false;
    }
    return true;
}

bool CMachineTransaction::Journal(const Step& step, bool durable)
{
    const DWORD written = m_run.Machine().AppendToFile(m_journal.Get(), m_szJournal, JournalLine(step), durable);
    if (written != ERROR_SUCCESS) {
        m_run.Log().Result(std::wstring(L"Write journal ") + m_szJournal, written);
        return false;
    }
    m_bJournalUnflushed = !durable;
    m_steps.push_back(step);
    return true;
}

bool CMachineTransaction::MakeJournalDurable()
{
    if (!m_bJournalUnflushed)
        return true;
    const DWORD flushed = m_run.Machine().FlushFile(m_journal.Get(), m_szJournal);
    if (flushed != ERROR_SUCCESS) {
        m_run.Log().Result(std::wstring(L"Write journal ") + m_szJournal + L" to the disk", flushed);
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

bool CMachineTransaction::MakeFolder(const wchar_t* path)
{
    if (IsFolder(path)) {
        m_run.Log().Line(std::wstring(L"Make folder ") + path + L": there already");
        return true;
    }
    Step step{Step::Kind::Folder, path};
    if (!Journal(step, false))
        return false;
    const DWORD error = m_run.Machine().MakeFolder(path);
    m_run.Log().Result(std::wstring(L"Make folder ") + path, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::PrepareStage(const wchar_t* target, wchar_t (&staged)[kBesidePathCapacity])
{
    wchar_t backup[kBesidePathCapacity];
    if (!StagedPaths(target, staged, backup)) {
        m_run.Log().Line(std::wstring(L"Copy to ") + target + L": failed, the path is longer than 259 characters");
        return false;
    }
    // A folder in the file's place is not the file's to replace.
    if (IsFolder(target)) {
        m_run.Log().Line(std::wstring(L"Copy to ") + target + L": failed, a folder has that name");
        return false;
    }
    Step step{Step::Kind::File, target};
    step.bHadPrevious = PathExists(target);
    if (!Journal(step, false))
        return false;
    // What a run killed before its journal went may have left: it is ours.
    if (PathExists(staged)) {
        const DWORD removed = m_run.Machine().DeleteFile(staged);
        if (removed != ERROR_SUCCESS) {
            m_run.Log().Result(std::wstring(L"Delete ") + staged, removed);
            return false;
        }
    }
    m_staged.push_back(target);
    return true;
}

bool CMachineTransaction::StageCopy(const wchar_t* source, const wchar_t* target)
{
    wchar_t staged[kBesidePathCapacity];
    if (!PrepareStage(target, staged))
        return false;
    const DWORD error = m_run.Machine().CopyNewFile(source, staged);
    m_run.Log().Result(std::wstring(L"Copy ") + source + L" to " + target, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::StageBytes(const wchar_t* target, const std::string& bytes)
{
    wchar_t staged[kBesidePathCapacity];
    if (!PrepareStage(target, staged))
        return false;
    const DWORD error = m_run.Machine().WriteNewFile(staged, bytes);
    m_run.Log().Result(std::wstring(L"Write ") + target, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::StageLink(const wchar_t* linkPath, const wchar_t* targetPath, const wchar_t* arguments)
{
    wchar_t staged[kBesidePathCapacity];
    if (!PrepareStage(linkPath, staged))
        return false;
    std::wstring step = std::wstring(L"Write link ") + linkPath + L" to " + targetPath;
    if (arguments != nullptr)
        step += std::wstring(L" ") + arguments;
    DWORD error = m_run.Machine().AdmitLinkSave(staged);
    std::wstring refusal;
    if (error == ERROR_SUCCESS)
        error = SaveShellLink(staged, targetPath, arguments, refusal);
    if (!refusal.empty())
        m_run.Log().Line(step + L": failed, " + refusal);
    else
        m_run.Log().Result(step, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::PlaceStaged(std::wstring& failedTarget)
{
    const std::vector<std::wstring> targets = std::move(m_staged);
    m_staged.clear();
    // The staged files' lines, written without a flush each, reach the disk
    // once, before the first rename: from here on only the journal tells the
    // next run what to put back.
    if (!targets.empty() && !MakeJournalDurable()) {
        Fail(std::wstring(kJournalFailedBefore) + m_szJournal + kJournalFailedAfter);
        failedTarget = targets.front();
        return false;
    }
    for (const std::wstring& target : targets) {
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        StagedPaths(target.c_str(), staged, backup);  // fitted when staged
        if (PathExists(target.c_str())) {
            const DWORD aside = RetryWhileHeld(m_run.Log(), m_changeDeadline, L"Move " + target + L" aside",
                                               [&] { return m_run.Machine().MoveFile(target.c_str(), backup, true); });
            if (aside != ERROR_SUCCESS) {
                m_run.Log().Result(L"Move " + target + L" aside", aside);
                failedTarget = target;
                return false;
            }
        }
        const DWORD placed = RetryWhileHeld(m_run.Log(), m_changeDeadline, L"Move " + target + L" into place",
                                            [&] { return m_run.Machine().MoveFile(staged, target.c_str(), false); });
        if (placed != ERROR_SUCCESS) {
            m_run.Log().Result(L"Move " + target + L" into place", placed);
            failedTarget = target;
            return false;
        }
    }
    return true;
}

bool CMachineTransaction::RemoveFile(const wchar_t* target)
{
    std::wstring failedTarget;
    return RemoveFiles({target}, failedTarget);
}

bool CMachineTransaction::RemoveFiles(const std::vector<std::wstring>& targets, std::wstring& failedTarget)
{
    std::vector<std::wstring> going;
    for (const std::wstring& target : targets) {
        const std::wstring step = L"Delete " + target;
        if (!PathExists(target.c_str())) {
            m_run.Log().Line(step + L": not there");
            continue;
        }
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        failedTarget = target;
        if (!StagedPaths(target.c_str(), staged, backup)) {
            m_run.Log().Line(step + L": failed, the path is longer than 259 characters");
            return false;
        }
        // A file in use could be moved aside but not deleted: the removal is
        // said to fail now, while everything can still be put back. One held
        // for a moment is waited for.
        const DWORD removable = RetryWhileHeld(m_run.Log(), m_changeDeadline, step,
                                               [&] { return ProbeRemovable(target.c_str()); });
        if (removable != ERROR_SUCCESS) {
            m_run.Log().Result(step, removable);
            return false;
        }
        Step removal{Step::Kind::File, target};
        removal.bHadPrevious = true;
        if (!Journal(removal, false)) {
            Fail(std::wstring(kJournalFailedBefore) + m_szJournal + kJournalFailedAfter);
            return false;
        }
        going.push_back(target);
    }
    // Their lines reach the disk once, before the first file moves.
    if (!going.empty() && !MakeJournalDurable()) {
        Fail(std::wstring(kJournalFailedBefore) + m_szJournal + kJournalFailedAfter);
        failedTarget = going.front();
        return false;
    }
    for (const std::wstring& target : going) {
        // Moved aside, the file can come back whole; it goes at the commit.
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        StagedPaths(target.c_str(), staged, backup);  // fitted when journalled
        const std::wstring step = L"Delete " + target;
        const DWORD error = RetryWhileHeld(m_run.Log(), m_changeDeadline, step,
                                           [&] { return m_run.Machine().MoveFile(target.c_str(), backup, true); });
        // One already gone (named twice) is what is wanted.
        if (IsMissing(error)) {
            m_run.Log().Line(step + L": not there");
            continue;
        }
        m_run.Log().Result(step, error);
        if (error != ERROR_SUCCESS) {
            failedTarget = target;
            return false;
        }
    }
    failedTarget.clear();
    return true;
}

bool CMachineTransaction::SetValue(HKEY key, const wchar_t* keyPath, const wchar_t* name, DWORD type,
                                   const BYTE* data, DWORD bytes)
{
    Step step{Step::Kind::Value, keyPath, name};
    step.bHadPrevious = ReadValue(key, name, step.type, step.data);
    if (!Journal(step, step.bHadPrevious))
        return false;
    const DWORD error = m_run.Machine().SetValue(key, keyPath, name, type, data, bytes);
    m_run.Log().Result(L"Write " + KeyText(keyPath) + L" value " + name + L" = " + ValueText(type, data, bytes),
                       error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::DeleteValue(HKEY key, const wchar_t* keyPath, const wchar_t* name)
{
    Step step{Step::Kind::Value, keyPath, name};
    step.bHadPrevious = ReadValue(key, name, step.type, step.data);
    const std::wstring text = L"Delete " + KeyText(keyPath) + L" value " + name;
    if (!step.bHadPrevious) {
        m_run.Log().Line(text + L": not there");
        return true;
    }
    if (!Journal(step, true))
        return false;
    const DWORD error = m_run.Machine().DeleteValue(key, keyPath, name);
    m_run.Log().Result(text, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::OpenOrCreateKey(const wchar_t* keyPath, win::RegistryKey& key)
{
    const LSTATUS opened =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ | KEY_WRITE, key.Receive());
    if (opened == ERROR_SUCCESS) {
        m_run.Log().Result(L"Create " + KeyText(keyPath), ERROR_SUCCESS);
        return true;
    }
    if (!IsMissing(static_cast<DWORD>(opened))) {
        m_run.Log().Result(L"Open " + KeyText(keyPath), static_cast<DWORD>(opened));
        return false;
    }
    if (!Journal(Step{Step::Kind::KeyMade, keyPath}, false))
        return false;
    HKEY made = nullptr;
    const DWORD error = m_run.Machine().CreateKey(HKEY_LOCAL_MACHINE, keyPath, made);
    m_run.Log().Result(L"Create " + KeyText(keyPath), error);
    key.Reset(error == ERROR_SUCCESS ? made : nullptr);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::JournalKeyTree(const std::wstring& keyPath, bool durable)
{
    win::RegistryKey key;
    const LSTATUS opened =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, key.Receive());
    if (opened != ERROR_SUCCESS) {
        m_run.Log().Result(L"Read " + KeyText(keyPath.c_str()), static_cast<DWORD>(opened));
        return false;
    }
    // The keys below first, then this key's values, then the key itself: the
    // rollback, in the reverse order, makes each key before its values and
    // before the keys below it.
    for (DWORD index = 0;; ++index) {
        wchar_t child[kKeyNameCapacity];
        DWORD length = kKeyNameCapacity;
        const LSTATUS found = ::RegEnumKeyExW(key.Get(), index, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS)
            break;
        if (found != ERROR_SUCCESS) {
            m_run.Log().Result(L"Read " + KeyText(keyPath.c_str()), static_cast<DWORD>(found));
            return false;
        }
        if (!JournalKeyTree(keyPath + L"\\" + child, false))
            return false;
    }
    for (DWORD index = 0;; ++index) {
        // On the heap: the tree may be deep, and a name may be long.
        std::vector<wchar_t> name(kValueNameCapacity);
        DWORD length = kValueNameCapacity;
        const LSTATUS found =
            ::RegEnumValueW(key.Get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS)
            break;
        if (found != ERROR_SUCCESS) {
            m_run.Log().Result(L"Read " + KeyText(keyPath.c_str()), static_cast<DWORD>(found));
            return false;
        }
        Step step{Step::Kind::Value, keyPath, std::wstring(name.data(), length)};
        step.bHadPrevious = ReadValue(key.Get(), step.name.c_str(), step.type, step.data);
        if (step.bHadPrevious && !Journal(step, false))
            return false;
    }
    return Journal(Step{Step::Kind::KeyRemoved, keyPath}, durable);
}

bool CMachineTransaction::DeleteKey(const wchar_t* keyPath)
{
    win::RegistryKey key;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, key.Receive());
    if (IsMissing(static_cast<DWORD>(opened))) {
        m_run.Log().Line(L"Delete " + KeyText(keyPath) + L": not there");
        return true;
    }
    if (opened != ERROR_SUCCESS) {
        m_run.Log().Result(L"Delete " + KeyText(keyPath), static_cast<DWORD>(opened));
        return false;
    }
    key.Reset();
    // The whole tree, every key with every value of any type, is journalled
    // before it goes, so that the rollback can make it again as it was; on
    // the disk before the deletion.
    if (!JournalKeyTree(keyPath, true))
        return false;
    const DWORD error = m_run.Machine().DeleteKeyTree(HKEY_LOCAL_MACHINE, keyPath);
    m_run.Log().Result(L"Delete " + KeyText(keyPath), error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::NoteServiceDown(const wchar_t* serviceDir)
{
    return Journal(Step{Step::Kind::ServiceDown, serviceDir}, true);
}

bool CMachineTransaction::NoteServiceUp(const wchar_t* serviceDir)
{
    return Journal(Step{Step::Kind::ServiceUp, serviceDir}, true);
}

void CMachineTransaction::Fail(const std::wstring& warning)
{
    if (m_failure.empty() && !warning.empty())
        m_failure = warning;
}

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
            log.Line(L"Rollback: folder " + step.path + L" kept, it holds other files");
            return true;
        }
        log.Result(L"Rollback: remove folder " + step.path, error);
        return error == ERROR_SUCCESS || IsMissing(error);
    }
    case Step::Kind::File: {
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        if (!StagedPaths(path, staged, backup))
            return true;  // never staged: a path that did not fit
        bool undone = true;
        if (PathExists(staged)) {
            const std::wstring what = std::wstring(L"Rollback: delete ") + staged;
            const DWORD error = RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.DeleteFile(staged); });
            log.Result(what, error);
            undone &= error == ERROR_SUCCESS || IsMissing(error);
        }
        if (PathExists(backup) && IsRunningProgram(path)) {
            // An uninstaller started after an upgrade that was ended part way
            // runs from the file that upgrade placed: its earlier copy cannot
            // go over it, and is not needed, since the uninstall that follows
            // removes that file in any case.
            const std::wstring what = std::wstring(L"Rollback: delete ") + backup;
            const DWORD error = RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.DeleteFile(backup); });
            log.Result(what + L" (" + step.path + L" is the running uninstaller, which the uninstall removes)", error);
            return undone && (error == ERROR_SUCCESS || IsMissing(error));
        }
        if (PathExists(backup)) {
            // Over whatever this run placed there, whatever its attributes.
            const std::wstring what = L"Rollback: put back " + step.path;
            const DWORD error =
                RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.MoveFile(backup, path, true); });
            log.Result(what, error);
            return undone && error == ERROR_SUCCESS;
        }
        if (!step.bHadPrevious && PathExists(path) && !IsFolder(path)) {
            const std::wstring what = L"Rollback: delete " + step.path;
            const DWORD error = RetryWhileHeld(log, m_endDeadline, what, [&] { return machine.DeleteFile(path); });
            log.Result(what, error);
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
        const std::wstring text = L"Rollback: value " + step.name + L" of " + KeyText(path);
        DWORD error = ERROR_SUCCESS;
        if (step.bHadPrevious) {
            error = machine.SetValue(key.Get(), path, step.name.c_str(), step.type, step.data.data(),
                                     static_cast<DWORD>(step.data.size()));
            log.Result(text + L" put back", error);
        } else {
            error = machine.DeleteValue(key.Get(), path, step.name.c_str());
            if (IsMissing(error))
                return true;
            log.Result(text + L" deleted", error);
        }
        return error == ERROR_SUCCESS;
    }
    case Step::Kind::KeyMade: {
        const DWORD error = machine.DeleteKeyTree(HKEY_LOCAL_MACHINE, path);
        if (IsMissing(error))
            return true;
        log.Result(L"Rollback: delete " + KeyText(path), error);
        return error == ERROR_SUCCESS;
    }
    case Step::Kind::KeyRemoved: {
        win::RegistryKey key;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, key.Receive()) == ERROR_SUCCESS)
            return true;
        HKEY made = nullptr;
        const DWORD error = machine.CreateKey(HKEY_LOCAL_MACHINE, path, made);
        key.Reset(error == ERROR_SUCCESS ? made : nullptr);
        log.Result(L"Rollback: make " + KeyText(path) + L" again", error);
        return error == ERROR_SUCCESS;
    }
    case Step::Kind::ServiceDown: {
        // The earlier service comes back with its own program, now back in
        // place; one that cannot be installed again leaves the rollback
        // incomplete, and the journal for the next run.
        wchar_t program[MAX_PATH];
        if (!ComposeText(program, {path, L"\\", kServiceSetupFileName}) || !FileExists(program))
            return true;
        log.Line(L"Rollback: the service taken down is installed again");
        return m_service.Install(path);
    }
    case Step::Kind::ServiceUp:
        log.Line(L"Rollback: the service this run installed is taken down");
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
        const DWORD error = RetryWhileHeld(m_run.Log(), m_endDeadline, std::wstring(L"Delete ") + leftover,
                                           [&] { return m_run.Machine().DeleteFile(leftover); });
        if (error == ERROR_SUCCESS || IsMissing(error))
            continue;
        // A file still in use (an old executable that still runs) goes when
        // the system starts next.
        std::wstring pending;
        const DWORD scheduled = DeleteAtNextRestart(m_run.Machine(), leftover, pending);
        m_run.Log().Line(std::wstring(L"Delete ") + leftover + L": failed, " + CRunLog::ErrorText(error) +
                         RestartNote(pending, scheduled));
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
        m_run.Log().Result(L"Remove folder " + group, error);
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

bool CMachineTransaction::DeleteJournal()
{
    m_journal.Reset();
    const DWORD error = m_run.Machine().DeleteFile(m_szJournal);
    if (error != ERROR_SUCCESS && !IsMissing(error)) {
        m_run.Log().Result(std::wstring(L"Delete journal ") + m_szJournal, error);
        return false;
    }
    return true;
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
        m_run.Log().Result(std::wstring(L"Write journal ") + m_szJournal, committed);
        m_run.Log().Line(L"Commit not made durable: every change and backup is kept, and the journal stays for the "
                         L"next run to finish or undo the run");
        m_bEnded = true;
        m_journal.Reset();
        result.failure = std::wstring(kJournalFailedBefore) + m_szJournal + kJournalFailedAfter;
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
            m_run.Log().Line(std::wstring(L"Delete ") + m_szJournal + L": failed" +
                             RestartNote(pending, ERROR_SUCCESS));
    }
    // A committed journal that stays is finished by the next run.
    if (cleaned)
        m_run.Log().Line(L"Committed: every change is final");
    else
        m_run.Log().Line(std::wstring(L"Committed; what could not be cleaned up is named above, and the journal ") +
                         m_szJournal + L" stays for the next run to finish it");
    return result;
}

TransactionResult CMachineTransaction::Rollback()
{
    m_bEnded = true;
    TransactionResult result;
    result.failure = m_failure;
    m_run.Log().Line(L"Rollback of " + DecimalText(m_steps.size()) + L" steps");
    result.bRollbackComplete = RollBackSteps(m_steps, result.nUndone);
    if (result.bRollbackComplete && DeleteJournal())
        m_run.Log().Line(L"Rollback complete: the machine is as it was before the run");
    else
        m_run.Log().Line(std::wstring(L"Rollback incomplete: the journal ") + m_szJournal +
                         L" stays for the next run to finish it");
    m_steps.clear();
    return result;
}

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
    const std::wstring named = std::wstring(L"Journal of an interrupted run ") + m_szJournal;
    JournalContents contents;
    const JournalReading reading = ReadJournal(m_szJournal, contents);
    if (reading == JournalReading::Unreadable) {
        m_run.Log().Line(named + L": cannot be read");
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
        m_run.Log().Line(named + L": refused, nothing of it is done and it is kept: " + contents.refusal);
        return Recovery::NotUnderstood;
    }
    m_run.Log().Line(std::wstring(L"Journal of an interrupted run found: ") + m_szJournal + L" (" +
                     DecimalText(contents.steps.size()) +
                     (contents.bCommitted ? L" steps, committed: finishing it)" : L" steps: rolling it back)"));
    bool done = true;
    if (contents.bCommitted) {
        for (const Step& step : contents.steps)
            done &= FinishStep(step);
    } else {
        size_t undone = 0;
        done = RollBackSteps(contents.steps, undone);
    }
    done = done && DeleteJournal();
    m_run.Log().Line(done ? L"Interrupted run dealt with" : L"Interrupted run could not be dealt with in full");
    return done ? Recovery::Done : Recovery::Incomplete;
}
