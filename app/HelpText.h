#pragma once

// The box that "setup.exe /?" shows: the command words, where the log goes
// and the exit codes. English, like the warnings: it is shown before and
// without a language library.
constexpr wchar_t kHelpCaption[] = L"Setup";
constexpr wchar_t kHelpText[] =
    L"setup.exe\tthe install wizard\n"
    L"setup.exe s\tinstall without any window\n"
    L"setup.exe delpkg\tthe uninstall wizard\n"
    L"setup.exe SilentDel\tuninstall without any window\n"
    L"log=PATH\tappend the run's log to the file PATH\n"
    L"/?\tthis help\n"
    L"\n"
    L"Run delpkg and SilentDel from the installation's Uninstall folder (the uninstall "
    L"entry's UninstallString and QuietUninstallString). A word may start with / or -; "
    L"case does not matter.\n"
    L"\n"
    L"Log: without log=PATH every run writes a new file in the user's temporary folder, "
    L"named \"{AppName} setup yyyy-mm-dd hh-mm-ss.log\".\n"
    L"\n"
    L"Exit codes:\n"
    L"0\tdone\n"
    L"1602\tthe wizard was closed before the work started\n"
    L"1603\ta failure was met (the log says which)\n"
    L"1618\tanother copy of the setup is running";
