#pragma once
#include "core/RunState.h"

// The end of an uninstall that removed everything: the uninstaller removes
// its own files before its exit code is given, so that nothing is left to
// delete in the install folder afterwards, where a new install may be writing
// the moment this run has ended.
//
// It deletes the files beside it in the Uninstall folder, moves its own
// running program file (which can be renamed but not deleted) into a private
// folder it makes in the temporary folder, removes the Uninstall folder, the
// Images folder and the install folder when each is empty, and starts a
// script in the private folder that deletes the moved file once this process
// has ended, then the folder. Where the temporary folder lies on another
// volume, the file gets a fresh name in the Uninstall folder instead, and a
// script beside it under that name deletes it and removes the emptied
// Uninstall and Images folders (never a folder that holds anything); the
// install folder then goes at the next restart, once it is empty. What the
// script cannot do because it cannot be written or started goes at the next
// restart, and the run says so: in its log and, with tellInABox, in a box.
//
// To be called while this run still holds its single-instance lock and
// nothing of the Uninstall folder is loaded any more. A file held by another
// program is retried for a while; true when the uninstaller's files went or
// are left to the script, false with a warning naming the file that stays.
bool RemoveOwnUninstaller(const CRunState& run, bool tellInABox);
