#!/usr/bin/env python3
"""The wizard on displays of 96, 144 and 192 dots per inch (the prefix's
LogPixels, which Wine 8 gives a DPI-aware program), in a long language
(German) and in Traditional Chinese, on its first and its finished page:
the window's size, every control inside it (the check box inside the
panel), and every text within its control, measured in the control's own
font inside the wizard's process. A picture of each page is kept in
build/<arch>/dpi for a look. The finished page comes from the worker's
messages, posted."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wizard  # noqa: E402
from wizard import CLOSE, FINISH, LAUNCH  # noqa: E402

DPIS = (96, 144, 192)
LANGUAGES = (("de", "de_DE.UTF-8"), ("zh_TW", "zh_TW.UTF-8"))
# Large enough for the wizard at 192 dots per inch (1168 by 822).
SCREEN = "1600x1200"
PICTURES = os.path.join(harness.BUILD, "dpi")
# Design sizes (96 dots per inch): the check box's face, the gap before its
# caption, and the content panel's right edge, which the check box keeps inside.
CHECK_FACE_WIDTH, CHECK_TEXT_GAP, PANEL_RIGHT = 21, 4, 572


def scaled(length, dpi):
    """A design length at dpi, rounded as the program rounds (MulDiv)."""
    return (length * dpi + 48) // 96


def fits(session):
    """The wizard's view and {id: (w, h, text width, text height)} of its visible texts."""
    result = wizard.probe(session, "fit", timeout=90)
    lines = result.stdout.splitlines()
    sizes = {}
    for line in lines:
        if line.startswith("fit "):
            fields = dict(field.split("=", 1) for field in line.split()[1:])
            sizes[int(fields["id"])] = tuple(int(fields[key]) for key in ("w", "h", "textw", "texth"))
    view = wizard.Snapshot(lines)
    if not view.window or not sizes:
        raise AssertionError(f"no measures: {result.stdout!r}")
    return view, sizes


class WizardDpiTest(unittest.TestCase):
    def check_page(self, session, dpi, name):
        view, sizes = fits(session)
        wizard.save_screenshot(session, os.path.join(PICTURES, name + ".png"), view)
        print(f"{name}: window {view.w}x{view.h}; " + "; ".join(
            f"{control} {w}x{h} text {tw}x{th}" for control, (w, h, tw, th) in sorted(sizes.items())), flush=True)

        self.assertEqual((scaled(584, dpi), scaled(411, dpi)), (view.w, view.h))
        for control in view.controls.values():
            if control.visible:
                with self.subTest(control=control.id):
                    self.assertTrue(view.x <= control.x and control.x + control.w <= view.x + view.w and
                                    view.y <= control.y and control.y + control.h <= view.y + view.h,
                                    f"{control.id} lies outside the window")
        box = view[LAUNCH]
        if box.visible:
            self.assertLessEqual(box.x + box.w, view.x + scaled(PANEL_RIGHT, dpi), "the check box runs past the panel")
        for control, (w, h, text_w, text_h) in sizes.items():
            if control == CLOSE:
                continue  # its caption is its name only; the face shows a cross
            room = w - scaled(CHECK_FACE_WIDTH, dpi) - CHECK_TEXT_GAP if control == LAUNCH else w
            with self.subTest(control=control):
                self.assertTrue(text_w <= room and text_h <= h, f"the text of {control} does not fit")

    def test_every_text_fits_at_every_dpi(self):
        for language, locale in LANGUAGES:
            with harness.WineSession(display=True, locale=locale, screen=SCREEN) as session:
                dist = harness.copy_distribution(session)
                for dpi in DPIS:
                    with self.subTest(language=language, dpi=dpi):
                        # Read by each program as it starts.
                        session.run(["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                                     "REG_DWORD", "/d", str(dpi), "/f"])
                        run = wizard.Wizard(session, f'"{dist}setup.exe"')
                        try:
                            wizard.snapshot(session)
                            wizard.xdotool(session, "mousemove", 1, 1)  # no hover face in the pictures
                            self.check_page(session, dpi, f"{language}-{dpi}-ready")
                            wizard.post(session, wizard.WM_SETUP_PROGRESS, 1, 0)
                            wizard.post(session, wizard.WM_SETUP_PROGRESS, 2, 1)
                            wizard.wait_snapshot(session, lambda v: v[FINISH].visible and v[LAUNCH].visible)
                            time.sleep(0.5)  # the last texts are set a moment after Finish shows
                            self.check_page(session, dpi, f"{language}-{dpi}-finished")
                            wizard.keyboard_to_wizard(session)
                            wizard.press(session, "Escape")
                            self.assertEqual(0, run.exit_code())
                        finally:
                            run.end()

    def test_a_move_to_a_display_of_another_dpi_scales_the_wizard_again(self):
        # Wine shows one dpi on every display: the wizard is told of the move.
        with harness.WineSession(display=True, locale="de_DE.UTF-8", screen=SCREEN) as session:
            dist = harness.copy_distribution(session)
            run = wizard.Wizard(session, f'"{dist}setup.exe"')
            try:
                wizard.snapshot(session)
                wizard.xdotool(session, "mousemove", 1, 1)
                time.sleep(0.3)
                first = wizard.area_of(wizard.Screen(session), wizard.snapshot(session))
                for before, dpi in ((96, 192), (192, 144), (144, 96)):
                    with self.subTest(dpi=dpi):
                        self.assertEqual(0, wizard.probe(session, "dpichange", dpi, before).returncode)
                        time.sleep(0.5)  # the display shows the move a moment after the window made it
                        self.check_page(session, dpi, f"de-96-to-{dpi}-ready")
                # Back at 96 dots per inch, every pixel is as at the start.
                self.assertTrue(first == wizard.area_of(wizard.Screen(session), wizard.snapshot(session)),
                                "the wizard back at 96 dots per inch differs from its start")
            finally:
                run.end()


if __name__ == "__main__":
    unittest.main()
