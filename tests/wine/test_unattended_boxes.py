#!/usr/bin/env python3
"""Boxes where nobody can see them: started in a window station that is not
visible, as by a service or a deployment tool running as SYSTEM, setup.exe
shows no box, logs the text and goes on as after the box, so a silent run
ends by itself. And the help box of "/?", which installs nothing."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (product_traces, record_standins, service_calls,  # noqa: E402
                            wait_for_script_end)

HELP_WORDS = ["setup.exe s\t", "setup.exe delpkg\t", "setup.exe SilentDel\t", "log=PATH\t", "/?\t",
              "temporary folder", "0\tdone", "1602\t", "1603\t", "1618\t"]


class HiddenWindowStationTest(unittest.TestCase):
    def test_silent_runs_end_by_themselves_with_the_warning_in_the_log(self):
        with harness.WineSession() as session:
            record_standins(session)

            with self.subTest("silent install meeting a warning"):
                dist = harness.copy_distribution(session, omit=["Application/mingwm10.dll"])
                code, log = installation.logged_run(session, f'"{dist}setup.exe" s', timeout=120,
                                                    hidden_station=True)
                self.assertEqual(1603, code)
                self.assertIn("visible window station: no", log[2])
                self.assertIn('Not shown, the window station is not visible: box "Fail": The distribution in '
                              r'"C:\dist\" is incomplete: the file "Application\mingwm10.dll" is missing. '
                              "Nothing was installed.", log)
                self.assertEqual("Run ended with exit code 1603: a failure was met", log[-1])
                self.assertEqual([], product_traces(session))

            with self.subTest("a warning after the work goes on as after the box"):
                dist = harness.copy_distribution(session)
                with open(session.host_path(dist + r"Application\NorSrvSetup.exe"), "wb") as broken:
                    broken.write(b"this is no program\r\n" * 64)
                code, log = installation.logged_run(session, f'"{dist}setup.exe" s', timeout=120,
                                                    hidden_station=True)
                self.assertEqual(1603, code)
                self.assertIn('Not shown, the window station is not visible: box "Fail": Fail to install the service! '
                              "Nothing was changed.", log)
                # As after the box: the run ends by itself, rolled back whole.
                self.assertEqual([], product_traces(session))

            with self.subTest("a whole install and uninstall"):
                dist = harness.copy_distribution(session)
                code, _log = installation.logged_run(session, f'"{dist}setup.exe" s', hidden_station=True)
                self.assertEqual(0, code)
                command = installation.uninstall_entry(session)["QuietUninstallString"]
                code, _log = installation.logged_run(session, command, hidden_station=True)
                self.assertEqual(0, code)
                # The broken service setup program before it never started.
                self.assertEqual(["-i", "-k", "-u"], service_calls(session))
                self.assertTrue(wait_for_script_end(session, timeout=60))
                self.assertEqual([], product_traces(session))

            with self.subTest("help"):
                code, log = installation.logged_run(session, f'"{dist}setup.exe" /?', hidden_station=True)
                self.assertEqual(0, code)
                shown = [line for line in log if line.startswith("Not shown, the window station is not visible: "
                                                                 'box "Setup": ')]
                self.assertEqual(1, len(shown), log)
                for word in HELP_WORDS:
                    self.assertIn(word, shown[0].replace("\n", " "))


class HelpBoxTest(unittest.TestCase):
    def test_help_lists_the_words_and_installs_nothing(self):
        with harness.WineSession(display=True) as session:
            record_standins(session)
            dist = harness.copy_distribution(session)
            for word in ("/?", "-?", "/help"):
                with self.subTest(word=word):
                    with installation.FailBoxWatch(session, caption="Setup") as watch:
                        code = harness.run_for_exit_code(session, f'"{dist}setup.exe" {word} s')
                    self.assertEqual(0, code)
                    boxes = watch.boxes()
                    self.assertEqual(1, len(boxes), boxes)
                    self.assertEqual(("none", "information", "OK"),
                                     (boxes[0]["owner"], boxes[0]["icon"], boxes[0]["buttons"]))
                    for text in HELP_WORDS:
                        self.assertIn(text, boxes[0]["text"])
            self.assertEqual([], product_traces(session))
            self.assertEqual([], installation.standin_lines(session))


if __name__ == "__main__":
    unittest.main()
