// The steps of a transaction: each journals what it is about to change,
// then changes it.
#include "engine/transaction/MachineTransaction.h"

#include <cstring>
#include <string>

#include "core/FileOperations.h"
#include "core/HeldFileRetry.h"
#include "core/NumberText.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "engine/places/Shortcuts.h"
#include "engine/transaction/TransactionInternals.h"
#include "engine/warnings/WarningTexts.h"
#include "win/OwnedHandle.h"

using transaction_internals::IsFolder;
using transaction_internals::KeyText;

namespace {

// A key name has at most 255 characters, a value name at most 16383.
constexpr DWORD kKeyNameCapacity = 256;
constexpr DWORD kValueNameCapacity = 16384;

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
    return JoinedText({"(", DecimalText(bytes), " bytes)"});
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

}  // namespace

bool CMachineTransaction::MakeFolder(const wchar_t* path)
{
    if (IsFolder(path)) {
        m_run.Log().Line({"Make folder ", path, ": there already"});
        return true;
    }
    Step step{Step::Kind::Folder, path};
    if (!Journal(step, false))
        return false;
    const DWORD error = m_run.Machine().MakeFolder(path);
    m_run.Log().Result({"Make folder ", path}, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::PrepareStage(const wchar_t* target, wchar_t (&staged)[kBesidePathCapacity])
{
    wchar_t backup[kBesidePathCapacity];
    if (!StagedPaths(target, staged, backup)) {
        m_run.Log().Line({"Copy to ", target, ": failed, the path is longer than 259 characters"});
        return false;
    }
    // A folder in the file's place is not the file's to replace.
    if (IsFolder(target)) {
        m_run.Log().Line({"Copy to ", target, ": failed, a folder has that name"});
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
            m_run.Log().Result({"Delete ", staged}, removed);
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
    m_run.Log().Result({"Copy ", source, " to ", target}, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::StageBytes(const wchar_t* target, const std::string& bytes)
{
    wchar_t staged[kBesidePathCapacity];
    if (!PrepareStage(target, staged))
        return false;
    const DWORD error = m_run.Machine().WriteNewFile(staged, bytes);
    m_run.Log().Result({"Write ", target}, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::StageLink(const wchar_t* linkPath, const wchar_t* targetPath, const wchar_t* arguments)
{
    wchar_t staged[kBesidePathCapacity];
    if (!PrepareStage(linkPath, staged))
        return false;
    std::wstring step = JoinedText({"Write link ", linkPath, " to ", targetPath});
    if (arguments != nullptr)
        step += std::wstring(L" ") + arguments;
    DWORD error = m_run.Machine().AdmitLinkSave(staged);
    std::wstring refusal;
    if (error == ERROR_SUCCESS)
        error = SaveShellLink(staged, targetPath, arguments, refusal);
    if (!refusal.empty())
        m_run.Log().Line({step, ": failed, ", refusal});
    else
        m_run.Log().Result({step}, error);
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
        Fail({kJournalFailedBefore, m_szJournal, kJournalFailedAfter});
        failedTarget = targets.front();
        return false;
    }
    for (const std::wstring& target : targets) {
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        StagedPaths(target.c_str(), staged, backup);  // fitted when staged
        if (PathExists(target.c_str())) {
            const DWORD aside = RetryWhileHeld(m_run.Log(), m_changeDeadline, JoinedText({"Move ", target, " aside"}),
                                               [&] { return m_run.Machine().MoveFile(target.c_str(), backup, true); });
            if (aside != ERROR_SUCCESS) {
                m_run.Log().Result({"Move ", target, " aside"}, aside);
                failedTarget = target;
                return false;
            }
        }
        const DWORD placed = RetryWhileHeld(m_run.Log(), m_changeDeadline, JoinedText({"Move ", target, " into place"}),
                                            [&] { return m_run.Machine().MoveFile(staged, target.c_str(), false); });
        if (placed != ERROR_SUCCESS) {
            m_run.Log().Result({"Move ", target, " into place"}, placed);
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
            m_run.Log().Line({step, ": not there"});
            continue;
        }
        wchar_t staged[kBesidePathCapacity];
        wchar_t backup[kBesidePathCapacity];
        failedTarget = target;
        if (!StagedPaths(target.c_str(), staged, backup)) {
            m_run.Log().Line({step, ": failed, the path is longer than 259 characters"});
            return false;
        }
        // A file in use could be moved aside but not deleted: the removal is
        // said to fail now, while everything can still be put back. One held
        // for a moment is waited for.
        const DWORD removable = RetryWhileHeld(m_run.Log(), m_changeDeadline, step,
                                               [&] { return ProbeRemovable(target.c_str()); });
        if (removable != ERROR_SUCCESS) {
            m_run.Log().Result({step}, removable);
            return false;
        }
        Step removal{Step::Kind::File, target};
        removal.bHadPrevious = true;
        if (!Journal(removal, false)) {
            Fail({kJournalFailedBefore, m_szJournal, kJournalFailedAfter});
            return false;
        }
        going.push_back(target);
    }
    // Their lines reach the disk once, before the first file moves.
    if (!going.empty() && !MakeJournalDurable()) {
        Fail({kJournalFailedBefore, m_szJournal, kJournalFailedAfter});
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
            m_run.Log().Line({step, ": not there"});
            continue;
        }
        m_run.Log().Result({step}, error);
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
    m_run.Log().Result({"Write ", KeyText(keyPath), " value ", name, " = ", ValueText(type, data, bytes)}, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::DeleteValue(HKEY key, const wchar_t* keyPath, const wchar_t* name)
{
    Step step{Step::Kind::Value, keyPath, name};
    step.bHadPrevious = ReadValue(key, name, step.type, step.data);
    const std::wstring text = JoinedText({"Delete ", KeyText(keyPath), " value ", name});
    if (!step.bHadPrevious) {
        m_run.Log().Line({text, ": not there"});
        return true;
    }
    if (!Journal(step, true))
        return false;
    const DWORD error = m_run.Machine().DeleteValue(key, keyPath, name);
    m_run.Log().Result({text}, error);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::OpenOrCreateKey(const wchar_t* keyPath, win::RegistryKey& key)
{
    const LSTATUS opened =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ | KEY_WRITE, key.Receive());
    if (opened == ERROR_SUCCESS) {
        m_run.Log().Result({"Create ", KeyText(keyPath)}, ERROR_SUCCESS);
        return true;
    }
    if (!IsMissing(static_cast<DWORD>(opened))) {
        m_run.Log().Result({"Open ", KeyText(keyPath)}, static_cast<DWORD>(opened));
        return false;
    }
    if (!Journal(Step{Step::Kind::KeyMade, keyPath}, false))
        return false;
    HKEY made = nullptr;
    const DWORD error = m_run.Machine().CreateKey(HKEY_LOCAL_MACHINE, keyPath, made);
    m_run.Log().Result({"Create ", KeyText(keyPath)}, error);
    key.Reset(error == ERROR_SUCCESS ? made : nullptr);
    return error == ERROR_SUCCESS;
}

bool CMachineTransaction::JournalKeyTree(const std::wstring& keyPath, bool durable)
{
    win::RegistryKey key;
    const LSTATUS opened =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, key.Receive());
    if (opened != ERROR_SUCCESS) {
        m_run.Log().Result({"Read ", KeyText(keyPath.c_str())}, static_cast<DWORD>(opened));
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
            m_run.Log().Result({"Read ", KeyText(keyPath.c_str())}, static_cast<DWORD>(found));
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
            m_run.Log().Result({"Read ", KeyText(keyPath.c_str())}, static_cast<DWORD>(found));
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
        m_run.Log().Line({"Delete ", KeyText(keyPath), ": not there"});
        return true;
    }
    if (opened != ERROR_SUCCESS) {
        m_run.Log().Result({"Delete ", KeyText(keyPath)}, static_cast<DWORD>(opened));
        return false;
    }
    key.Reset();
    // The whole tree, every key with every value of any type, is journalled
    // before it goes, so that the rollback can make it again as it was; on
    // the disk before the deletion.
    if (!JournalKeyTree(keyPath, true))
        return false;
    const DWORD error = m_run.Machine().DeleteKeyTree(HKEY_LOCAL_MACHINE, keyPath);
    m_run.Log().Result({"Delete ", KeyText(keyPath)}, error);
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
