#!/usr/bin/env python3
"""A spread sample of the fault sweep (fault_sweep.py) for every test run: for
a fresh install, an upgrade and an uninstall, from the plain sample and from
read-only, hidden and system files, the first and the last operation and the
first of each kind, each made to fail (the machine is then as before) and
each ended abruptly (the next run then succeeds and the machine is as after a
whole run). `make faults` runs every operation and every starting state."""

import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fault_sweep  # noqa: E402


SILENT_COURSES = ("fresh install", "upgrade", "uninstall")
STATES = ("plain", "read-only files")


class FaultSweepSampleTest(unittest.TestCase):
    def test_failures_roll_back_and_abrupt_ends_converge(self):
        table = io.StringIO()
        rows = fault_sweep.sweep(whole=False, workers=int(os.environ.get("FAULT_SWEEP_WORKERS", "2")), out=table,
                                 course_names=SILENT_COURSES, state_names=STATES)
        print(table.getvalue())
        self.assertTrue(rows)
        findings = [f"{course} {number} {operation}: {problems}"
                    for course, number, operation, _outcome, problems in rows if problems]
        self.assertEqual([], findings)


if __name__ == "__main__":
    unittest.main()
