#!/usr/bin/env python3
"""A link of the product that another program holds open without sharing is
never left in silence by the uninstall: held for a moment, it is waited for
and removed (exit 0, nothing left); held past the uninstall's deadline, the
uninstall is undone with 1603 and a warning naming the link, and once the link
is free a second run removes everything."""

import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import uninstallation as un  # noqa: E402

HELD_NOTE = "held by another program"


def release_when_logged(session, held, text):
    """Releases the hold from a thread of its own once a new run log in the
    temporary folder says text: the uninstall has met the hold."""
    folder = session.host_path(inst.temp_folder(session))
    before = inst.run_logs(session)

    def logged():
        for name in inst.run_logs(session) - before:
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as log:
                if text in log.read():
                    return True
        return False

    def release_later():
        harness.wait_for(logged, timeout=120, interval=0.1)
        held.release()

    threading.Thread(target=release_later, daemon=True).start()


class HeldLinkTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)

    def uninstall(self):
        with inst.FailBoxWatch(self.session) as watch:
            code, log = inst.logged_run(self.session, f'"{inst.INSTALL_DIR}\\Uninstall\\setup.exe" SilentDel')
        return code, log, watch.texts()

    def test_1_a_link_held_for_a_moment_is_waited_for(self):
        session = self.session
        un.install(session)
        link = inst.desktop_link(session)
        held = un.HeldFile(session, link, 300, exclusive=True)
        release_when_logged(session, held, HELD_NOTE)
        code, log, warnings = self.uninstall()
        self.assertEqual((0, []), (code, warnings), log[-20:])
        self.assertTrue(any(HELD_NOTE in line for line in log))
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))

    def test_2_a_link_held_past_the_deadline_undoes_the_uninstall(self):
        session = self.session
        un.install(session)
        link = inst.desktop_link(session)
        before = machine.snapshot(session)
        held = un.HeldFile(session, link, 300, exclusive=True)
        try:
            code, _log, warnings = self.uninstall()
        finally:
            held.release()
        self.assertEqual(1603, code)
        self.assertEqual(1, len(warnings))
        self.assertIn(link, warnings[0])
        self.assertEqual([], machine.differences(before, machine.snapshot(session)))
        code, _log, warnings = self.uninstall()
        self.assertEqual((0, []), (code, warnings))
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))


if __name__ == "__main__":
    unittest.main()
