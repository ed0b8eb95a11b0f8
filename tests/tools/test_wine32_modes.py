#!/usr/bin/env python3
"""How 32-bit programs run under Wine here (tools/wine32.py): natively where
the kernel allows it, through the emulator where it refuses them, and either
way when WINE32_MODE forces it.

The rules are checked without Wine. The emulated path is then run for real:
a 32-bit program that starts another 32-bit program, in a WoW64 prefix, with
the emulator replaced by a wrapper that notes every process it starts. Both
processes must go through it (Wine starts each 32-bit process by exec'ing the
tree's loader script, which must find the emulator in the environment every
Wine process inherits), and the exit code must come back whole. On a machine
whose kernel runs 32-bit code natively this is the only place the emulated
path is tried; on one that refuses it, the only place the wrapper proves that
no 32-bit process starts natively by chance."""

import os
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
X86_BUILD = os.environ.get("SETUP_X86_BUILD_DIR") or os.path.join(SOURCE, "build", "x86")

import wine32  # noqa: E402
import winerun  # noqa: E402


def with_mode(mode):
    return mock.patch.dict(os.environ, {wine32.MODE_VARIABLE: mode})


class ModeRulesTest(unittest.TestCase):
    def test_the_mode_decides_the_environment(self):
        native_kernel = wine32.kernel_runs_32bit()
        # (mode, whether the processes go through the emulator)
        cases = [("emulated", True), ("auto", not native_kernel)]
        if native_kernel:
            cases.append(("native", False))
        for mode, emulated in cases:
            with self.subTest(mode=mode), with_mode(mode):
                env = wine32.environment("/tree", {"PATH": "/usr/bin", wine32.EMULATOR_VARIABLE: "stale"})
                self.assertEqual(emulated, wine32.needs_emulator())
                self.assertEqual(wine32.EMULATOR if emulated else None, env.get(wine32.EMULATOR_VARIABLE))
                self.assertTrue(env["PATH"].startswith("/tree/bin" + os.pathsep))

    def test_native_is_refused_where_the_kernel_refuses_32_bit_code(self):
        if wine32.kernel_runs_32bit():
            self.skipTest("this kernel runs 32-bit code natively")
        with with_mode("native"):
            self.assertIn("forbids emulating", wine32.why_unavailable())
            self.assertIn("cannot run here", wine32.how_it_runs())

    def test_an_unknown_mode_stops_with_the_choices(self):
        with with_mode("fast"), self.assertRaises(SystemExit) as stop:
            wine32.needs_emulator()
        self.assertIn("auto, native, emulated", str(stop.exception))


class EmulatedPathTest(unittest.TestCase):
    def test_every_32_bit_process_starts_through_the_emulator(self):
        with with_mode("emulated"):
            reason = wine32.why_unavailable()
            if reason:
                self.fail(f"the emulated path is not installed: {reason}")
            self.assertIn("run emulated, by qemu-i386", wine32.how_it_runs())
            with tempfile.TemporaryDirectory() as folder, \
                    winerun.WineSession(arch="x86") as session:
                notes = os.path.join(folder, "started")
                wrapper = os.path.join(folder, "emulator")
                with open(wrapper, "w") as script:
                    script.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{notes}"\nexec "{wine32.EMULATOR}" "$@"\n')
                os.chmod(wrapper, 0o755)
                session.env[wine32.EMULATOR_VARIABLE] = wrapper
                runwait = winerun.WineSession.windows_path(os.path.join(X86_BUILD, "testkit", "runwait.exe"))
                # The 32-bit runwait starts the 32-bit cmd.exe of syswow64.
                result = session.run([runwait, r"C:\windows\system32\cmd.exe /c exit 1618"], timeout=300)
                self.assertIn("exit=1618", result.stdout)
                with open(notes) as started:
                    lines = started.read().splitlines()
                self.assertTrue(any("runwait.exe" in line for line in lines), lines)
                self.assertTrue(any("cmd.exe" in line for line in lines), lines)


if __name__ == "__main__":
    unittest.main()
