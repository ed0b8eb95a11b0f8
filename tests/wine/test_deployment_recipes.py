#!/usr/bin/env python3
"""The deploy folder's descriptions followed literally, as each tool follows
them, with nothing typed by hand: winget's manifests (the zip checked against
its hash and unpacked, the nested installer run with the Silent and Log
switches, the entry found by ProductCode in every view and its
DisplayVersion compared with PackageVersion, the uninstall through the
entry's QuietUninstallString, then no entry), and Intune's and
Configuration Manager's (the install command in the content folder, the
registry detection rule evaluated in the view it names, the uninstall
command, the detection again; and a second install while another setup
runs, whose code their table calls retry); and the Ansible playbook's
tasks, as its modules carry them out, over an installation of another
version (installed again, then found at the playbook's version), again
(nothing to do), and with product_state=absent (removed through the entry
that win_package finds by product_id)."""

import hashlib
import json
import os
import re
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import product_traces, record_standins, wait_for_script_end  # noqa: E402

try:
    import yaml
except ImportError:
    # The build's Python lacks it; Debian's has it (tools/bootstrap.sh).
    if sys.executable == "/usr/bin/python3":
        raise
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

DEPLOY = os.path.join(harness.BUILD, "deploy")
VIEW_SWITCHES = {True: "/reg:32", False: "/reg:64"}
# Where winget looks for an installed program's entry: both views of the
# machine's uninstall key, then the user's.
WINGET_ENTRY_ROOTS = [(r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall", "/reg:64"),
                      (r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall", "/reg:32"),
                      (r"HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall", "/reg:64")]


# Where ansible.windows.win_package's registry provider looks for an exe
# package's key, each read as its 64-bit PowerShell reads it.
WIN_PACKAGE_ROOTS = [rf"{hive}\{software}\Microsoft\Windows\CurrentVersion\Uninstall"
                     for hive in ("HKLM", "HKCU") for software in ("SOFTWARE", r"SOFTWARE\Wow6432Node")]


def load_json(*parts):
    with open(os.path.join(DEPLOY, *parts), encoding="utf-8") as text:
        return json.load(text)


def winget_manifests():
    folder = os.path.join(DEPLOY, "winget")
    manifests = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            manifest = yaml.safe_load(text)
        manifests[manifest["ManifestType"]] = manifest
    return manifests


def ansible_play():
    with open(os.path.join(DEPLOY, "ansible", "playbook.yml"), encoding="utf-8") as text:
        play, = yaml.safe_load(text)
    return play


def render(text, variables):
    """A task argument with the play's variables put in, as Jinja would."""
    return re.sub(r"\{\{ (\w+) \}\}", lambda match: str(variables[match.group(1)]), text)


def task_of(tasks, module, state="present"):
    """The arguments of the one task that runs module for state."""
    found = [task for task in tasks if module in task and task[module].get("state", "present") == state]
    assert len(found) == 1, found
    return found[0]


def unpack(session, zip_path, folder):
    """The zip unpacked into a Windows folder; returns the folder."""
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(session.host_path(folder))
    return folder


def registry_value(session, key, value, view):
    """A registry value's data as a tool reads it: key with its hive's full
    or short name, in the view named by its 32-bit switch."""
    key = key.replace("HKEY_LOCAL_MACHINE", "HKLM", 1)
    return harness.reg_query(session, key, value, view=view)


class DeploymentRecipesTest(harness.SessionTestCase):
    session_options = dict(winver="win7")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The stand-ins record outside the installation, which must go whole.
        record_standins(cls.session)

    def tearDown(self):
        # The self-removal script of an uninstall must be gone before the
        # next recipe installs, or it would take the new Uninstall folder.
        self.assertTrue(wait_for_script_end(self.session))
        self.assertEqual([], product_traces(self.session))

    def test_winget(self):
        manifests = winget_manifests()
        installer = manifests["installer"]
        package = installer["Installers"][0]
        self.assertEqual(harness.ARCH, package["Architecture"])
        # The download is the zip beside the manifests; winget checks its hash.
        zip_path = os.path.join(DEPLOY, package["InstallerUrl"].rsplit("/", 1)[1])
        with open(zip_path, "rb") as download:
            self.assertEqual(package["InstallerSha256"].lower(), hashlib.sha256(download.read()).hexdigest())
        self.assertEqual("zip", installer["InstallerType"])
        self.assertEqual("exe", installer["NestedInstallerType"])
        folder = unpack(self.session, zip_path, r"C:\winget\extracted")
        nested = folder + "\\" + installer["NestedInstallerFiles"][0]["RelativeFilePath"].replace("/", "\\")
        # winget names a log file in a folder of its own, which it has made.
        log_folder = r"C:\winget logs"
        os.makedirs(self.session.host_path(log_folder))
        log_path = log_folder + "\\install of " + manifests["version"]["PackageIdentifier"] + ".log"
        switches = installer["InstallerSwitches"]
        arguments = switches["Silent"] + " " + switches["Log"].replace("<LOGPATH>", log_path)
        code = harness.run_for_exit_code(self.session, f'"{nested}" {arguments}')
        self.assertEqual(0, code)
        with open(self.session.host_path(log_path), encoding="utf-8") as log:
            self.assertTrue(log.read().rstrip().endswith("Run ended with exit code 0: done"))

        expected = installer["AppsAndFeaturesEntries"][0]
        entry = self.winget_entry(expected["ProductCode"])
        self.assertIsNotNone(entry, "winget finds no entry of the ProductCode")
        self.assertEqual(manifests["version"]["PackageVersion"], entry["DisplayVersion"])
        self.assertEqual((expected["DisplayName"], expected["Publisher"], expected["DisplayVersion"]),
                         (entry["DisplayName"], entry["Publisher"], entry["DisplayVersion"]))

        self.assertEqual(0, harness.run_for_exit_code(self.session, entry["QuietUninstallString"]))
        self.assertIsNone(self.winget_entry(expected["ProductCode"]))

    def winget_entry(self, product_code):
        for root, view in WINGET_ENTRY_ROOTS:
            entry = harness.reg_query(self.session, root + "\\" + product_code, view=view)
            if entry is not None:
                return entry
        return None

    def test_intune(self):
        app = load_json("intune", "win32app.json")
        rule, = app["rules"]
        self.assertEqual(("detection", "string", "equal"), (rule["ruleType"], rule["operationType"], rule["operator"]))
        codes = {code["returnCode"]: code["type"] for code in app["returnCodes"]}

        def detected(check32bit=rule["check32BitOn64System"]):
            found = registry_value(self.session, rule["keyPath"], rule["valueName"], VIEW_SWITCHES[check32bit])
            return found == rule["comparisonValue"]

        self.follow(app["installCommandLine"], app["uninstallCommandLine"], codes, "success", "retry",
                    detected, lambda: detected(not rule["check32BitOn64System"]))

    def test_configuration_manager(self):
        deployment = load_json("configmgr", "application.json")["deploymentType"]
        clause = deployment["detectionClause"]
        self.assertEqual(("RegistryKeyValue", "LocalMachine", "String", "IsEquals"),
                         (clause["kind"], clause["hive"], clause["propertyType"], clause["expressionOperator"]))
        codes = {code["returnCode"]: code["codeType"] for code in deployment["returnCodes"]}

        def detected(is64bit=clause["is64Bit"]):
            found = registry_value(self.session, "HKLM\\" + clause["keyName"], clause["valueName"],
                                   VIEW_SWITCHES[not is64bit])
            return found == clause["expectedValue"]

        self.follow(deployment["installCommand"], deployment["uninstallCommand"], codes, "Success", "FastRetry",
                    detected, lambda: detected(not clause["is64Bit"]))

    def test_ansible(self):
        play = ansible_play()
        variables = play["vars"]
        tasks = play["tasks"]
        install_block = next(task["block"] for task in tasks if "block" in task)

        # An installation of another version is there before the play.
        older = harness.copy_distribution(self.session, folder=r"C:\older",
                                          ini_text=installation.sample_ini(Version="0.9.0"))
        self.assertEqual(0, harness.run_for_exit_code(self.session, f'"{older}setup.exe" s'))
        self.assertEqual("0.9.0", self.ansible_installed_version(variables))

        # The play's condition holds: the block runs. The zip beside the
        # playbook is unpacked on the host, then win_package runs the
        # installer with its arguments.
        self.assertNotEqual(variables["product_version"], self.ansible_installed_version(variables))
        zip_path = os.path.normpath(os.path.join(
            DEPLOY, "ansible", variables["distribution_zip"].replace("{{ playbook_dir }}/", "")))
        unpack(self.session, zip_path, variables["remote_folder"])
        package = task_of(install_block, "ansible.windows.win_package")["ansible.windows.win_package"]
        self.assertNotIn("product_id", package)
        command = f'"{render(package["path"], variables)}" {render(package["arguments"], variables)}'
        self.assertIn(harness.run_for_exit_code(self.session, command), variables["success_codes"])
        # What the play's check reads; a second play has nothing to do.
        self.assertEqual(variables["product_version"], self.ansible_installed_version(variables))

        removal = task_of(tasks, "ansible.windows.win_package", "absent")["ansible.windows.win_package"]
        product_id = render(removal["product_id"], variables)
        entry = None
        for root in WIN_PACKAGE_ROOTS:
            entry = entry or harness.reg_query(self.session, f"{root}\\{product_id}")
        self.assertIsNotNone(entry, "win_package finds no key of the product_id")
        code = harness.run_for_exit_code(self.session, entry["QuietUninstallString"])
        self.assertIn(code, variables["success_codes"])
        self.assertEqual("", self.ansible_installed_version(variables))

    def ansible_installed_version(self, variables):
        """The playbook's installed_version: the first DisplayVersion that
        win_reg_stat finds at the entry keys, or empty."""
        for key in variables["entry_keys"]:
            found = harness.reg_query(self.session, key.replace("HKLM:", "HKLM", 1), "DisplayVersion")
            if found is not None:
                return found
        return ""

    def follow(self, install_command, uninstall_command, codes, success, retry, detected, detected_in_other_view):
        """Install from the content folder, detect, uninstall, detect nothing;
        then a second install while another setup runs."""
        content = unpack(self.session, self.zip_path(), "C:\\content\\" + self.id().rsplit(".", 1)[1])
        self.assertFalse(detected())
        self.assertEqual(success, codes.get(self.run_in(content, install_command)))
        self.assertTrue(detected())
        # A rule of the other view would never find the installation.
        self.assertFalse(detected_in_other_view())

        self.assertEqual(success, codes.get(harness.run_for_exit_code(self.session, uninstall_command)))
        self.assertFalse(detected())

        holder = installation.HeldSetupObject(self.session)
        try:
            self.assertEqual(retry, codes.get(self.run_in(content, install_command)))
        finally:
            holder.release()
        self.assertFalse(detected())

    def zip_path(self):
        name, = [name for name in os.listdir(DEPLOY) if name.endswith(".zip")]
        return os.path.join(DEPLOY, name)

    def run_in(self, folder, command_line):
        """The tool's way: the command as given, run in the content folder."""
        return harness.run_for_exit_code(self.session, command_line, folder=folder)


if __name__ == "__main__":
    unittest.main()
