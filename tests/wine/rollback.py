"""Helpers of the rollback tests: two versions of the distribution (and the
test build's), a machine made clean, and a failing run compared with the
machine before it."""

import os
import shutil
import sys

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
STOP_WARNING = "Fail to stop the service! Nothing was changed."
ENTRY_WARNING = "Fail to write the DisplayVersion registry key! Nothing was changed."


# Files whose copy is made to fail: (case, place in the install folder, place
# in the distribution).
FAILING_FILES = [
    ("the uninstaller, the first file", r"Uninstall\setup.exe", "setup.exe"),
    ("a picture in the middle", r"Images\alarm.gif", r"Application\Images\alarm.gif"),
    ("the last file", "NorSrvSetup.exe", r"Application\NorSrvSetup.exe"),
]


def broken_service_distribution(session):
    """A 2.00.00 distribution whose service setup program is no program, so
    its service install fails."""
    broken = inst.version_distribution(session, r"C:\broken2", "2.00.00", "v2")
    with open(session.host_path(broken + r"Application\NorSrvSetup.exe"), "wb") as program:
        program.write(b"this is no program\r\n" * 64)
    return broken


def copy_warning(dist, source, target):
    return f'Fail to copy the file "{dist}{source}" to "{inst.INSTALL_DIR}\\{target}"! Nothing was changed.'


class RollbackTestCase(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)
        inst.version_distribution(cls.session, DIST1, "1.00.00", "v1")
        inst.version_distribution(cls.session, DIST2, "2.00.00", "v2")
        inst.version_distribution(cls.session, FAULTS2, "2.00.00", "v2", faults=True)

    def tearDown(self):
        # The fault plan and the slow service stand-in hold for one test only.
        for name in ("SETUP_FAULT_AT", "SETUP_FAULT", "STANDIN_SLOW_STOP", "STANDIN_SLOW_UNINSTALL"):
            self.session.env.pop(name, None)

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

    def install(self, dist):
        """A silent install that must succeed without a warning."""
        code, warnings = inst.silent_install(self.session, dist)
        self.assertEqual((0, []), (code, warnings))

    def install_v1(self):
        self.install(DIST1)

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
