#pragma once
#include <windows.h>

#include <string>
#include <vector>

// One step of a transaction as its journal holds it: what the step changed
// and what was there before, all that its undo and its finish need.
struct TransactionStep {
    enum class Kind { Folder, File, Value, KeyMade, KeyRemoved, ServiceDown, ServiceUp };
    TransactionStep(Kind stepKind, const std::wstring& stepPath, const std::wstring& valueName = std::wstring())
        : kind(stepKind), path(stepPath), name(valueName)
    {
    }
    Kind kind;
    std::wstring path;          // folder, file, key or service folder
    std::wstring name;          // value name
    bool bHadPrevious = false;  // file: one was at the target; value: one was there
    DWORD type = REG_NONE;      // value: its earlier type
    std::vector<BYTE> data;     // value: its earlier data
};
