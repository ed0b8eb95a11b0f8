"""Helpers of the tests of runs as different accounts: an account is stood
for as a second profile would have it, the shell's Desktop folder (User Shell
Folders and Shell Folders) and the temporary folder (TEMP, TMP) pointed
elsewhere between runs, the second administrator's profile listed under
ProfileList; SYSTEM's profile is there in both views of the system folder, as
on Windows, its Desktop folder made or removed by each case. On Windows 10
(Wine's win10 setting: an undeclared program is told 6.2)."""

import os
import shutil
import sys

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


class AccountsTestCase(harness.SessionTestCase):
    """Three accounts (SYSTEM, administrators A and B) and two versions of the
    distribution, of the product and of the test build."""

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
        harness.reg_change(session, "import", path, harness.REG_VIEW)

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
        with_folder = [account for account in self.accounts
                       if os.path.isdir(self.session.host_path(account.disk_desktop))]
        # Every account's link read back by one start of the probe.
        infos = dict(zip((account.name for account in with_folder),
                         inst.link_infos(self.session, [account.link for account in with_folder])))
        for account in self.accounts:
            folder = self.session.host_path(account.disk_desktop)
            if account.name not in infos:
                found[account.name] = "no Desktop folder"
                continue
            info = infos[account.name]
            held = info["target"] if info and "target" in info else ("no link" if info is None else str(info))
            leftovers = sorted(name for name in os.listdir(folder) if ".~qv" in name)
            found[account.name] = held + (f" and {leftovers}" if leftovers else "")
        return found

    def report(self, case, before, after):
        """Prints what each desktop held before a step of a case and after it."""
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
