#!/usr/bin/env python3
"""The installation is the machine's, whoever runs the setup: a deployment as
SYSTEM, whose profile has no Desktop folder in either view of the system
folder, makes it (and its rollback takes it away again); an upgrade as SYSTEM
ended abruptly is finished or undone by another administrator's run, silent
install or quiet uninstall alike; and no desktop keeps a link to a program
that is gone, whichever account installed, upgraded or removed the product.
On Windows 10 (Wine's win10 setting: an undeclared program is told 6.2).

An account is stood for as a second profile would have it: the shell's
Desktop folder (User Shell Folders and Shell Folders) and the temporary
folder (TEMP, TMP) pointed elsewhere between runs, the second administrator's
profile listed under ProfileList. Each case prints what each desktop holds
before and after."""

import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402

APP = inst.INSTALL_DIR + r"\RIDoreDizor.exe"
LINK_NAME = inst.APP_NAME + ".lnk"
DIST1, DIST2 = r"C:\dist1" + "\\", r"C:\dist2" + "\\"
FAULTS1, FAULTS2 = r"C:\faults1" + "\\", r"C:\faults2" + "\\"
SYSTEM_PROFILE = r"C:\windows\system32\config\systemprofile"
# The same profile in the other view of the system folder: a 32-bit
# program's system32 is SysWOW64.
SYSTEM_PROFILES = {"x64": SYSTEM_PROFILE, "x86": r"C:\windows\syswow64\config\systemprofile"}
SECOND_ADMIN_SID = "S-1-5-21-0-0-0-1001"


class Account:
    """An account as the shell shows it to a run: its desktop and temporary
    folder (Windows paths as the shell names them), and where the build under
    test finds that desktop on the disk (disk_desktop)."""

    def __init__(self, name, desktop, temp, disk_desktop=None):
        self.name = name
        self.desktop = desktop
        self.temp = temp
        self.disk_desktop = disk_desktop or desktop

    @property
    def link(self):
        return self.disk_desktop + "\\" + LINK_NAME


def reg_file_text(keys):
    """A registry file of {key: {name: text}}."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in keys.items():
        lines.append(f"[{key}]")
        for name, text in values.items():
            escaped = text.replace("\\", "\\\\")
            lines.append(f'"{name}"="{escaped}"')
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


class AccountsTest(harness.SessionTestCase):
    session_options = dict(winver="win10")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        session = cls.session
        inst.record_standins(session)
        user = inst.windows_user(session)
        cls.system = Account("SYSTEM", SYSTEM_PROFILE + r"\Desktop", r"C:\windows\temp",
                             SYSTEM_PROFILES[harness.ARCH] + r"\Desktop")
        cls.admin = Account("administrator A", rf"C:\users\{user}\Desktop", rf"C:\users\{user}\Temp")
        cls.second = Account("administrator B", r"C:\users\admin2\Desktop", r"C:\users\admin2\Temp")
        cls.accounts = (cls.system, cls.admin, cls.second)
        # SYSTEM's profile is there in both views of the system folder, as on
        # Windows; its Desktop folder is made or removed by each case.
        for profile in SYSTEM_PROFILES.values():
            os.makedirs(session.host_path(profile), exist_ok=True)
        for folder in (cls.second.desktop, cls.second.temp):
            os.makedirs(session.host_path(folder), exist_ok=True)
        cls.import_registry(session, {
            r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList" + "\\" + SECOND_ADMIN_SID:
                {"ProfileImagePath": r"C:\users\admin2"}})
        inst.version_distribution(session, DIST1, "1.00.00", "v1")
        inst.version_distribution(session, DIST2, "2.00.00", "v2")
        inst.version_distribution(session, FAULTS1, "1.00.00", "v1", faults=True)
        inst.version_distribution(session, FAULTS2, "2.00.00", "v2", faults=True)

    @classmethod
    def import_registry(cls, session, keys):
        path = r"C:\accounts.reg"
        with open(session.host_path(path), "w", encoding="utf-16") as reg:
            reg.write(reg_file_text(keys))
        result = session.run(["reg", "import", path, harness.REG_VIEW], timeout=120)
        if result.returncode != 0:
            raise AssertionError(f"reg import failed: {result.stdout} {result.stderr}")

    def tearDown(self):
        for name in ("SETUP_FAULT_AT", "SETUP_FAULT"):
            self.session.env.pop(name, None)

    # The accounts

    def become(self, account):
        """The next runs are the account's: its desktop and temporary folder."""
        folders = {"Desktop": account.desktop}
        environment = {"TEMP": account.temp, "TMP": account.temp}
        explorer = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer"
        self.import_registry(self.session, {explorer + r"\User Shell Folders": folders,
                                            explorer + r"\Shell Folders": folders,
                                            r"HKEY_CURRENT_USER\Environment": environment})

    def run_as(self, account, command_line, expected=0):
        """Runs a command line to its end as the account (in a window station
        nobody sees, as a deployment tool does: a warning goes to the log
        only); returns the lines of the log it left in the account's
        temporary folder. The exit code must be the expected one."""
        self.become(account)
        folder = self.session.host_path(account.temp)
        before = {name for name in os.listdir(folder) if name.endswith(".log")}
        code = inst.hidden_station_run(self.session, command_line)
        new = sorted(name for name in os.listdir(folder) if name.endswith(".log") and name not in before)
        self.assertEqual(1, len(new), f"{command_line!r} left the logs {new}")
        log = inst.read_log(self.session, account.temp + "\\" + new[0])
        self.assertEqual(expected, code, "\n".join(log[-30:]))
        # Whatever the run left running (an uninstaller's self-removal) has ended.
        self.session.wait_idle()
        return log

    def uninstall_as(self, account):
        command = inst.uninstall_entry(self.session)["QuietUninstallString"]
        return self.run_as(account, command)

    # What the machine holds

    def desktops(self):
        """{account: what its desktop holds of the product}: the link's target,
        "no link", or "no Desktop folder"; and any staged or set-aside copy."""
        found = {}
        for account in self.accounts:
            folder = self.session.host_path(account.disk_desktop)
            if not os.path.isdir(folder):
                found[account.name] = "no Desktop folder"
                continue
            info = inst.link_info(self.session, account.link)
            held = info["target"] if info and "target" in info else ("no link" if info is None else str(info))
            leftovers = sorted(name for name in os.listdir(folder) if ".~qv" in name)
            found[account.name] = held + (f" and {leftovers}" if leftovers else "")
        return found

    def report(self, case, before, after):
        print(f"{case}:\n  before: {before}\n  after:  {after}", flush=True)

    def snapshot(self):
        return machine.snapshot(self.session, desktops=[account.disk_desktop for account in self.accounts])

    def clean_machine(self):
        """No installation, no link on any desktop, and SYSTEM's Desktop folder
        there (make_system_desktop) or in neither view of the system folder."""
        session = self.session
        for path in (inst.INSTALL_DIR, inst.group_folder(), inst.INSTALL_DIR + ".setup-journal"):
            host = session.host_path(path)
            if os.path.isdir(host):
                shutil.rmtree(host)
            elif os.path.exists(host):
                os.remove(host)
        for account in self.accounts:
            folder = session.host_path(account.disk_desktop)
            if os.path.isdir(folder):
                for name in os.listdir(folder):
                    os.remove(os.path.join(folder, name))
        session.run(["reg", "delete", inst.UNINSTALL_KEY, "/f", harness.REG_VIEW])
        inst.clear_standin_log(session)

    def system_desktop_folders(self):
        """The views of the system folder in which SYSTEM's Desktop folder is there."""
        return sorted(arch for arch, profile in SYSTEM_PROFILES.items()
                      if os.path.isdir(self.session.host_path(profile + r"\Desktop")))

    def set_system_desktop(self, there):
        for profile in SYSTEM_PROFILES.values():
            host = self.session.host_path(profile + r"\Desktop")
            if os.path.isdir(host):
                shutil.rmtree(host)
        if there:
            os.makedirs(self.session.host_path(self.system.disk_desktop))

    def assert_no_product(self):
        self.assertEqual({account.name: "no link" for account in self.accounts}, self.desktops())
        self.assertFalse(os.path.exists(self.session.host_path(inst.INSTALL_DIR + r"\Uninstall\install-record.txt")))
        self.assertIsNone(inst.uninstall_entry(self.session))
        self.assertFalse(os.path.exists(self.session.host_path(inst.group_folder())))

    # The cases

    def test_1_system_deployment_makes_the_missing_desktop_and_its_rollback_removes_it(self):
        session = self.session
        system = self.system
        self.clean_machine()
        self.set_system_desktop(False)
        before = self.desktops()
        log = self.run_as(system, f'"{FAULTS1}setup.exe" s')
        after = self.desktops()
        self.report("SYSTEM deploys, its profile without a Desktop folder (exit 0)", before, after)
        # Made in the build's own view of the system folder, and nowhere else.
        self.assertEqual([harness.ARCH], self.system_desktop_folders())
        self.assertEqual(APP, after[system.name])
        made = inst.operation_numbers(log, r"^make folder .*\\config\\systemprofile\\Desktop$")
        self.assertEqual(1, len(made), log)
        entry = inst.operation_numbers(log, r"^write value .*\\Uninstall\\ZTA470 value DisplayVersion$")
        self.assertEqual(1, len(entry))

        # The removal leaves the folder: it is the account's.
        self.uninstall_as(system)
        self.report("SYSTEM removes it (exit 0)", after, self.desktops())
        self.assert_no_product()
        self.assertEqual([harness.ARCH], self.system_desktop_folders())

        # A run that made the folder and then failed takes it away again.
        self.set_system_desktop(False)
        whole_before = self.snapshot()
        before = self.desktops()
        session.env["SETUP_FAULT_AT"] = str(entry[0])
        log = self.run_as(system, f'"{FAULTS1}setup.exe" s', expected=1603)
        self.report(f"SYSTEM deploys, operation {entry[0]} (the entry's version) fails (exit 1603)",
                    before, self.desktops())
        self.assertIn(f"Rollback: remove folder {system.desktop}: done", log)
        self.assertEqual([], self.system_desktop_folders())
        self.assertEqual([], machine.differences(whole_before, self.snapshot()))

    def test_2_killed_system_upgrade_is_finished_or_undone_by_another_administrator(self):
        session = self.session
        system, second = self.system, self.second
        self.clean_machine()
        self.set_system_desktop(True)
        self.run_as(system, f'"{DIST1}setup.exe" s')
        log = self.run_as(system, f'"{FAULTS2}setup.exe" s')
        link = re.escape(r"config\systemprofile\Desktop" + "\\" + LINK_NAME)
        saved = inst.operation_numbers(log, rf"^save link .*{link}")
        placed = inst.operation_numbers(log, rf"^move file .*{link}\.~qvnew -> ")
        dropped = inst.operation_numbers(log, rf"^delete file .*{link}\.~qvold$")
        self.assertEqual((1, 1, 1), (len(saved), len(placed), len(dropped)), log)
        # Ended while the link is saved and while it is put in place (the
        # next run undoes the upgrade), and while its old copy goes after the
        # commit (the next run finishes it); then another administrator runs
        # the new distribution's silent install, or the entry's quiet uninstall.
        for number, what, then in ((saved[0], "saving SYSTEM's link", "install"),
                                   (placed[0], "placing SYSTEM's link", "uninstall"),
                                   (dropped[0], "deleting the old copy of SYSTEM's link", "install")):
            with self.subTest(operation=number, then=then):
                self.clean_machine()
                self.run_as(system, f'"{DIST1}setup.exe" s')
                session.env["SETUP_FAULT_AT"] = str(number)
                session.env["SETUP_FAULT"] = "kill"
                self.become(system)
                self.assertEqual(inst.KILLED_EXIT_CODE,
                                 inst.hidden_station_run(session, f'"{FAULTS2}setup.exe" s'))
                del session.env["SETUP_FAULT_AT"], session.env["SETUP_FAULT"]
                self.assertTrue(os.path.exists(session.host_path(inst.INSTALL_DIR + ".setup-journal")))
                before = self.desktops()
                if then == "install":
                    log = self.run_as(second, f'"{DIST2}setup.exe" s')
                    after = self.desktops()
                    self.report(f"SYSTEM's upgrade ended at operation {number} ({what}); "
                                f"administrator B installs version 2 (exit 0)", before, after)
                    self.assertTrue(any(line.startswith("Journal of an interrupted run found") for line in log))
                    self.assertEqual("2.00.00", inst.uninstall_entry(session)["DisplayVersion"])
                    self.assertEqual({system.name: APP, self.admin.name: "no link", second.name: APP}, after)
                    before = after
                log = self.uninstall_as(second)
                self.report(("" if then == "install" else f"SYSTEM's upgrade ended at operation {number} ({what}); ")
                            + "administrator B removes it with the quiet uninstall (exit 0)", before, self.desktops())
                if then == "uninstall":
                    self.assertTrue(any(line.startswith("Journal of an interrupted run found") for line in log))
                self.assert_no_product()
                self.assertEqual([], inst.installed_files(session, system.disk_desktop))

    def test_3_no_desktop_keeps_a_link_to_a_program_that_is_gone(self):
        session = self.session
        system, admin, second = self.system, self.admin, self.second
        # Installed as SYSTEM, removed by an administrator.
        self.clean_machine()
        self.set_system_desktop(True)
        before = self.desktops()
        self.run_as(system, f'"{DIST1}setup.exe" s')
        installed = self.desktops()
        self.report("SYSTEM installs (exit 0)", before, installed)
        self.assertEqual({system.name: APP, admin.name: "no link", second.name: "no link"}, installed)
        self.uninstall_as(second)
        self.report("administrator B removes it with the quiet uninstall (exit 0)", installed, self.desktops())
        self.assert_no_product()

        # Installed by A, upgraded by B, removed by A.
        self.clean_machine()
        before = self.desktops()
        self.run_as(admin, f'"{DIST1}setup.exe" s')
        installed = self.desktops()
        self.report("administrator A installs version 1 (exit 0)", before, installed)
        self.run_as(second, f'"{DIST2}setup.exe" s')
        upgraded = self.desktops()
        self.report("administrator B upgrades to version 2 (exit 0)", installed, upgraded)
        # Both links lead to the installed program, and the record names both.
        self.assertEqual({system.name: "no link", admin.name: APP, second.name: APP}, upgraded)
        with open(session.host_path(inst.INSTALL_DIR + r"\Uninstall\install-record.txt"), encoding="utf-8") as file:
            record = file.read()
        for account in (admin, second):
            self.assertIn("link\t" + account.desktop + "\\" + LINK_NAME, record)
        self.uninstall_as(admin)
        self.report("administrator A removes it with the quiet uninstall (exit 0)", upgraded, self.desktops())
        self.assert_no_product()


if __name__ == "__main__":
    unittest.main()
