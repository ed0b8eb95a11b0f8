#!/usr/bin/env python3
"""An install that fails changes nothing, on Windows 7. A table of failure
points, for an upgrade from v1 to v2 and for a fresh install: the
uninstaller (the first file), a picture in the middle, the service setup
program (the last file), a link, the service install and the uninstall entry.
Each is made to fail the way it fails on a real machine (a file held open by
another program, a folder where a file must go, a service setup program that
cannot start) or, for the entry, by the test build of setup.exe failing that
operation. After each: exit code 1603, a warning naming what failed and that
nothing was changed, and the machine as before (every file's bytes, the
entry, the Run value, the links' targets, the service installed by the same
version's program)."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import uninstallation as un  # noqa: E402

DIST1 = r"C:\dist1" + "\\"
DIST2 = r"C:\dist2" + "\\"
FAULTS2 = r"C:\faults2" + "\\"
APP_LINK_WARNING = f'Fail to create the shortcut "{inst.APP_NAME}"! Nothing was changed.'
SERVICE_WARNING = "Fail to install the service! Nothing was changed."
ENTRY_WARNING = "Fail to write the DisplayVersion registry key! Nothing was changed."


def copy_warning(dist, source, target):
    return f'Fail to copy the file "{dist}{source}" to "{inst.INSTALL_DIR}\\{target}"! Nothing was changed.'


class RollbackTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)
        inst.version_distribution(cls.session, DIST1, "1.00.00", "v1")
        inst.version_distribution(cls.session, DIST2, "2.00.00", "v2")
        inst.version_distribution(cls.session, FAULTS2, "2.00.00", "v2", faults=True)

    def tearDown(self):
        self.session.env.pop("SETUP_FAULT_AT", None)

    def clean_machine(self):
        """No installation at all, as on a machine that never had one."""
        session = self.session
        for path in (inst.INSTALL_DIR, inst.group_folder(), inst.desktop_link(session),
                     inst.INSTALL_DIR + ".setup-journal"):
            host = session.host_path(path)
            if os.path.isdir(host):
                shutil.rmtree(host)
            elif os.path.exists(host):
                os.remove(host)
        session.run(["reg", "delete", inst.UNINSTALL_KEY, "/f", harness.REG_VIEW])
        inst.clear_standin_log(session)

    def install_v1(self):
        code, warnings = inst.silent_install(self.session, DIST1)
        self.assertEqual((0, []), (code, warnings))

    def entry_operation(self, prepare):
        """The number of the operation that writes DisplayVersion in a run of
        the test build of v2, counted in a run without a fault after
        prepare(); the machine is prepared again afterwards."""
        prepare()
        code, log = inst.logged_run(self.session, f'"{FAULTS2}setup.exe" s')
        self.assertEqual(0, code)
        numbers = inst.operation_numbers(log, r"^write value .*\\Uninstall\\ZTA470 value DisplayVersion$")
        self.assertEqual(1, len(numbers), log[-40:])
        prepare()
        return numbers[0]

    def assert_rolled_back(self, dist, warning, hold=None):
        session = self.session
        before = machine.snapshot(session)
        held = un.HeldFile(session, hold, 120) if hold else None
        try:
            code, warnings = inst.silent_install(session, dist)
        finally:
            if held:
                held.release()
        self.assertEqual(1603, code)
        self.assertEqual([warning], warnings)
        self.assertEqual([], machine.differences(before, machine.snapshot(session)))

    def test_1_failed_upgrade_leaves_v1_whole(self):
        session = self.session
        held_cases = [
            ("the uninstaller, the first file", r"Uninstall\setup.exe", "setup.exe"),
            ("a picture in the middle", r"Images\alarm.gif", r"Application\Images\alarm.gif"),
            ("the last file", "NorSrvSetup.exe", r"Application\NorSrvSetup.exe"),
        ]
        for name, target, source in held_cases:
            with self.subTest(name):
                self.install_v1()
                self.assertEqual("installed v1", machine.service_state(session))
                self.assert_rolled_back(DIST2, copy_warning(DIST2, source, target),
                                        hold=inst.INSTALL_DIR + "\\" + target)
                # The service was taken down and installed again by v1's own program.
                self.assertEqual(["-i v1", "-k v1", "-u v1", "-i v1"], un.service_calls(session)[-4:])

        with self.subTest("a link"):
            self.install_v1()
            self.assert_rolled_back(DIST2, APP_LINK_WARNING, hold=inst.desktop_link(session))

        with self.subTest("the service install"):
            self.install_v1()
            broken = inst.version_distribution(session, r"C:\broken2", "2.00.00", "v2")
            with open(session.host_path(broken + r"Application\NorSrvSetup.exe"), "wb") as program:
                program.write(b"this is no program\r\n" * 64)
            self.assert_rolled_back(broken, SERVICE_WARNING)
            self.assertEqual(["-k v1", "-u v1", "-i v1"], un.service_calls(session)[-3:])

        with self.subTest("the entry"):
            number = self.entry_operation(self.install_v1)
            session.env["SETUP_FAULT_AT"] = str(number)
            self.assert_rolled_back(FAULTS2, ENTRY_WARNING)
            # The test build's own service program ran -i and was taken down again.
            self.assertEqual(["-i v2", "-k v2", "-u v2", "-i v1"], un.service_calls(session)[-4:])

    def test_2_failed_fresh_install_leaves_nothing(self):
        session = self.session
        folder_cases = [
            ("the uninstaller, the first file", r"Uninstall\setup.exe", "setup.exe"),
            ("a picture in the middle", r"Images\alarm.gif", r"Application\Images\alarm.gif"),
            ("the last file", "NorSrvSetup.exe", r"Application\NorSrvSetup.exe"),
        ]
        for name, target, source in folder_cases:
            with self.subTest(name):
                self.clean_machine()
                # A folder where the file must go.
                os.makedirs(session.host_path(inst.INSTALL_DIR + "\\" + target))
                self.assert_rolled_back(DIST2, copy_warning(DIST2, source, target))

        with self.subTest("a link"):
            self.clean_machine()
            os.makedirs(session.host_path(inst.desktop_link(session)))
            self.assert_rolled_back(DIST2, APP_LINK_WARNING)

        with self.subTest("the service install"):
            self.clean_machine()
            broken = inst.version_distribution(session, r"C:\broken2", "2.00.00", "v2")
            with open(session.host_path(broken + r"Application\NorSrvSetup.exe"), "wb") as program:
                program.write(b"this is no program\r\n" * 64)
            self.assert_rolled_back(broken, SERVICE_WARNING)
            # Nothing but the run's log is left.
            self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR)))

        with self.subTest("the entry"):
            number = self.entry_operation(self.clean_machine)
            session.env["SETUP_FAULT_AT"] = str(number)
            self.assert_rolled_back(FAULTS2, ENTRY_WARNING)
            self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR)))
            self.assertEqual(["-i v2", "-k v2", "-u v2"], un.service_calls(session))


if __name__ == "__main__":
    unittest.main()
