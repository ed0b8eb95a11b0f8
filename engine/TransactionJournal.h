#pragma once
#include <string>
#include <vector>

#include "engine/MachineTransaction.h"

// The journal's text: a first line naming the run ("setup journal" TAB
// course), then one line per step, fields split by TABs:
//   folder PATH                       a folder this run made
//   file PATH 0|1                     a file written, replaced (1: one was there) or removed
//   value KEY NAME absent             a value that was not there
//   value KEY NAME TYPE HEX           a value with its earlier type and data
//   key-made KEY / key-removed KEY    a key this run made / removed
//   service-down DIR / service-up DIR the service of DIR taken down / installed
//   commit                            every change of the run is final
// Keys are below HKEY_LOCAL_MACHINE. A line cut short by a killed run is
// left out when the journal is read.

struct JournalContents {
    std::vector<CMachineTransaction::Step> steps;
    bool bCommitted = false;
};

std::string JournalHeader(const wchar_t* course);
std::string JournalLine(const CMachineTransaction::Step& step);
std::string JournalCommitLine();

// False when the file cannot be read or is no journal. One without a whole
// first line (its run ended as it made it) holds no step.
bool ReadJournal(const wchar_t* path, JournalContents& contents);
