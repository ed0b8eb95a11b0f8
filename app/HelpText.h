#pragma once

// The box that "setup.exe /?" shows: the command words, where the log goes
// and the exit codes. English, like the warnings: it is shown before and
// without a language library. ASCII, in single bytes, widened for the box.
inline constexpr wchar_t kHelpCaption[] = L"Setup";
inline constexpr char kHelpText[] =
    "setup.exe\tthe install wizard\n"
    "setup.exe s\tinstall without any window\n"
    "setup.exe delpkg\tthe uninstall wizard\n"
    "setup.exe SilentDel\tuninstall without any window\n"
    "log=PATH\tappend the run's log to the file PATH\n"
    "/?\tthis help\n"
    "\n"
    "Run delpkg and SilentDel from the installation's Uninstall folder (the uninstall "
    "entry's UninstallString and QuietUninstallString). A word may start with / or -; "
    "case does not matter.\n"
    "\n"
    "Log: without log=PATH every run writes a new file in the user's temporary folder, "
    "named \"{AppName} setup yyyy-mm-dd hh-mm-ss.log\".\n"
    "\n"
    "Exit codes:\n"
    "0\tdone\n"
    "1602\tthe wizard was closed before the work started\n"
    "1603\ta failure was met (the log says which)\n"
    "1618\tanother copy of the setup is running";
