#!/usr/bin/env python3
"""The fault sweep's sample for every test run (fault_sweep.sample_plan) is
chosen from the courses' operations alone: every kind of operation meets a
failure and an abrupt end somewhere, as does the last operation of each
deed (where it commits), every course meets both, and no course meets a
kind again while another course that has it was left without a run."""

import os
import sys
import unittest

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tests", "wine"))

import fault_sweep  # noqa: E402

INSTALL = ["write value HKLM\\Compat", "make folder C:\\P", "copy file a -> C:\\P\\a", "copy file b -> C:\\P\\b",
           "save link C:\\Desk\\Q.lnk", "start program C:\\P\\svc.exe -i", "write value HKLM\\Entry"]
UPGRADE = ["write value HKLM\\Compat", "move file C:\\P\\a -> C:\\P\\a.old", "copy file a -> C:\\P\\a",
           "delete file C:\\P\\gone.bmp", "delete value HKLM\\Entry\\Old", "write value HKLM\\Entry"]
UNINSTALL = ["delete value HKLM\\Run\\Q", "delete file C:\\P\\a", "remove folder C:\\P\\Images",
             "delete key HKLM\\Entry", "start program C:\\P\\svc.exe -u", "create key HKLM\\Left"]

# (name, {label: (operations, deed)}): the sweep's shapes of course sets.
CASES = (
    ("one course", {"plain: upgrade": (UPGRADE, "upgrade")}),
    ("the three deeds", {"plain: fresh install": (INSTALL, "fresh install"), "plain: upgrade": (UPGRADE, "upgrade"),
                         "plain: uninstall": (UNINSTALL, "uninstall")}),
    ("the test's courses", {"plain: fresh install": (INSTALL, "fresh install"),
                            "plain: upgrade": (UPGRADE, "upgrade"), "plain: uninstall": (UNINSTALL, "uninstall"),
                            "plain: fresh install (Windows 10)": (INSTALL, "fresh install"),
                            "plain: upgrade (Windows 10)": (UPGRADE, "upgrade"),
                            "plain: uninstall (Windows 10)": (UNINSTALL, "uninstall"),
                            "read-only files: upgrade": (UPGRADE[:3] + UPGRADE[5:], "upgrade")}),
    ("a course with no operation of its own kind", {"a: upgrade": (UPGRADE, "upgrade"),
                                                    "b: upgrade": (UPGRADE[:2], "upgrade")}),
)


class SamplePlanTest(unittest.TestCase):
    def test_every_kind_and_course_meets_a_failure_and_an_end(self):
        for name, courses in CASES:
            with self.subTest(case=name):
                operations = {label: ops for label, (ops, _deed) in courses.items()}
                deeds = {label: deed for label, (_ops, deed) in courses.items()}
                plan = fault_sweep.sample_plan(operations, deeds)
                self.assertEqual(list(courses), list(plan))
                met = {"failure": set(), "kill": set()}
                for label, runs in plan.items():
                    self.assertEqual(sorted(set(runs)), runs, label)
                    for number, run in runs:
                        self.assertTrue(1 <= number <= len(operations[label]), (label, number))
                        met[run].add(fault_sweep.operation_kind(operations[label][number - 1]))
                        if number == len(operations[label]):
                            met[run].add("the end of " + deeds[label])
                    self.assertIn("failure", {run for _number, run in runs}, label)
                    self.assertIn("kill", {run for _number, run in runs}, label)
                kinds = {fault_sweep.operation_kind(op) for ops in operations.values() for op in ops}
                kinds |= {"the end of " + deed for deed in deeds.values()}
                self.assertEqual(kinds, met["failure"])
                self.assertEqual(kinds, met["kill"])

    def test_neighbours_are_not_run_again(self):
        """Courses that share their kinds share the runs: the test's seven
        courses run fewer than the first of each kind and the last of every
        course would, and each kind is failed at one place only."""
        _name, courses = CASES[2]
        operations = {label: ops for label, (ops, _deed) in courses.items()}
        plan = fault_sweep.sample_plan(operations, {label: deed for label, (_ops, deed) in courses.items()})
        every_course = sum(len(fault_sweep.sample_numbers(ops)) * 2 for ops in operations.values())
        self.assertLess(sum(len(runs) for runs in plan.values()), every_course / 2)
        failed = {}
        for label, runs in plan.items():
            for number, run in runs:
                if run == "failure" and number != len(operations[label]):
                    kind = fault_sweep.operation_kind(operations[label][number - 1])
                    failed.setdefault(kind, []).append(label)
        self.assertEqual({kind: 1 for kind in failed}, {kind: len(labels) for kind, labels in failed.items()})

    def test_courses_take_turns(self):
        """With two courses of the same operations, each kind's failure and
        end go to different courses, and the runs are shared out evenly."""
        plan = fault_sweep.sample_plan({"a: upgrade": UPGRADE, "b: upgrade": UPGRADE},
                                       {"a: upgrade": "upgrade", "b: upgrade": "upgrade"})
        self.assertLessEqual(abs(len(plan["a: upgrade"]) - len(plan["b: upgrade"])), 1)
        for number in range(1, len(UPGRADE)):
            runs = [(label, run) for label, listed in plan.items() for planned, run in listed if planned == number]
            self.assertEqual(2, len(runs), number)
            self.assertEqual(2, len({label for label, _run in runs}), number)


if __name__ == "__main__":
    unittest.main()
