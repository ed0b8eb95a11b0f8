#!/usr/bin/env python3
"""The wizard when the user switches high contrast on: its texts, buttons and
check box turn to the system's colours at once, on the first page and on the
finished one. Wine 8 cannot switch high contrast, so the setting is told to
the wizard alone (wizardhook.dll answers its question for it) together with
the notice the system sends on a switch; the colours are the prefix's own."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wizard  # noqa: E402
from wizard import ACTION, BODY, CANCEL, FINISH, HEADING, LAUNCH, TITLE  # noqa: E402

# Colours of the skin's look.
WHITE = (255, 255, 255)
BAND = (0, 56, 85)


def colours_in(screen, control):
    return {tuple(row[i:i + 3]) for row in wizard.area_of(screen, control) for i in range(0, len(row), 3)}


class WizardHighContrastTest(harness.SessionTestCase):
    session_options = {"display": True}

    def test_texts_and_buttons_take_the_system_colours(self):
        dist = harness.copy_distribution(self.session)
        colours = {}
        for line in wizard.probe(self.session, "syscolors").stdout.splitlines():
            name, value = line.split()[1].split("=")
            colours[name] = tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
        run = wizard.Wizard(self.session, f'"{dist}setup.exe"')
        self.addCleanup(run.end)
        ready = wizard.snapshot(self.session)
        wizard.xdotool(self.session, "mousemove", 1, 1)  # no hover face
        time.sleep(0.3)
        before = wizard.Screen(self.session)
        self.assertIn(BAND, colours_in(before, ready[HEADING]))
        self.assertIn(WHITE, colours_in(before, ready[HEADING]))

        self.assertEqual(0, wizard.probe(self.session, "highcontrast").returncode)
        time.sleep(0.5)
        screen = wizard.Screen(self.session)
        for control in (TITLE, HEADING, BODY):
            with self.subTest(control=control):
                seen = colours_in(screen, ready[control])
                self.assertIn(colours["window"], seen)
                self.assertIn(colours["windowtext"], seen)
                self.assertNotIn(BAND, seen)
        for control in (ACTION, CANCEL):
            with self.subTest(control=control):
                seen = colours_in(screen, ready[control])
                self.assertIn(colours["btnface"], seen)
                self.assertIn(colours["btntext"], seen)

        # The finished page keeps them: the check box's caption on the
        # system's window colour, in its text colour.
        wizard.post(self.session, wizard.WM_SETUP_PROGRESS, 1, 0)
        wizard.post(self.session, wizard.WM_SETUP_PROGRESS, 2, 1)
        done = wizard.wait_snapshot(self.session, lambda v: v[FINISH].visible and v[LAUNCH].visible)
        time.sleep(0.5)
        screen = wizard.Screen(self.session)
        box = colours_in(screen, done[LAUNCH])
        self.assertIn(colours["window"], box)
        self.assertIn(colours["windowtext"], box)
        self.assertIn(colours["btnface"], colours_in(screen, done[FINISH]))
        wizard.keyboard_to_wizard(self.session)
        wizard.press(self.session, "Escape")
        self.assertEqual(0, run.exit_code())


if __name__ == "__main__":
    unittest.main()
