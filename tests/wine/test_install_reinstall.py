#!/usr/bin/env python3
"""Silent install over an earlier installation on Windows 7: the old service is
taken down first, a running application is asked to close before any file is
touched (a window of another program with the same title is not), links and
registry values are written anew; an application that hangs on WM_CLOSE holds
the install up only for a bounded time."""

import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402

APP = inst.INSTALL_DIR + r"\RIDoreDizor.exe"
UNINSTALLER = inst.INSTALL_DIR + r"\Uninstall\setup.exe"
PENDING_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"


class ReinstallTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)
        inst.plant_stray_program(cls.session)
        cls.dist = harness.copy_distribution(cls.session)
        code, warnings = inst.silent_install(cls.session, cls.dist)
        if code != 0 or warnings:
            raise AssertionError(f"first install: {code} {warnings}")

    def start_application(self, *arguments):
        inst.clear_standin_log(self.session)
        self.session.start([APP] + list(arguments))
        self.assertTrue(inst.wait_for_line(self.session, "^app window ready$"))
        inst.clear_standin_log(self.session)

    def test_1_reinstall_over_running_application(self):
        session = self.session
        self.start_application()
        # A window of another program titled as the application is, as an
        # Explorer window open on the start-menu group of that name is: the
        # install must leave it alone. Made last, it is the first window of
        # that title a search by title finds.
        stranger_path = session.host_path(r"C:\Tools\explorer.exe")
        os.makedirs(os.path.dirname(stranger_path), exist_ok=True)
        shutil.copyfile(session.host_path(APP), stranger_path)
        stranger = session.start([r"C:\Tools\explorer.exe"])
        self.addCleanup(stranger.kill)
        self.assertTrue(inst.wait_for_line(session, "^app window ready$"))
        inst.clear_standin_log(session)
        # Traces of the earlier installation that the reinstall must mend.
        shutil.rmtree(session.host_path(inst.INSTALL_DIR + r"\Uninstall"))
        with open(session.host_path(inst.desktop_link(session)), "wb") as damaged:
            damaged.write(b"not a link")
        os.remove(session.host_path(inst.group_folder() + r"\Uninstall.lnk"))
        harness.copy_distribution(session, ini_text=inst.sample_ini(Version="2.00.00"))

        code, warnings = inst.silent_install(session, self.dist)
        self.assertEqual(0, code)
        self.assertEqual([], warnings)

        lines = inst.standin_lines(session)
        close = next(line for line in lines if line.startswith("app folder at close:"))
        self.assertEqual(["NorSrvSetup -k", "NorSrvSetup -u", close, "app WM_CLOSE closed", "NorSrvSetup -i"],
                         lines)
        # The application was asked to close before the install touched its
        # folder: the Uninstall folder was not made again yet.
        self.assertIn("RIDoreDizor.exe", close.split())
        self.assertNotIn("Uninstall", close.split())
        # Only the installed application was closed: the stranger still runs.
        self.assertIsNone(stranger.poll())
        self.assertTrue(os.path.exists(session.host_path(UNINSTALLER)))

        self.assertEqual("2.00.00", inst.uninstall_entry(session)["DisplayVersion"])
        self.assertEqual([{"target": APP, "arguments": ""}, {"target": UNINSTALLER, "arguments": "delpkg"}],
                         inst.link_infos(session, [inst.desktop_link(session),
                                                   inst.group_folder() + r"\Uninstall.lnk"]))
        self.assertEqual(sorted([inst.APP_NAME + ".lnk", "Uninstall.lnk"]),
                         sorted(os.listdir(session.host_path(inst.group_folder()))))

    def test_2_application_hanging_on_close_does_not_hang_the_install(self):
        session = self.session
        self.start_application("--hang-on-close")
        started = time.time()
        with inst.FailBoxWatch(session) as watch:
            code, log = inst.logged_run(session, f'"{self.dist}setup.exe" s', timeout=90)
        warnings = watch.texts()
        elapsed = time.time() - started
        lines = inst.standin_lines(session)
        self.assertIn("app WM_CLOSE hang", lines)
        # The install went on after its bounded wait and finished its work.
        self.assertEqual("NorSrvSetup -i", lines[-1])
        self.assertLess(elapsed, 60)
        # The still running executable is moved aside (a running program's
        # file can be renamed, not overwritten): the install completes, and
        # the old file goes when it is free, at the latest at the next restart.
        self.assertEqual([], warnings)
        self.assertEqual(0, code)
        with open(session.host_path(APP), "rb") as installed, \
                open(session.host_path(self.dist + r"Application\RIDoreDizor.exe"), "rb") as shipped:
            self.assertEqual(shipped.read(), installed.read())
        self.assertTrue(os.path.exists(session.host_path(UNINSTALLER)))
        self.assertEqual({"target": APP, "arguments": ""}, inst.link_info(session, inst.desktop_link(session)))
        print(f"install beside a hanging application: {elapsed:.1f} s, exit code {code}")

        # The old file, still running, waits for the next restart under a
        # fresh name: the fixed name of the backup is free for the next run,
        # and the restart cannot take that run's backup with it.
        moved_aside = [line for line in log if line.startswith(f"Delete {APP}.~qvold: failed")]
        if moved_aside:
            [line] = moved_aside
            match = re.search(r"; renamed (.*), it goes at the next restart$", line)
            self.assertIsNotNone(match, line)
            self.assertRegex(match.group(1), r"^" + re.escape(APP) + r"\.~qvold-[0-9a-f]{16}$")
            self.assertTrue(os.path.exists(session.host_path(match.group(1))))
            self.assertFalse(os.path.exists(session.host_path(APP + ".~qvold")))
            pending = harness.reg_query(session, PENDING_KEY, "PendingFileRenameOperations")
            self.assertIn(match.group(1).split("\\")[-1], pending)
            self.assertNotIn("RIDoreDizor.exe.~qvold\\0", pending)
        else:
            print("the moved-aside old file could be deleted at once here")

        # Installed once more while the old program still hangs, as a
        # deployment tool's retry does: the same again.
        with inst.FailBoxWatch(session) as watch:
            code = harness.run_for_exit_code(session, f'"{self.dist}setup.exe" s', timeout=90)
        self.assertEqual((0, []), (code, watch.texts()))
        self.assertEqual("2.00.00", inst.uninstall_entry(session)["DisplayVersion"])


if __name__ == "__main__":
    unittest.main()
