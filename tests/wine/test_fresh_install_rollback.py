#!/usr/bin/env python3
"""A fresh install that fails leaves nothing, on Windows 7. A table of
failure points: the uninstaller (the first file), a picture in the middle,
the service setup program (the last file), a link (a folder where each must
go), the service install (a program that cannot start) and the uninstall
entry (the test build of setup.exe failing that operation). After each: 1603,
a warning naming what failed and that nothing was changed, and the machine
as before: only what was there already, nothing but the run's log where
nothing was."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installation as inst  # noqa: E402
import rollback  # noqa: E402
import uninstallation as un  # noqa: E402
from rollback import (APP_LINK_WARNING, DIST2, ENTRY_WARNING, FAILING_FILES, FAULTS2,  # noqa: E402
                      SERVICE_WARNING, broken_service_distribution, copy_warning)


class FreshInstallRollbackTest(rollback.RollbackTestCase):
    def test_2_failed_fresh_install_leaves_nothing(self):
        session = self.session
        for name, target, source in FAILING_FILES:
            with self.subTest(name):
                self.clean_machine()
                # A folder where the file must go.
                os.makedirs(session.host_path(inst.INSTALL_DIR + "\\" + target))
                self.assert_rolled_back(DIST2, copy_warning(DIST2, source, target))

        with self.subTest("a link"):
            self.clean_machine()
            os.makedirs(session.host_path(inst.desktop_link(session)))
            self.assert_rolled_back(DIST2, APP_LINK_WARNING)

        with self.subTest("the service install"):
            self.clean_machine()
            broken = broken_service_distribution(session)
            self.assert_rolled_back(broken, SERVICE_WARNING)
            # Nothing but the run's log is left.
            self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR)))

        with self.subTest("the entry"):
            number = self.entry_operation(self.clean_machine)
            session.env["SETUP_FAULT_AT"] = str(number)
            self.assert_rolled_back(FAULTS2, ENTRY_WARNING)
            self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR)))
            self.assertEqual(["-i v2", "-k v2", "-u v2"], un.service_calls(session))


if __name__ == "__main__":
    unittest.main()
