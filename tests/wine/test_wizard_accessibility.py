#!/usr/bin/env python3
"""The wizard as a screen reader meets it: every control asked through MSAA
(AccessibleObjectFromWindow, role, name, state, value) on the ready, running
and finished pages, and the WinEvents it announces meanwhile: the focus at
each phase, the bar's value, the check box toggled by Space. The running and
finished pages come from the worker's messages, posted, so that each page
stands still while it is read."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wizard  # noqa: E402
from wizard import ACTION, BODY, CANCEL, CLOSE, FINISH, HEADING, LAUNCH, PROGRESS, TITLE  # noqa: E402

DIALOG = 0  # the probe's id of the wizard's own window
ROLES = {18: "dialog", 41: "static text", 43: "push button", 44: "check box", 48: "progress bar"}
# The states a reader says (the rest, such as "focusable", differs between systems).
STATES = ((0x1, "unavailable"), (0x4, "focused"), (0x10, "checked"), (0x100, "default"),
          (0x8000, "invisible"))
STATE_SYSTEM_CHECKED = 0x10


def parse_msaa(line):
    """(id, role, state, value, name) of one msaa record."""
    head, name = line.split(" name=", 1)
    fields = dict(field.split("=", 1) for field in head.split()[1:])
    return int(fields["id"]), int(fields["role"]), int(fields["state"], 16), fields["value"], name


def said(role, state):
    """A record as words: its role and the states a reader says."""
    words = [ROLES.get(role, f"role {role}")]
    words += [word for flag, word in STATES if state & flag]
    return ", ".join(words)


class WizardAccessibilityTest(harness.SessionTestCase):
    session_options = {"display": True, "locale": "de_DE.UTF-8"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.dist = harness.copy_distribution(cls.session)
        cls.strings = wizard.language_strings(cls.session, cls.dist + "setupDEU.dll")

    def msaa(self):
        """{id: (said, name, value)} of the wizard and its controls, and the focused id."""
        result = wizard.probe(self.session, "msaa", 30, timeout=90)
        table = {}
        for line in result.stdout.splitlines():
            if line.startswith("msaa "):
                control, role, state, value, name = parse_msaa(line)
                table[control] = (said(role, state), name, value)
        view = wizard.Snapshot(result.stdout.splitlines())
        self.assertTrue(table and view.window, f"no answer: {result.stdout!r}")
        print("\n".join(f"  {control:>5} | {row[0]:<40} | {row[1]} | {row[2]}"
                        for control, row in sorted(table.items())), flush=True)
        return table, view.focus

    def test_every_page_as_a_screen_reader_hears_it(self):
        strings = self.strings
        run = wizard.Wizard(self.session, f'"{self.dist}setup.exe"')
        self.addCleanup(run.end)
        wizard.snapshot(self.session)
        title = "Quorvel HW RAID Manager - Installation Wizard"

        ready, focus = self.msaa()
        self.assertEqual(ACTION, focus)
        self.assertEqual({
            DIALOG: ("dialog", title, ""),
            # The title label repeats the window's name: left out, not read twice.
            TITLE: ("static text, invisible", title, ""),
            # The cross has its own name, not a second "Cancel".
            CLOSE: ("push button", strings[21], ""),
            HEADING: ("static text", strings[5], ""),
            BODY: ("static text", strings[4], ""),
            PROGRESS: ("progress bar, invisible", strings[5], "0%"),
            LAUNCH: ("check box, invisible", strings[20], ""),
            ACTION: ("push button, focused, default", strings[1], ""),
            FINISH: ("push button, invisible", strings[3], ""),
            CANCEL: ("push button", strings[2], ""),
        }, ready)

        events = subprocess.Popen(["wine", harness.testkit("wizardprobe", loads_the_build=True), "events", "120"], env=self.session.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace")
        self.addCleanup(events.kill)
        self.assertEqual("watching", events.stdout.readline().strip())

        # The work begins: the focus moves to the bar, named by the heading.
        wizard.post(self.session, wizard.WM_SETUP_PROGRESS, 1, 0)
        wizard.wait_snapshot(self.session, lambda v: v.focus == PROGRESS and v[PROGRESS].pos >= 10)
        running, focus = self.msaa()
        self.assertEqual(PROGRESS, focus)
        self.assertEqual(("progress bar, focused", strings[16]), running[PROGRESS][:2])
        self.assertRegex(running[PROGRESS][2], r"^\d+%$")
        self.assertEqual(("static text", strings[6]), running[BODY][:2])
        for control in (ACTION, CANCEL, CLOSE):
            self.assertIn("unavailable", running[control][0])

        # The work ends: Finish has the focus, the box is ticked and says so.
        wizard.post(self.session, wizard.WM_SETUP_PROGRESS, 2, 1)
        wizard.wait_snapshot(self.session, lambda v: v[FINISH].visible and v.focus == FINISH)
        finished, focus = self.msaa()
        self.assertEqual(FINISH, focus)
        self.assertEqual(("push button, focused, default", strings[3], ""), finished[FINISH])
        self.assertEqual(("check box, checked", strings[20], ""), finished[LAUNCH])
        self.assertEqual(("static text", strings[7]), finished[HEADING][:2])
        self.assertEqual(("push button", strings[21], ""), finished[CLOSE])
        self.assertEqual("push button, unavailable", finished[CANCEL][0])
        self.assertIn("invisible", finished[PROGRESS][0])

        # Space clears the box and ticks it again; the reader hears each change.
        wizard.keyboard_to_wizard(self.session)
        wizard.press(self.session, "Tab", "space")
        cleared, focus = self.msaa()
        self.assertEqual((LAUNCH, "check box, focused"), (focus, cleared[LAUNCH][0]))
        wizard.press(self.session, "space")
        self.assertEqual("check box, focused, checked", self.msaa()[0][LAUNCH][0])
        wizard.press(self.session, "Escape")
        self.assertEqual(0, run.exit_code())

        output, _ = events.communicate(timeout=180)
        heard = []
        for line in output.splitlines():
            if line.startswith("event kind="):
                kind, record = line[len("event kind="):].split(" ", 1)
                control, _role, state, value, name = parse_msaa(record)
                heard.append((kind, control, state, value, name))
        # The bar takes the focus (no moment without one) and its value is
        # announced on its way; then Finish, the box and its two changes.
        focus_moves = [(control, name) for kind, control, _state, _value, name in heard if kind == "focus"]
        self.assertEqual([(PROGRESS, strings[16]), (FINISH, strings[3]), (LAUNCH, strings[20])], focus_moves)
        self.assertTrue(any(kind == "value" and control == PROGRESS for kind, control, *_ in heard), heard)
        box_changes = [bool(state & STATE_SYSTEM_CHECKED) for kind, control, state, _value, _name in heard
                       if kind == "state" and control == LAUNCH]
        self.assertEqual([True, False, True], box_changes)


if __name__ == "__main__":
    unittest.main()
