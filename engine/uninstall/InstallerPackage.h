#pragma once
#include "core/RunState.h"

// The product installed through its Windows Installer package: the package
// records its product code under HKLM (the key ComposePackageRecordKey
// names) while it is installed, and its own removal deletes the record
// before it runs this uninstaller. An uninstall started any other way (the
// product's own entry, its QuietUninstallString) that removed the product
// removes the package's registration too, so that the Installer no longer
// counts a product that is gone and installs it again when asked: it runs
// the system's msiexec /x with the recorded code, without any window, and
// waits for its end. Without a record it does nothing; a record that is not
// one product code is left alone, with a log line. What msiexec ends with
// is logged; the product's removal stands whatever it is.
void RemoveInstallerPackageRegistration(const CRunState& run);
