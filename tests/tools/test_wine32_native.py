#!/usr/bin/env python3
"""The native path of 32-bit programs (tools/wine32.py), run for real where
the kernel runs 32-bit code: a 32-bit program that opens a window as the
first process of a fresh x86 session, with nothing of the 64-bit half
started before it. It must start the prefix's desktop itself and show its
window; this is what every x86 wizard test and `make demo` rely on where
the kernel runs 32-bit code natively.

Where the kernel refuses 32-bit code, the test cannot run: it ends with 77,
which ctest reports as skipped and `make test` names in its last lines."""

import os
import subprocess
import sys
import time
import unittest
from unittest import mock

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

import wine32  # noqa: E402
import winerun  # noqa: E402

NOT_RUN = 77
WINDOW_TIMEOUT = 60


def visible_windows(display, name):
    probe = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
    return probe.stdout.split()


class NativeFirstWindowTest(unittest.TestCase):
    def test_a_32_bit_program_first_in_a_session_shows_its_window(self):
        with mock.patch.dict(os.environ, {wine32.MODE_VARIABLE: "native"}):
            reason = wine32.why_unavailable()
            if reason:
                self.fail(f"the native path is not installed: {reason}")
            # A session without a display of its own starts nothing; the
            # display is then given to the 32-bit program alone.
            session = winerun.WineSession(arch="x86")
        display = winerun.Xvfb()
        try:
            session.env["DISPLAY"] = display.name
            self.assertNotIn(wine32.EMULATOR_VARIABLE, session.env)
            notepad = session.start([r"C:\windows\syswow64\notepad.exe"])
            deadline = time.time() + WINDOW_TIMEOUT
            while not visible_windows(display.name, "Notepad") and time.time() < deadline:
                self.assertIsNone(notepad.poll(), "the 32-bit program ended without a window")
                time.sleep(0.5)
            self.assertTrue(visible_windows(display.name, "Notepad"),
                            f"no window of the 32-bit program within {WINDOW_TIMEOUT} s")
        finally:
            session.close()
            display.close()


if __name__ == "__main__":
    if not wine32.kernel_runs_32bit():
        print("not run: this kernel refuses 32-bit code, so the native path cannot be tried here")
        sys.exit(NOT_RUN)
    unittest.main()
