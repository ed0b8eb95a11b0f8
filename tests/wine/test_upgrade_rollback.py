#!/usr/bin/env python3
"""An upgrade that fails changes nothing, on Windows 7. A table of failure
points of an upgrade from v1 to v2: the uninstaller (the first file), a
picture in the middle, the service setup program (the last file), a link,
the service install and the uninstall entry. Each fails the way it fails on a
real machine (a file held open by another program, a service setup program
that cannot start) or, for the entry, by the test build of setup.exe failing
that operation. After each: 1603, a warning naming what failed and that
nothing was changed, and the machine as before (every file's bytes, the
entry, the Run value, the links' targets, the service installed again by
v1's own program)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installation as inst  # noqa: E402
import machine  # noqa: E402
import rollback  # noqa: E402
import uninstallation as un  # noqa: E402
from rollback import (APP_LINK_WARNING, DIST2, ENTRY_WARNING, FAILING_FILES, FAULTS2,  # noqa: E402
                      SERVICE_WARNING, broken_service_distribution, copy_warning)


class UpgradeRollbackTest(rollback.RollbackTestCase):
    def test_1_failed_upgrade_leaves_v1_whole(self):
        session = self.session
        # Each failed upgrade leaves v1 as it was, which each case checks:
        # the next case starts from there.
        self.install_v1()
        self.assertEqual("installed v1", machine.service_state(session))
        for name, target, source in FAILING_FILES:
            with self.subTest(name):
                self.assert_rolled_back(DIST2, copy_warning(DIST2, source, target),
                                        hold=inst.INSTALL_DIR + "\\" + target)
                # The service was taken down and installed again by v1's own program.
                self.assertEqual(["-i v1", "-k v1", "-u v1", "-i v1"], un.service_calls(session)[-4:])

        with self.subTest("a link"):
            self.assert_rolled_back(DIST2, APP_LINK_WARNING, hold=inst.desktop_link(session))

        with self.subTest("the service install"):
            broken = broken_service_distribution(session)
            self.assert_rolled_back(broken, SERVICE_WARNING)
            self.assertEqual(["-k v1", "-u v1", "-i v1"], un.service_calls(session)[-3:])

        with self.subTest("the entry"):
            number = self.entry_operation(self.install_v1)
            session.env["SETUP_FAULT_AT"] = str(number)
            self.assert_rolled_back(FAULTS2, ENTRY_WARNING)
            # The test build's own service program ran -i and was taken down again.
            self.assertEqual(["-i v2", "-k v2", "-u v2", "-i v1"], un.service_calls(session)[-4:])


if __name__ == "__main__":
    unittest.main()
