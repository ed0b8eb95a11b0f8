#!/usr/bin/env python3
"""The sample of the fault sweep (fault_sweep.py) for every test run, over a
fresh install, an upgrade and an uninstall from the plain sample on Windows 7
and on Windows 10, and the upgrade from read-only, hidden and system files
(which meets them both in the distribution and in the installation), all in
one sweep whose prefixes serve every course. Every kind of operation these
courses have is made to fail once (the machine is then as before) and ended
abruptly once (the next run then succeeds and the machine is as after a
whole run), spread over the courses, and every course meets at least one
failure and one abrupt end (fault_sweep.sample_plan). `make faults` runs
every operation and every starting state."""

import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fault_sweep  # noqa: E402

# The courses of the sample, as "state: course".
COURSES = ("plain: fresh install", "plain: upgrade", "plain: uninstall",
           "plain: fresh install (Windows 10)", "plain: upgrade (Windows 10)", "plain: uninstall (Windows 10)",
           "read-only files: upgrade")


class FaultSweepSampleTest(unittest.TestCase):
    def test_failures_roll_back_and_abrupt_ends_converge(self):
        table = io.StringIO()
        rows = fault_sweep.sweep(whole=False, workers=int(os.environ.get("FAULT_SWEEP_WORKERS", "2")),
                                 out=table, state_names=("plain", "read-only files"), labels=COURSES)
        print(table.getvalue())
        swept = {course for course, number, _operation, _outcome, _problems in rows if number}
        self.assertEqual(set(COURSES), swept)
        findings = [f"{course} {number} {operation}: {problems}"
                    for course, number, operation, _outcome, problems in rows if problems]
        self.assertEqual([], findings)


if __name__ == "__main__":
    unittest.main()
