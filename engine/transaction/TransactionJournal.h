#pragma once
#include <string>
#include <vector>

#include "engine/transaction/TransactionStep.h"

// The journal's text: a first line naming the format and the run
// ("setup journal" TAB 2 TAB course), then one line per step, fields split by
// TABs:
//   folder PATH                       a folder this run made
//   file PATH 0|1                     a file written, replaced (1: one was there) or removed
//   value KEY NAME absent             a value that was not there
//   value KEY NAME TYPE HEX           a value with its earlier type and data
//   key-made KEY / key-removed KEY    a key this run made / removed
//   service-down DIR / service-up DIR the service of DIR taken down / installed
//   commit                            every change of the run is final
// Keys are below HKEY_LOCAL_MACHINE. Every text field is written with "%",
// the characters below a blank and nothing else as "%" and two hex digits, so
// that no value name (one may hold a TAB or a line break) can split its line.
// A line cut short by a killed run, the last one without its line end, is
// left out when the journal is read.

struct JournalContents {
    std::vector<TransactionStep> steps;
    bool bCommitted = false;
    // Why the journal is not understood: its first line that is not one of
    // the lines above, with its number.
    std::wstring refusal;
};

enum class JournalReading {
    Read,           // every whole line understood
    Unreadable,     // the file cannot be read
    NotUnderstood,  // another format or version, or a line of no known kind or form
};

std::string JournalHeader(const wchar_t* course);
std::string JournalLine(const TransactionStep& step);
// The step's line as the journal holds it, without its line end: for the log.
std::wstring JournalLineText(const TransactionStep& step);
std::string JournalCommitLine();

// A journal without a whole first line (its run ended as it made it) holds no
// step. Nothing of a journal that is not understood may be acted on.
JournalReading ReadJournal(const wchar_t* path, JournalContents& contents);
JournalReading ParseJournal(const std::wstring& text, JournalContents& contents);
