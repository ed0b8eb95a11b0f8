#!/usr/bin/env python3
"""A spread sample of the fault sweep (fault_sweep.py) for every test run: for
a fresh install, an upgrade and an uninstall from the plain sample (on
Windows 7 and on Windows 10), and for
the upgrade from read-only, hidden and system files, the first and the last
operation and the first of each kind, each made to fail (the machine is then
as before) and each ended abruptly (the next run then succeeds and the
machine is as after a whole run). `make faults` runs every operation and
every starting state."""

import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fault_sweep  # noqa: E402


# (states, courses): the plain sample's silent courses, on Windows 7 and on
# Windows 10 (in one sweep, whose prefixes serve both), and the upgrade from
# read-only, hidden and system files, which meets them both in the
# distribution and in the installation.
SAMPLES = ((("plain",), ("fresh install", "upgrade", "uninstall", "fresh install (Windows 10)",
                         "upgrade (Windows 10)", "uninstall (Windows 10)")),
           (("read-only files",), ("upgrade",)))


class FaultSweepSampleTest(unittest.TestCase):
    def test_failures_roll_back_and_abrupt_ends_converge(self):
        for states, courses in SAMPLES:
            with self.subTest(states=states):
                table = io.StringIO()
                rows = fault_sweep.sweep(whole=False, workers=int(os.environ.get("FAULT_SWEEP_WORKERS", "2")),
                                         out=table, course_names=courses, state_names=states)
                print(table.getvalue())
                self.assertTrue(rows)
                findings = [f"{course} {number} {operation}: {problems}"
                            for course, number, operation, _outcome, problems in rows if problems]
                self.assertEqual([], findings)


if __name__ == "__main__":
    unittest.main()
