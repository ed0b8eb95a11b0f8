#!/usr/bin/env python3
"""The deploy folder's Windows Installer package under Wine's msiexec, started
as Windows starts the Installer's actions without impersonation: on a window
station nobody sees. One session runs the cases in sequence, each checked
against the whole machine: install; install again (nothing changes); repair
(the product's install run whole again after its program and link were
deleted); removal by product code (nothing of the product or the package
left); a product install that fails (msiexec fails, nothing left); and
setup.exe's 1618, while another setup runs, failing the package the same way.

Wine's msiexec ends a failed program action with 1627 where Windows' ends
with 1603: both are accepted as the failure, nothing else."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
import machine  # noqa: E402
from uninstallation import product_traces, record_standins, wait_for_script_end  # noqa: E402

import setup_facts  # noqa: E402
from deployment import msi  # noqa: E402
from setup_ini import read_setup_config  # noqa: E402

PACKAGE_FOLDER = harness.PROGRAM_FILES + r"\ZTA470 Package"
SETUP_LOG = harness.PROGRAM_FILES + r"\ZTA470 package.log"
RECORD_KEY = harness.SOFTWARE + r"\ZTA470 Package"
INSTALLER_ENTRY_ROOT = installation.UNINSTALL_ROOT
PACKAGE = r"C:\packages\product.msi"
# Windows' msiexec ends a failed action with 1603, Wine's with 1627.
FAILED = (1603, 1627)


def package_path():
    folder = os.path.join(harness.BUILD, "deploy", "msi")
    name, = [name for name in os.listdir(folder) if name.endswith(".msi")]
    return os.path.join(folder, name)


def package_property(name, path=None):
    table = subprocess.run(["msiinfo", "export", path or package_path(), "Property"], capture_output=True,
                           text=True, check=True).stdout
    for line in table.splitlines():
        key, _, value = line.partition("\t")
        if key == name:
            return value
    return None


class MsiPackageTest(harness.SessionTestCase):
    session_options = dict(winver="win7")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        record_standins(cls.session)
        os.makedirs(cls.session.host_path(r"C:\packages"))
        shutil.copyfile(package_path(), cls.session.host_path(PACKAGE))
        cls.product_code = package_property("ProductCode")
        # Packages of a newer and an older version, made from the same
        # distribution with another Version, as make dist makes them.
        cls.other_codes = {}
        with tempfile.TemporaryDirectory() as work:
            for name, version in (("newer", "2.00.00"), ("older", "0.90.00")):
                dist = os.path.join(work, name)
                shutil.copytree(harness.DIST, dist)
                ini = os.path.join(dist, "setup.ini")
                with open(ini, encoding="utf-8") as text:
                    lines = [f"Version={version}" if line.startswith("Version=") else line
                             for line in text.read().splitlines()]
                with open(ini, "w", encoding="utf-8") as text:
                    text.write("\n".join(lines) + "\n")
                package = os.path.join(work, name + ".msi")
                msi.build_package(read_setup_config(ini), setup_facts.VIEWS[harness.ARCH], dist, package)
                cls.other_codes[name] = package_property("ProductCode", package)
                shutil.copyfile(package, cls.session.host_path(rf"C:\packages\{name}.msi"))

    def msiexec(self, arguments, log_name):
        """msiexec with the arguments and a verbose log, on a window station
        nobody sees; returns its exit code and its log's text."""
        log = rf"C:\packages\{log_name}.log"
        code = installation.hidden_station_run(self.session, f"msiexec {arguments} /qn /l*v {log}", timeout=600)
        with open(self.session.host_path(log), "rb") as raw:
            data = raw.read()
        text = data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("utf-8", errors="replace")
        return code, text

    def package_state(self, product_code=None):
        """The package's own traces: its folder, its record, its entry."""
        folder = self.session.host_path(PACKAGE_FOLDER)
        entry = harness.reg_query(self.session, INSTALLER_ENTRY_ROOT + "\\" + (product_code or self.product_code))
        return {
            "folder": sorted(os.listdir(folder)) if os.path.isdir(folder) else None,
            "record": harness.reg_query(self.session, RECORD_KEY, "ProductCode"),
            "entry hidden": None if entry is None else entry.get("SystemComponent"),
        }

    def assert_installed(self, snapshot, version="1.00.00", product_code=None):
        entry = snapshot["entry"]
        self.assertIsNotNone(entry, "no uninstall entry of the product")
        self.assertEqual("REG_SZ " + version, entry[""].get("DisplayVersion"))
        state = self.package_state(product_code)
        self.assertEqual(product_code or self.product_code, state["record"])
        # The Installer's own entry is there, but not shown.
        self.assertEqual("0x1", state["entry hidden"])
        self.assertIn("setup.exe", state["folder"])
        self.assertIn("Application", state["folder"])

    def assert_nothing_left(self):
        self.assertTrue(wait_for_script_end(self.session))
        self.assertEqual([], product_traces(self.session))
        for code in [self.product_code] + list(self.other_codes.values()):
            self.assertEqual({"folder": None, "record": None, "entry hidden": None}, self.package_state(code))

    def test_sequence(self):
        before = machine.snapshot(self.session)
        self.assertEqual([], product_traces(self.session))

        # Install.
        code, log = self.msiexec(f"/i {PACKAGE}", "install")
        self.assertEqual(0, code, log[-2000:])
        installed = machine.snapshot(self.session)
        self.assert_installed(installed)
        print("install: 0;", len(machine.differences(before, installed)), "differences from the bare machine")
        # The Installer's log names setup.exe's own log, which tells the run.
        self.assertIn(f"SETUPEXELOG = {SETUP_LOG}", log)
        with open(self.session.host_path(SETUP_LOG), encoding="utf-8") as setup_log:
            self.assertTrue(setup_log.read().rstrip().endswith("Run ended with exit code 0: done"))
        entries = harness.reg_query_output(self.session, INSTALLER_ENTRY_ROOT)
        shown = [line for line in entries.splitlines() if line.strip()]
        print("Programs and Features keys:", shown)

        # Install again: already installed, nothing changes.
        code, _ = self.msiexec(f"/i {PACKAGE}", "again")
        self.assertEqual(0, code)
        self.assertEqual([], machine.differences(installed, machine.snapshot(self.session)))

        # Repair: the product's program and its desktop link are deleted,
        # and the product's install runs whole again.
        application = installation.INSTALL_DIR + r"\RIDoreDizor.exe"
        os.remove(self.session.host_path(application))
        os.remove(self.session.host_path(installation.desktop_link(self.session)))
        code, _ = self.msiexec(f"/i {PACKAGE} REINSTALL=ALL REINSTALLMODE=vomus", "repair")
        self.assertEqual(0, code)
        self.assertEqual([], machine.differences(installed, machine.snapshot(self.session)))

        # A newer package replaces this one, and upgrades the product
        # through setup.exe's own upgrade; an older one is refused.
        newer = self.other_codes["newer"]
        code, _ = self.msiexec(r"/i C:\packages\newer.msi", "upgrade")
        self.assertEqual(0, code)
        self.assertTrue(wait_for_script_end(self.session))
        self.assert_installed(machine.snapshot(self.session), "2.00.00", newer)
        self.assertIsNone(self.package_state()["entry hidden"], "the replaced package is still registered")
        print("upgrade to 2.00.00: 0")
        code, log = self.msiexec(r"/i C:\packages\older.msi", "downgrade")
        self.assertNotEqual(0, code)
        # The package's launch condition refused it. (Wine's msiexec, unlike
        # Windows', leaves the condition's message out of a quiet run's log.)
        self.assertIn(f"WIX_DOWNGRADE_DETECTED = {newer}", log)
        self.assertIn("LaunchConditions. Return value 0", log)
        self.assertNotIn("Action start", log.split("LaunchConditions. Return value 0", 1)[1])
        self.assert_installed(machine.snapshot(self.session), "2.00.00", newer)
        print("older package over 2.00.00:", code)

        # The product removed through its own entry (the command a tool
        # takes from it): the package goes with it, and installs again.
        quiet = harness.reg_query(self.session, installation.UNINSTALL_KEY, "QuietUninstallString")
        code = installation.hidden_station_run(self.session, quiet, timeout=600)
        self.assertEqual(0, code)
        self.assert_nothing_left()
        print("removal through the entry's QuietUninstallString: 0, the package is no longer installed")
        code, _ = self.msiexec(f"/i {PACKAGE}", "install-after-entry-removal")
        self.assertEqual(0, code)
        self.assert_installed(machine.snapshot(self.session))

        # Removal by product code: nothing of the product or the package.
        code, _ = self.msiexec(f"/x {self.product_code}", "remove")
        self.assertEqual(0, code)
        self.assert_nothing_left()
        self.assertEqual([], machine.differences(before, machine.snapshot(self.session)))
        code, _ = self.msiexec(f"/x {self.product_code}", "remove-again")
        self.assertEqual(1605, code)
        print("install again, repair, removal: 0, 0, 0; removal again:", code)

        # A product install that fails (a folder where its desktop link
        # goes): the package fails and rolls back its own files.
        blocker = self.session.host_path(installation.desktop_link(self.session))
        os.makedirs(blocker)
        code, _ = self.msiexec(f"/i {PACKAGE}", "failed")
        os.rmdir(blocker)
        self.assertIn(code, FAILED)
        print("failed product install:", code)
        self.assert_nothing_left()

        # Another setup runs: setup.exe ends with 1618, the package fails
        # the same way, and nothing is left.
        holder = installation.HeldSetupObject(self.session)
        try:
            code, _ = self.msiexec(f"/i {PACKAGE}", "busy")
        finally:
            holder.release()
        self.assertIn(code, FAILED)
        print("setup.exe's 1618:", code)
        self.assert_nothing_left()
        with open(self.session.host_path(SETUP_LOG), encoding="utf-8") as setup_log:
            self.assertIn("Run ended with exit code 1618", setup_log.read())

        # And once the other setup has ended, the package installs.
        code, _ = self.msiexec(f"/i {PACKAGE}", "install-later")
        self.assertEqual(0, code)
        self.assert_installed(machine.snapshot(self.session))

        # A record that is not one product code never reaches a command
        # line: the product goes, the package stays for its own removal.
        bogus = self.product_code + ' /i "C:\\packages\\older.msi'
        self.session.run(["reg", "add", RECORD_KEY, "/v", "ProductCode", "/d", bogus, "/f", harness.REG_VIEW])
        quiet = harness.reg_query(self.session, installation.UNINSTALL_KEY, "QuietUninstallString")
        code, lines = installation.logged_run(self.session, quiet, timeout=600, hidden_station=True)
        self.assertEqual(0, code)
        self.assertIn(f"Windows Installer package record HKLM\\{RECORD_KEY[5:]} left alone: it holds no product code",
                      lines)
        self.assertFalse([line for line in lines if "msiexec" in line.lower()])
        self.assertTrue(wait_for_script_end(self.session))
        self.assertEqual([], product_traces(self.session))
        self.assertEqual("0x1", self.package_state()["entry hidden"])
        code, _ = self.msiexec(f"/x {self.product_code}", "remove-last")
        self.assertEqual(0, code)
        self.assert_nothing_left()


if __name__ == "__main__":
    unittest.main()
