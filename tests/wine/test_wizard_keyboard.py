#!/usr/bin/env python3
"""The wizard driven with the keyboard alone: real key presses (xdotool) to
the wizard on the test's own display, the pointer kept outside it. Tab order
and focus on each page, a whole install and a whole uninstall, Escape and
Alt+F4 against the close button, and keys pressed while the work runs."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
import wizard  # noqa: E402
from wizard import ACTION, CANCEL, CLOSE, FINISH, LAUNCH, PROGRESS  # noqa: E402

APP_STARTED = r"^app started"
APPLICATION = installation.INSTALL_DIR + r"\RIDoreDizor.exe"
UNINSTALLER = installation.INSTALL_DIR + r"\Uninstall\setup.exe"
# The worker's messages that move the wizard on: (code, lParam).
INSTALL_BEGUN, INSTALL_DONE, INSTALL_FAILED = (1, 0), (2, 1), (2, 0)


class WizardKeyboardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A German user: the close button's name comes from setupDEU.dll.
        cls.session = harness.WineSession(display=True, locale="de_DE.UTF-8")
        installation.record_standins(cls.session)
        cls.dist = harness.copy_distribution(cls.session)
        cls.strings = wizard.language_strings(cls.session, cls.dist + "setupDEU.dll")
        # The uninstaller keeps a few languages only; a German user gets English.
        cls.uninstall_strings = wizard.language_strings(cls.session, cls.dist + "setupENU.dll")

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def start(self, command_line=None):
        """A wizard with the display's keyboard focus; its first view."""
        installation.clear_standin_log(self.session)
        run = wizard.Wizard(self.session, command_line or f'"{self.dist}setup.exe"')
        self.addCleanup(run.end)
        view = run.first_view(self)
        wizard.keyboard_to_wizard(self.session)
        return run, view

    def focus_walk(self, *keys):
        """The control holding the focus after each key, as (key, id) pairs."""
        walk = []
        for key in keys:
            wizard.press(self.session, key)
            walk.append((key, wizard.snapshot(self.session).focus))
        return walk

    def finished(self):
        """Waits for the finished page; its view once the last texts are set."""
        wizard.wait_snapshot(self.session, lambda v: v[FINISH].visible, timeout=120)
        time.sleep(0.5)
        return wizard.snapshot(self.session)

    def launches(self):
        return [line for line in installation.standin_lines(self.session) if line.startswith("app started")]

    def exists(self, windows_path):
        return os.path.exists(self.session.host_path(windows_path))

    def test_1_ready_page_names_focus_and_escape(self):
        run, ready = self.start()
        # Names for assistive technology: the close button has its own name
        # in the user's language, the bar has no placeholder; the hidden check
        # box answers with its real state.
        self.assertEqual(self.strings[21], ready[CLOSE].text)
        self.assertEqual("", ready[PROGRESS].text)
        self.assertEqual(0, ready[LAUNCH].check)

        # The action has the focus; Tab visits the enabled buttons in the order
        # they appear on the skin, Shift+Tab goes back. The close button, a
        # second Cancel, is no tab stop.
        self.assertEqual(ACTION, ready.focus)
        cancel_unfocused = wizard.area_of(wizard.Screen(self.session), ready[CANCEL])
        self.assertEqual([("Tab", CANCEL), ("Tab", ACTION), ("shift+Tab", CANCEL), ("shift+Tab", ACTION)],
                         self.focus_walk("Tab", "Tab", "shift+Tab", "shift+Tab"))
        # The focused button shows the focus cue.
        self.assertEqual([("Tab", CANCEL)], self.focus_walk("Tab"))
        time.sleep(0.3)
        cancel_focused = wizard.area_of(wizard.Screen(self.session), ready[CANCEL])
        self.assertTrue(cancel_unfocused != cancel_focused, "Cancel shows no focus cue")

        # Escape on the ready page cancels: nothing installed.
        wizard.press(self.session, "Escape")
        self.assertEqual(1602, run.exit_code())
        self.assertFalse(self.exists(APPLICATION))

    def test_2_install_with_the_launch_box_cleared(self):
        run, _ready = self.start()
        # Once round to the action button and Enter.
        self.assertEqual([("Tab", CANCEL), ("Tab", ACTION)], self.focus_walk("Tab", "Tab"))
        wizard.press(self.session, "Return")

        done = self.finished()
        self.assertEqual((self.strings[7], self.strings[8], False, False, True, False, True, False, True),
                         done.phase_view())
        self.assertTrue(self.exists(APPLICATION))
        # Finish has the focus; Cancel, disabled now, is passed over.
        self.assertEqual(FINISH, done.focus)
        self.assertEqual(1, done[LAUNCH].check)
        self.assertEqual([("Tab", LAUNCH), ("Tab", FINISH), ("shift+Tab", LAUNCH), ("shift+Tab", FINISH)],
                         self.focus_walk("Tab", "Tab", "shift+Tab", "shift+Tab"))

        # Space clears the box, and its face shows it; Enter on Finish ends.
        self.focus_walk("Tab")
        ticked = wizard.area_of(wizard.Screen(self.session), done[LAUNCH])
        wizard.press(self.session, "space")
        cleared = wizard.snapshot(self.session)
        self.assertEqual((LAUNCH, 0), (cleared.focus, cleared[LAUNCH].check))
        self.assertTrue(ticked != wizard.area_of(wizard.Screen(self.session), done[LAUNCH]),
                        "the check box did not change its face")
        self.assertEqual([("Tab", FINISH)], self.focus_walk("Tab"))
        wizard.press(self.session, "Return")
        self.assertEqual(0, run.exit_code())
        time.sleep(3)
        self.assertEqual([], self.launches())

    def test_3_install_with_the_launch_box_left_ticked(self):
        run, _ready = self.start()
        wizard.press(self.session, "Return")
        done = self.finished()
        self.assertEqual((FINISH, 1), (done.focus, done[LAUNCH].check))
        wizard.press(self.session, "Return")
        self.assertEqual(0, run.exit_code())
        self.assertTrue(installation.wait_for_line(self.session, APP_STARTED))
        time.sleep(2)
        self.assertEqual(1, len(self.launches()))
        # The application is closed again: a running copy would hold its files
        # against the next install.
        self.session.run([harness.testkit("closewindow"), installation.APP_NAME])
        self.assertTrue(installation.wait_for_line(self.session, r"^app WM_CLOSE closed"))

    def test_4_keys_while_the_work_runs_change_nothing(self):
        # A running installed application that stops answering when asked to
        # close keeps the install waiting for it, about ten seconds; its file
        # is then moved aside, not overwritten, so the install still succeeds
        # without a box.
        installation.clear_standin_log(self.session)
        watch = installation.FailBoxWatch(self.session)
        self.addCleanup(watch.stop)
        app = self.session.start([installation.place_installed_application(self.session, self.dist),
                                  "--hang-on-close"])
        self.addCleanup(app.wait)
        self.addCleanup(app.kill)
        self.assertTrue(installation.wait_for_line(self.session, r"^app window ready"))

        run, _ready = self.start()
        waiting = wizard.RunningWait(self.session, 5)
        wizard.press(self.session, "Return")
        running = waiting.snapshot()
        self.assertIsNotNone(running, "the running phase was not seen")
        running_view = (self.strings[16], self.strings[6], True, False, False, False, False, True, False)
        self.assertEqual(running_view, running.phase_view())

        wizard.press(self.session, "Return", "space", "Escape", "Tab", "shift+Tab", "Return", "alt+F4")
        after = wizard.snapshot(self.session)
        self.assertIsNotNone(after, "the wizard has gone")
        self.assertEqual(running_view, after.phase_view())
        self.assertIsNone(run.process.poll())

        done = self.finished()
        self.assertEqual((self.strings[7], FINISH), (done[wizard.HEADING].text, done.focus))
        lines = installation.standin_lines(self.session)
        self.assertIn("app WM_CLOSE hang", lines)
        self.assertEqual(1, sum(1 for line in lines if line.startswith("NorSrvSetup -i")))
        self.assertEqual([], watch.texts())

        # Escape on the finished page ends without launching, as the close button does.
        wizard.press(self.session, "Escape")
        self.assertEqual(0, run.exit_code())
        time.sleep(3)
        self.assertEqual([], self.launches())

    def test_5_escape_and_alt_f4_end_each_page_as_the_close_button(self):
        # The application is installed: a launch would show in the log. The
        # finished pages come from the worker's messages, posted.
        pages = (
            ("ready", (), 1602),
            ("finished after an install", (INSTALL_BEGUN, INSTALL_DONE), 0),
            ("finished after a failure", (INSTALL_BEGUN, INSTALL_FAILED), 1603),
        )
        launched = []
        for page, progress, exit_code in pages:
            for way in ("close button", "Escape", "alt+F4"):
                with self.subTest(page=page, way=way):
                    run, _ready = self.start()
                    for code, lparam in progress:
                        wizard.post(self.session, wizard.WM_SETUP_PROGRESS, code, lparam)
                    view = wizard.wait_snapshot(self.session, lambda v: v[FINISH].visible == bool(progress))
                    if progress:
                        self.assertEqual(FINISH, view.focus)
                    if way == "close button":
                        wizard.click_control(self.session, view, CLOSE)
                    else:
                        wizard.press(self.session, way)
                    self.assertEqual(exit_code, run.exit_code())
                    time.sleep(1)
                    launched += self.launches()
        self.assertEqual([], launched)

    def test_6_uninstall_with_the_keyboard(self):
        command = harness.reg_query(self.session, installation.UNINSTALL_KEY, "UninstallString")
        self.assertTrue(command, "no uninstall entry")

        # Escape on the ready page keeps everything.
        run, ready = self.start(command)
        self.assertEqual((self.uninstall_strings[10], ACTION), (ready[ACTION].text, ready.focus))
        self.assertEqual([("Tab", CANCEL), ("Tab", ACTION)], self.focus_walk("Tab", "Tab"))
        wizard.press(self.session, "Escape")
        self.assertEqual(1602, run.exit_code())
        self.assertTrue(self.exists(UNINSTALLER))
        self.assertTrue(self.exists(APPLICATION))

        run, _ready = self.start(command)
        wizard.press(self.session, "Return")
        done = self.finished()
        strings = self.uninstall_strings
        self.assertEqual((strings[15], strings[8], False, False, True, False, True, True, False),
                         done.phase_view())
        # No check box after an uninstall: Finish is the only tab stop.
        self.assertEqual(FINISH, done.focus)
        self.assertEqual([("Tab", FINISH), ("shift+Tab", FINISH)], self.focus_walk("Tab", "shift+Tab"))
        wizard.press(self.session, "Return")
        self.assertEqual(0, run.exit_code())
        self.assertFalse(self.exists(APPLICATION))
        self.assertIsNone(installation.uninstall_entry(self.session))
        self.assertTrue(harness.wait_for(lambda: not self.exists(installation.INSTALL_DIR + r"\Uninstall"),
                                         timeout=60), "the Uninstall folder is still there")


if __name__ == "__main__":
    unittest.main()
