#!/usr/bin/env python3
"""A killed upgrade converges, on Windows 7: the test build of setup.exe ends
itself abruptly (as on a power loss) at a few points of an upgrade from v1 to
v2, in the copies, while files are moved into place and in the uninstall
entry; the next run of the same command finds the journal, finishes the
killed run and installs v2, and the machine is then exactly as after a whole
run."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import rollback  # noqa: E402
from rollback import DIST1, FAULTS2  # noqa: E402


class KilledUpgradeTest(rollback.RollbackTestCase):
    def test_1_a_killed_upgrade_is_finished_by_the_next_run(self):
        session = self.session
        self.install(DIST1)
        code, log = inst.logged_run(session, f'"{FAULTS2}setup.exe" s')
        self.assertEqual(0, code)
        whole = machine.snapshot(session)
        copies = inst.operation_numbers(log, r"^copy file ")
        moves = inst.operation_numbers(log, r"^move file .*\.~qvnew -> ")
        entry = inst.operation_numbers(log, r"^write value .*\\Uninstall\\ZTA470 value ")
        self.assertGreater(len(copies), 100)
        # In the copies, while files are moved into place, and in the entry.
        for number in (copies[0], copies[len(copies) // 2], moves[len(moves) // 2], entry[-1]):
            with self.subTest(operation=number):
                self.install(DIST1)
                session.env["SETUP_FAULT_AT"] = str(number)
                session.env["SETUP_FAULT"] = "kill"
                self.assertEqual(inst.KILLED_EXIT_CODE,
                                 harness.run_for_exit_code(session, f'"{FAULTS2}setup.exe" s'))
                self.assertTrue(os.path.exists(session.host_path(inst.INSTALL_DIR + ".setup-journal")))
                del session.env["SETUP_FAULT_AT"]
                code, log = inst.logged_run(session, f'"{FAULTS2}setup.exe" s')
                self.assertEqual(0, code)
                self.assertTrue(any(line.startswith("Journal of an interrupted run found") for line in log))
                self.assertEqual([], machine.differences(whole, machine.snapshot(session)))


if __name__ == "__main__":
    unittest.main()
