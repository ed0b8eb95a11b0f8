#!/usr/bin/env python3
"""The setup.exe that ships cannot be made to fail on purpose: it holds none of
the environment variable names by which the test build reads its fault plan,
while the test build, built from the same sources, holds them."""

import os
import unittest

BUILD_ROOT = os.path.dirname(os.environ.get("SETUP_BUILD_DIR", "build/x64"))
PLAN_NAMES = ("SETUP_FAULT_AT", "SETUP_FAULT")


def holds(path, name):
    with open(path, "rb") as program:
        data = program.read()
    return name.encode("utf-16-le") in data or name.encode("ascii") in data


class ShippedProgramTest(unittest.TestCase):
    def test_only_the_test_build_reads_a_fault_plan(self):
        for arch in ("x86", "x64"):
            shipped = [os.path.join(BUILD_ROOT, arch, "setup.exe"), os.path.join(BUILD_ROOT, arch, "dist", "setup.exe")]
            test_build = os.path.join(BUILD_ROOT, arch, "faults", "setup.exe")
            for name in PLAN_NAMES:
                with self.subTest(arch=arch, name=name):
                    self.assertTrue(holds(test_build, name), f"{test_build} does not read {name}")
                    for path in shipped:
                        self.assertFalse(holds(path, name), f"{path} holds {name}")


if __name__ == "__main__":
    unittest.main()
