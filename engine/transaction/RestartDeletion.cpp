#include "engine/transaction/RestartDeletion.h"

#include <cwchar>

#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/RandomName.h"
#include "core/TextPart.h"

DWORD DeleteAtNextRestart(CMachineSeam& machine, const wchar_t* leftover, std::wstring& pending)
{
    pending = leftover;
    std::wstring hex;
    if (!DrawRandomHex(hex))
        return ERROR_GEN_FAILURE;
    // A fresh name that passes the limit of a plain path takes the
    // extended-length form.
    wchar_t fresh[kBesidePathCapacity];
    if (!ComposeBeside(fresh, leftover, (L"-" + hex).c_str()))
        return ERROR_FILENAME_EXCED_RANGE;
    const DWORD renamed = machine.MoveFile(leftover, fresh, false);
    if (renamed != ERROR_SUCCESS)
        return renamed;
    pending = fresh;
    return machine.DeleteFileAtRestart(pending.c_str());
}

void RemoveFoldersAtNextRestart(const CRunState& run, const wchar_t* pending, const wchar_t* installDir)
{
    // An uninstall would otherwise leave them for ever, emptied by the restart.
    // The folders of a file named in the extended-length form are those of
    // its plain form.
    if (IsExtendedLengthPath(pending) && pending[4] != L'\0' && pending[5] == L':')
        pending += 4;
    wchar_t folder[MAX_PATH];
    if (!IsPathInFolder(pending, installDir) || !ComposeText(folder, {pending}))
        return;
    for (wchar_t* slash = std::wcsrchr(folder, L'\\'); slash != nullptr; slash = std::wcsrchr(folder, L'\\')) {
        *slash = L'\0';
        const bool isInstallDir = IsSamePath(folder, installDir);
        if (!isInstallDir && !IsPathInFolder(folder, installDir))
            return;
        const DWORD scheduled = run.Machine().DeleteFileAtRestart(folder);
        if (scheduled == ERROR_SUCCESS)
            run.Log().Line({"Folder ", folder, ": once empty, it goes at the next restart"});
        else
            run.Log().Result({"Mark folder ", folder, " to go at the next restart"}, scheduled);
        if (isInstallDir)
            return;
    }
}

std::wstring RestartNote(const std::wstring& pending, DWORD scheduled)
{
    if (scheduled != ERROR_SUCCESS)
        return std::wstring();
    return JoinedText({"; renamed ", pending, ", it goes at the next restart"});
}
