#pragma once

// The fixed English texts of the warning boxes. They are shown before or
// without the language library (a silent install loads none), so they do not
// come from its string table.

constexpr wchar_t kFailCaption[] = L"Fail";

constexpr wchar_t kFailInstallService[] = L"Fail to install the service!";
constexpr wchar_t kFailStopService[] = L"Fail to stop the service!";
constexpr wchar_t kFailWriteRunKey[] = L"Fail to write the Run registry key!";

constexpr wchar_t kFailCreateUninstallKey[] = L"Fail to create the uninstall registry key!";
constexpr wchar_t kFailSingleInstanceLock[] =
    L"The setup could not take the lock that keeps a second copy of it from running, so it did nothing.";
constexpr wchar_t kFailShowWizard[] = L"The setup window could not be shown.";

// What a refused install or uninstall left, the last sentence of its warning.
constexpr wchar_t kNothingInstalled[] = L" Nothing was installed.";
constexpr wchar_t kNothingRemoved[] = L" Nothing was removed.";

// A setup.ini value that is refused: the text goes around the key's name.
constexpr wchar_t kRefusedValueBefore[] = L"The value of \"";
// ... because it cannot name a file or folder
constexpr wchar_t kRefusedNameAfter[] =
    L"\" in setup.ini cannot be used as a file or folder name: it must be one plain name, "
    L"without \\ / : * ? \" < > |, not \".\" or \"..\" and not empty.";
// ... because it names a file or folder the setup installs itself: the
// text goes on around that name
constexpr wchar_t kTakenNameMiddle[] = L"\" in setup.ini names \"";
constexpr wchar_t kTakenNameAfter[] =
    L"\", which the setup installs itself: the application must have a name of its own.";
// ... because it does not fit the 259 characters a value may have
constexpr wchar_t kOverlongValueAfter[] = L"\" in setup.ini is too long: it may have at most 259 characters.";

// The texts below go around a path or a name, each in double quotes.
constexpr wchar_t kLanguageLibraryBefore[] = L"The language library \"";
constexpr wchar_t kLanguageLibraryAfter[] =
    L"\" could not be loaded or is damaged: it must lie beside setup.exe and hold all of the setup's texts.";
constexpr wchar_t kNoLanguageLibrary[] = L"No language library could be named beside setup.exe.";

constexpr wchar_t kCopyFailedBefore[] = L"Fail to copy the file \"";
constexpr wchar_t kCopyFailedTo[] = L"\" to \"";
constexpr wchar_t kCopyFailedAfter[] = L"\"!";
constexpr wchar_t kCopyPathTooLongAfter[] =
    L"\": its path in the distribution or in the install folder is longer than 259 characters.";
constexpr wchar_t kPathTooLongBefore[] = L"The path \"";
constexpr wchar_t kPathTooLongAfter[] = L"\" is longer than 259 characters.";
constexpr wchar_t kFailCreateShortcutBefore[] = L"Fail to create the shortcut \"";
constexpr wchar_t kFailCreateShortcutAfter[] = L"\"!";

constexpr wchar_t kOtherInstallationBefore[] = L"This uninstaller belongs to the installation in \"";
constexpr wchar_t kOtherInstallationMiddle[] = L"\", but its setup.ini names \"";
constexpr wchar_t kOtherInstallationAfter[] = L"\".";
constexpr wchar_t kNotInUninstallFolderBefore[] = L"This uninstaller runs from \"";
constexpr wchar_t kNotInUninstallFolderAfter[] =
    L"\", which is not the Uninstall folder of an installation: only an installation's own uninstaller removes it.";
constexpr wchar_t kFileNotRemovedBefore[] = L"The file \"";
constexpr wchar_t kFileNotRemovedAfter[] =
    L"\" could not be removed: a program may still use it. Close that program and run the uninstall again; "
    L"the uninstall entry and the uninstaller are kept until then.";
constexpr wchar_t kUninstallerKeptBefore[] = L"The product was removed, but the uninstaller's file \"";
constexpr wchar_t kUninstallerKeptAfter[] =
    L"\" could not be removed: a program may still use it. Delete it and its folder once it is free.";
// The uninstaller's moved copy that no script could remove goes at the next
// restart: the text goes around its path.
constexpr wchar_t kRemovalLeftCaption[] = L"Uninstall";
constexpr wchar_t kRemovalLeftBefore[] = L"The product was removed. The uninstaller's own copy \"";
constexpr wchar_t kRemovalLeftAfter[] = L"\" could not be deleted now: Windows deletes it when it starts next.";
constexpr wchar_t kFailRemoveUninstallKey[] =
    L"Fail to remove the uninstall registry key! The uninstaller is kept so that the uninstall can be run again.";

// A file the install needs is missing from the distribution: the text goes
// around the distribution's folder and the file's place in it.
constexpr wchar_t kMissingFileBefore[] = L"The distribution in \"";
constexpr wchar_t kMissingFileBetween[] = L"\" is incomplete: the file \"";
constexpr wchar_t kMissingFileAfter[] = L"\" is missing.";

// The last sentence of a warning after a failure the run rolled back.
constexpr wchar_t kNothingChanged[] = L" Nothing was changed.";
constexpr wchar_t kRollbackIncomplete[] =
    L" Not every change could be undone: the log names what is left, and the next run of the setup finishes it.";

// A setup.ini that is there but cannot be read.
constexpr wchar_t kUnreadableIniBefore[] = L"The configuration file \"";
constexpr wchar_t kUnreadableIniAfter[] = L"\" cannot be read (another program may hold it).";

// An earlier run that was killed part way left a journal that could not be dealt with.
constexpr wchar_t kInterruptedRunBefore[] =
    L"An earlier run of the setup ended part way, and what it left could not be undone (journal \"";
constexpr wchar_t kInterruptedRunAfter[] = L"\").";
// The journal of an earlier run holds what the setup does not understand, or
// names a place that is not the installation's own.
constexpr wchar_t kJournalRefusedBefore[] = L"The journal \"";
constexpr wchar_t kJournalRefusedAfter[] =
    L"\" of an earlier run holds a line this setup does not understand or one that names a place outside the "
    L"installation, so it was kept and nothing of it was done; the log names the line. Keep the files whose names "
    L"end in \".~qvold\": they are what that run replaced or removed. To undo that run by hand, rename each of them "
    L"back to its name without \".~qvold\" (over the file of that name) and delete the files ending in "
    L"\".~qvnew\"; then delete the journal and run the setup again.";
// The last sentence of a warning after a commit that could not be made durable.
constexpr wchar_t kCommitUncertain[] =
    L" Every change is in place, but it could not be made final: the next run of the setup finishes or undoes it.";
constexpr wchar_t kJournalFailedBefore[] = L"Fail to write the journal \"";
constexpr wchar_t kJournalFailedAfter[] = L"\"!";

// A file of the earlier installation that the new one no longer carries.
constexpr wchar_t kDropFailedBefore[] = L"Fail to remove the file \"";
constexpr wchar_t kDropFailedAfter[] = L"\" of the earlier installation!";

// A registry value of the uninstall entry: the text goes around its name.
constexpr wchar_t kFailWriteValueBefore[] = L"Fail to write the ";
constexpr wchar_t kFailWriteValueAfter[] = L" registry key!";
constexpr wchar_t kFailRemoveRunValue[] = L"Fail to remove the Run registry key!";
