#!/usr/bin/env python3
"""setup.ini is read once per run: Wine's file trace of a silent install and
of a wizard install shows the distribution's setup.ini opened once to be read,
besides the opens that copy it into the installation."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wizard  # noqa: E402

DIST = "C:\\dist\\"


def ini_opens(trace):
    """(opens, copies) of the distribution's setup.ini in a file trace: every
    file open of it, and the copies among them (each opens it once)."""
    opened = re.compile(r'trace:file:CreateFileW L"C:\\\\dist\\\\setup\.ini"', re.IGNORECASE)
    copied = re.compile(r'trace:file:CopyFileExW L"C:\\\\dist\\\\setup\.ini"', re.IGNORECASE)
    return (sum(1 for line in trace if opened.search(line)), sum(1 for line in trace if copied.search(line)))


class SetupIniReadsTest(harness.SessionTestCase):
    session_options = dict(display=True)

    def traced(self, argv, drive=None):
        """Runs setup.exe to its end with Wine's file trace on; drive, when
        given, is called while it runs. Returns the trace's lines."""
        harness.copy_distribution(self.session)
        env = dict(self.session.env, WINEDEBUG="trace+file")
        with tempfile.TemporaryFile(mode="w+", errors="replace") as trace:
            process = subprocess.Popen(["wine"] + argv, env=env, stdout=subprocess.DEVNULL, stderr=trace)
            try:
                if drive is not None:
                    drive()
                process.wait(timeout=300)
            finally:
                if process.poll() is None:
                    process.kill()
            trace.seek(0)
            return trace.read().splitlines()

    def test_silent_install_reads_setup_ini_once(self):
        opens, copies = ini_opens(self.traced([DIST + "setup.exe", "s"]))
        self.assertEqual(2, copies)
        self.assertEqual(1, opens - copies)

    def test_wizard_install_reads_setup_ini_once(self):
        def click_through():
            ready = wizard.snapshot(self.session)
            self.assertIsNotNone(ready, "no wizard window")
            _samples, finished = wizard.run_work(self.session, ready)
            wizard.click_control(self.session, finished, wizard.FINISH)

        opens, copies = ini_opens(self.traced([DIST + "setup.exe"], click_through))
        self.assertEqual(2, copies)
        self.assertEqual(1, opens - copies)


if __name__ == "__main__":
    unittest.main()
