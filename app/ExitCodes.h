#pragma once

// Exit codes of setup.exe, the ones deployment tools already know from the
// platform's own installer.
constexpr int kExitSuccess = 0;             // the work was done
constexpr int kExitUserCancelled = 1602;    // the user closed the wizard before the work
constexpr int kExitInstallFailure = 1603;   // a failure was met
constexpr int kExitAlreadyRunning = 1618;   // another copy of the setup is running

// What an exit code means, for the run's log.
inline const wchar_t* ExitCodeMeaning(int exitCode)
{
    switch (exitCode) {
    case kExitSuccess:
        return L"done";
    case kExitUserCancelled:
        return L"the wizard was closed before the work started";
    case kExitInstallFailure:
        return L"a failure was met";
    case kExitAlreadyRunning:
        return L"another copy of the setup is running";
    default:
        return L"";
    }
}
