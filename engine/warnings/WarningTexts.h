#pragma once

// The fixed English texts of the warning boxes. They are shown before or
// without the language library (a silent install loads none), so they do not
// come from its string table. The texts are ASCII, held in single bytes and
// widened as a box is composed (JoinedText); the captions go to the box as
// they are.

inline constexpr wchar_t kFailCaption[] = L"Fail";

inline constexpr char kFailInstallService[] = "Fail to install the service!";
inline constexpr char kFailStopService[] = "Fail to stop the service!";
inline constexpr char kFailWriteRunKey[] = "Fail to write the Run registry key!";

inline constexpr char kFailCreateUninstallKey[] = "Fail to create the uninstall registry key!";
inline constexpr char kFailSingleInstanceLock[] =
    "The setup could not take the lock that keeps a second copy of it from running, so it did nothing.";
inline constexpr char kFailShowWizard[] = "The setup window could not be shown.";

// What a refused install or uninstall left, the last sentence of its warning.
inline constexpr char kNothingInstalled[] = " Nothing was installed.";
inline constexpr char kNothingRemoved[] = " Nothing was removed.";

// A setup.ini value that is refused: the text goes around the key's name.
inline constexpr char kRefusedValueBefore[] = "The value of \"";
// ... because it cannot name a file or folder
inline constexpr char kRefusedNameAfter[] =
    "\" in setup.ini cannot be used as a file or folder name: it must be one plain name, "
    "without \\ / : * ? \" < > |, not \".\" or \"..\" and not empty.";
// ... because it names a file or folder the setup installs itself: the
// text goes on around that name
inline constexpr char kTakenNameMiddle[] = "\" in setup.ini names \"";
inline constexpr char kTakenNameAfter[] =
    "\", which the setup installs itself: the application must have a name of its own.";
// ... because it does not fit the 259 characters a value may have
inline constexpr char kOverlongValueAfter[] = "\" in setup.ini is too long: it may have at most 259 characters.";

// The texts below go around a path or a name, each in double quotes.
inline constexpr char kLanguageLibraryBefore[] = "The language library \"";
inline constexpr char kLanguageLibraryAfter[] =
    "\" could not be loaded or is damaged: it must lie beside setup.exe and hold all of the setup's texts.";
inline constexpr char kNoLanguageLibrary[] = "No language library could be named beside setup.exe.";

inline constexpr char kCopyFailedBefore[] = "Fail to copy the file \"";
inline constexpr char kCopyFailedTo[] = "\" to \"";
inline constexpr char kCopyFailedAfter[] = "\"!";
inline constexpr char kCopyPathTooLongAfter[] =
    "\": its path in the distribution or in the install folder is longer than 259 characters.";
inline constexpr char kPathTooLongBefore[] = "The path \"";
inline constexpr char kPathTooLongAfter[] = "\" is longer than 259 characters.";
inline constexpr char kFailCreateShortcutBefore[] = "Fail to create the shortcut \"";
inline constexpr char kFailCreateShortcutAfter[] = "\"!";

inline constexpr char kOtherInstallationBefore[] = "This uninstaller belongs to the installation in \"";
inline constexpr char kOtherInstallationMiddle[] = "\", but its setup.ini names \"";
inline constexpr char kOtherInstallationAfter[] = "\".";
inline constexpr char kNotInUninstallFolderBefore[] = "This uninstaller runs from \"";
inline constexpr char kNotInUninstallFolderAfter[] =
    "\", which is not the Uninstall folder of an installation: only an installation's own uninstaller removes it.";
inline constexpr char kFileNotRemovedBefore[] = "The file \"";
inline constexpr char kFileNotRemovedAfter[] =
    "\" could not be removed: a program may still use it. Close that program and run the uninstall again; "
    "the uninstall entry and the uninstaller are kept until then.";
inline constexpr char kUninstallerKeptBefore[] = "The product was removed, but the uninstaller's file \"";
inline constexpr char kUninstallerKeptAfter[] =
    "\" could not be removed: a program may still use it. Delete it and its folder once it is free.";
// The uninstaller's moved copy that no script could remove goes at the next
// restart: the text goes around its path.
inline constexpr wchar_t kRemovalLeftCaption[] = L"Uninstall";
inline constexpr char kRemovalLeftBefore[] = "The product was removed. The uninstaller's own copy \"";
inline constexpr char kRemovalLeftAfter[] = "\" could not be deleted now: Windows deletes it when it starts next.";
inline constexpr char kFailRemoveUninstallKey[] =
    "Fail to remove the uninstall registry key! The uninstaller is kept so that the uninstall can be run again.";

// A file the install needs is missing from the distribution: the text goes
// around the distribution's folder and the file's place in it.
inline constexpr char kMissingFileBefore[] = "The distribution in \"";
inline constexpr char kMissingFileBetween[] = "\" is incomplete: the file \"";
inline constexpr char kMissingFileAfter[] = "\" is missing.";

// The last sentence of a warning after a failure the run rolled back.
inline constexpr char kNothingChanged[] = " Nothing was changed.";
inline constexpr char kRollbackIncomplete[] =
    " Not every change could be undone: the log names what is left, and the next run of the setup finishes it.";

// A setup.ini that is there but cannot be read.
inline constexpr char kUnreadableIniBefore[] = "The configuration file \"";
inline constexpr char kUnreadableIniAfter[] = "\" cannot be read (another program may hold it).";

// An earlier run that was killed part way left a journal that could not be dealt with.
inline constexpr char kInterruptedRunBefore[] =
    "An earlier run of the setup ended part way, and what it left could not be undone (journal \"";
inline constexpr char kInterruptedRunAfter[] = "\").";
// The journal of an earlier run holds what the setup does not understand, or
// names a place that is not the installation's own.
inline constexpr char kJournalRefusedBefore[] = "The journal \"";
inline constexpr char kJournalRefusedAfter[] =
    "\" of an earlier run holds a line this setup does not understand or one that names a place outside the "
    "installation, so it was kept and nothing of it was done; the log names the line. Keep the files whose names "
    "end in \".~qvold\": they are what that run replaced or removed. To undo that run by hand, rename each of them "
    "back to its name without \".~qvold\" (over the file of that name) and delete the files ending in "
    "\".~qvnew\"; then delete the journal and run the setup again.";
// The last sentence of a warning after a commit that could not be made durable.
inline constexpr char kCommitUncertain[] =
    " Every change is in place, but it could not be made final: the next run of the setup finishes or undoes it.";
inline constexpr char kJournalFailedBefore[] = "Fail to write the journal \"";
inline constexpr char kJournalFailedAfter[] = "\"!";

// A file of the earlier installation that the new one no longer carries.
inline constexpr char kDropFailedBefore[] = "Fail to remove the file \"";
inline constexpr char kDropFailedAfter[] = "\" of the earlier installation!";

// A registry value of the uninstall entry: the text goes around its name.
inline constexpr char kFailWriteValueBefore[] = "Fail to write the ";
inline constexpr char kFailWriteValueAfter[] = " registry key!";
inline constexpr char kFailRemoveRunValue[] = "Fail to remove the Run registry key!";
