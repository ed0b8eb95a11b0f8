#!/usr/bin/env python3
"""The deploy folder beside each build's distribution: every file parses as
what it is and holds every field its tool requires; the winget manifests agree
with each other and with the zip's hash; the zip is the distribution; every
description names the same commands, key and view; and Ansible accepts the
playbook. (The Wine tests follow the descriptions on a machine.)"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

try:
    import yaml
except ImportError:
    # The build's Python lacks it; Debian's has it (tools/bootstrap.sh).
    if sys.executable == "/usr/bin/python3":
        raise
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

BUILD = os.environ.get("SETUP_BUILD_DIR", os.path.join("build", "x64"))
BUILD_ROOT = os.path.dirname(os.path.abspath(BUILD))
SOURCE = os.path.abspath(os.environ.get("SETUP_SOURCE_DIR", "."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

import setup_facts  # noqa: E402
from setup_ini import read_setup_config  # noqa: E402

# What winget's manifest schema requires of each file, and its patterns.
WINGET_REQUIRED = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
    "installer": {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
    "defaultLocale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"},
}
WINGET_INSTALLER_REQUIRED = {"Architecture", "InstallerUrl", "InstallerSha256"}
WINGET_IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
WINGET_RESPONSES = {"packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
                    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
                    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
                    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                    "custom"}
INTUNE_CODE_TYPES = {"failed", "success", "softReboot", "hardReboot", "retry"}
CONFIGMGR_CODE_TYPES = {"Failure", "Success", "FastRetry", "HardReboot", "SoftReboot"}


def load_yaml(path):
    with open(path, encoding="utf-8") as text:
        return yaml.safe_load(text)


def load_json(path):
    with open(path, encoding="utf-8") as text:
        return json.load(text)


def distribution_files(dist):
    files = {}
    for folder, _folders, names in os.walk(dist):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as data:
                files[os.path.relpath(path, dist).replace(os.sep, "/")] = data.read()
    return files


class DeployFolderTest(unittest.TestCase):
    @staticmethod
    def builds():
        """(view, setup.ini's values, deploy folder, distribution folder) of each build."""
        found = []
        for arch, view in setup_facts.VIEWS.items():
            build = os.path.join(BUILD_ROOT, arch)
            config = read_setup_config(os.path.join(build, "dist", "setup.ini"))
            found.append((view, config, os.path.join(build, "deploy"), os.path.join(build, "dist")))
        return found

    def winget_manifests(self, deploy):
        manifests = {}
        for name in sorted(os.listdir(os.path.join(deploy, "winget"))):
            path = os.path.join(deploy, "winget", name)
            manifest = load_yaml(path)
            with open(path, encoding="utf-8") as text:
                schema_line = next(line for line in text if "$schema=" in line)
            manifests[manifest["ManifestType"]] = (name, manifest, schema_line)
        return manifests

    def test_listing(self):
        for view, config, deploy, _dist in self.builds():
            with self.subTest(arch=view.arch):
                zip_name = f"{config.folder_name}-{config.version}-{view.arch}.zip"
                identifier = "Quorvel.HWRAIDManager"
                found = sorted(os.path.relpath(os.path.join(folder, name), deploy)
                               for folder, _folders, names in os.walk(deploy) for name in names)
                self.assertEqual(sorted([
                    "README.md", zip_name, "ansible/playbook.yml", "configmgr/New-Application.ps1",
                    "configmgr/application.json", "intune/win32app.json", f"winget/{identifier}.yaml",
                    f"winget/{identifier}.installer.yaml", f"winget/{identifier}.locale.en-US.yaml",
                    f"msi/{config.folder_name}-{config.version}-{view.arch}.msi"]), found)

    def test_the_zip_is_the_distribution(self):
        for view, config, deploy, dist in self.builds():
            with self.subTest(arch=view.arch):
                zip_name = f"{config.folder_name}-{config.version}-{view.arch}.zip"
                with zipfile.ZipFile(os.path.join(deploy, zip_name)) as archive:
                    entries = archive.infolist()
                    names = [entry.filename for entry in entries]
                    self.assertEqual(sorted(names), names)
                    self.assertEqual({(1980, 1, 1, 0, 0, 0)}, {entry.date_time for entry in entries})
                    self.assertEqual(distribution_files(dist), {entry.filename: archive.read(entry) for entry in entries})

    def test_winget_manifests(self):
        for view, config, deploy, _dist in self.builds():
            with self.subTest(arch=view.arch):
                manifests = self.winget_manifests(deploy)
                self.assertEqual(set(WINGET_REQUIRED), set(manifests))
                identifiers = set()
                for kind, (name, manifest, schema_line) in manifests.items():
                    self.assertEqual(set(), WINGET_REQUIRED[kind] - set(manifest), name)
                    version = manifest["ManifestVersion"]
                    self.assertTrue(schema_line.startswith("# yaml-language-server: $schema="), name)
                    self.assertTrue(schema_line.strip().endswith(f".{kind}.{version}.schema.json"), name)
                    self.assertRegex(manifest["PackageIdentifier"], WINGET_IDENTIFIER)
                    self.assertTrue(name.startswith(manifest["PackageIdentifier"] + "."), name)
                    identifiers.add((manifest["PackageIdentifier"], manifest["PackageVersion"], version))
                self.assertEqual(1, len(identifiers))
                self.assertEqual(config.version, manifests["version"][1]["PackageVersion"])

                installer = manifests["installer"][1]
                self.assertEqual(1, len(installer["Installers"]))
                package = installer["Installers"][0]
                self.assertEqual(set(), WINGET_INSTALLER_REQUIRED - set(package))
                self.assertEqual(view.arch, package["Architecture"])
                self.assertRegex(package["InstallerUrl"], r"^https://.+/" + re.escape(
                    f"{config.folder_name}-{config.version}-{view.arch}.zip") + "$")
                with open(os.path.join(deploy, os.path.basename(package["InstallerUrl"])), "rb") as zip_file:
                    self.assertEqual(hashlib.sha256(zip_file.read()).hexdigest(), package["InstallerSha256"].lower())
                self.assertEqual(("zip", "exe", [{"RelativeFilePath": "setup.exe"}], "machine", "elevationRequired"),
                                 (installer["InstallerType"], installer["NestedInstallerType"],
                                  installer["NestedInstallerFiles"], installer["Scope"],
                                  installer["ElevationRequirement"]))
                switches = installer["InstallerSwitches"]
                self.assertNotIn("InstallLocation", switches)
                self.assertIn("<LOGPATH>", switches["Log"])
                self.assertEqual(setup_facts.install_arguments(), switches["Silent"])
                responses = {code["InstallerReturnCode"]: code["ReturnResponse"]
                             for code in installer["ExpectedReturnCodes"]}
                self.assertLessEqual(set(responses.values()), WINGET_RESPONSES)
                self.assertEqual("installInProgress", responses[1618])
                self.assertEqual([{"DisplayName": config.app_name, "Publisher": config.company_name,
                                   "DisplayVersion": config.version, "ProductCode": config.folder_name,
                                   "InstallerType": "exe"}], installer["AppsAndFeaturesEntries"])
                locale = manifests["defaultLocale"][1]
                self.assertEqual((config.company_name, config.app_name), (locale["Publisher"], locale["PackageName"]))
                self.assertEqual(locale["PackageLocale"], manifests["version"][1]["DefaultLocale"])

    def test_intune_app(self):
        for view, config, deploy, _dist in self.builds():
            with self.subTest(arch=view.arch):
                app = load_json(os.path.join(deploy, "intune", "win32app.json"))
                self.assertEqual("#microsoft.graph.win32LobApp", app["@odata.type"])
                self.assertEqual(("setup.intunewin", "setup.exe", "system"),
                                 (app["fileName"], app["setupFilePath"], app["installExperience"]["runAsAccount"]))
                self.assertEqual(setup_facts.install_command(), app["installCommandLine"])
                self.assertEqual(setup_facts.uninstall_command(view, config.folder_name), app["uninstallCommandLine"])
                self.assertEqual([{
                    "@odata.type": "#microsoft.graph.win32LobAppRegistryRule", "ruleType": "detection",
                    "check32BitOn64System": view.arch == "x86",
                    "keyPath": f"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                               f"{config.folder_name}",
                    "valueName": "DisplayVersion", "operationType": "string", "operator": "equal",
                    "comparisonValue": config.version}], app["rules"])
                codes = {code["returnCode"]: code["type"] for code in app["returnCodes"]}
                self.assertLessEqual(set(codes.values()), INTUNE_CODE_TYPES)
                self.assertEqual({0: "success", 1602: "failed", 1603: "failed", 1618: "retry"}, codes)

    def test_configmgr_application(self):
        for view, config, deploy, _dist in self.builds():
            with self.subTest(arch=view.arch):
                description = load_json(os.path.join(deploy, "configmgr", "application.json"))
                application, deployment = description["application"], description["deploymentType"]
                self.assertEqual((config.app_name, config.company_name, config.version),
                                 (application["name"], application["publisher"], application["softwareVersion"]))
                self.assertEqual(("Script", "InstallForSystem", "Hidden"),
                                 (deployment["technology"], deployment["installationBehaviorType"],
                                  deployment["userInteractionMode"]))
                self.assertEqual(setup_facts.install_command(), deployment["installCommand"])
                self.assertEqual(setup_facts.uninstall_command(view, config.folder_name),
                                 deployment["uninstallCommand"])
                clause = deployment["detectionClause"]
                self.assertEqual(("LocalMachine", setup_facts.view_key(config.folder_name), "DisplayVersion",
                                  view.arch == "x64", "String", "IsEquals", config.version),
                                 (clause["hive"], clause["keyName"], clause["valueName"], clause["is64Bit"],
                                  clause["propertyType"], clause["expressionOperator"], clause["expectedValue"]))
                codes = {code["returnCode"]: code["codeType"] for code in deployment["returnCodes"]}
                self.assertLessEqual(set(codes.values()), CONFIGMGR_CODE_TYPES)
                self.assertEqual("FastRetry", codes[1618])
                # The script reads only fields the description has.
                with open(os.path.join(deploy, "configmgr", "New-Application.ps1"), encoding="utf-8") as script:
                    script = script.read()
                sources = {"app": application, "type": deployment, "clause": clause,
                           "code": deployment["returnCodes"][0]}
                for variable, field in re.findall(r"\$(app|type|clause|code)\.(\w+)", script):
                    self.assertIn(field, sources[variable], f"${variable}.{field}")

    def test_ansible_playbook(self):
        ansible = shutil.which("ansible-playbook")
        self.assertIsNotNone(ansible, "ansible-playbook is missing: run tools/bootstrap.sh")
        for view, config, deploy, _dist in self.builds():
            with self.subTest(arch=view.arch):
                playbook_path = os.path.join(deploy, "ansible", "playbook.yml")
                with tempfile.TemporaryDirectory(prefix="ansible-") as ansible_temp:
                    result = subprocess.run([ansible, "--syntax-check", "-i", "localhost,", playbook_path],
                                            capture_output=True, text=True, timeout=300,
                                            env=dict(os.environ, ANSIBLE_NOCOLOR="1", ANSIBLE_HOME=ansible_temp,
                                                     ANSIBLE_LOCAL_TEMP=ansible_temp))
                self.assertEqual(0, result.returncode, result.stdout + result.stderr)
                play = load_yaml(playbook_path)[0]
                variables = play["vars"]
                self.assertEqual((config.folder_name, config.version, setup_facts.install_arguments(), [0], 1618),
                                 (variables["product_id"], variables["product_version"], variables["install_arguments"],
                                  variables["success_codes"], variables["retry_code"]))
                self.assertEqual(["HKLM:\\" + key for key in setup_facts.entry_keys(view, config.folder_name)],
                                 variables["entry_keys"])
                self.assertTrue(os.path.isfile(os.path.join(
                    deploy, "ansible", variables["distribution_zip"].replace("{{ playbook_dir }}/", ""))))
                tasks = play["tasks"] + play["tasks"][2]["block"]
                packages = [task["ansible.windows.win_package"] for task in tasks
                            if "ansible.windows.win_package" in task]
                packages = {package.get("state", "present"): package for package in packages}
                self.assertEqual({"present", "absent"}, set(packages))
                self.assertEqual("{{ install_arguments }}", packages["present"]["arguments"])
                self.assertEqual("{{ product_id }}", packages["absent"]["product_id"])

    def test_windows_installer_package(self):
        """The package's identity, platform and sequence, read back with
        msitools as the Installer reads them."""
        from deployment import msi
        for view, config, deploy, _dist in self.builds():
            with self.subTest(arch=view.arch):
                package = os.path.join(deploy, "msi", msi.package_name(config, view))

                def table(name):
                    text = subprocess.run(["msiinfo", "export", package, name], capture_output=True, text=True,
                                          check=True).stdout
                    return [line.split("\t") for line in text.splitlines()[3:]]

                properties = dict(row[:2] for row in table("Property"))
                self.assertEqual({"ALLUSERS": "1", "ARPSYSTEMCOMPONENT": "1", "ProductName": config.app_name,
                                  "Manufacturer": config.company_name, "ProductVersion": "1.0.0",
                                  "ProductCode": msi.product_code(config, view),
                                  "UpgradeCode": msi.upgrade_code(config, view)},
                                 {name: properties.get(name) for name in (
                                     "ALLUSERS", "ARPSYSTEMCOMPONENT", "ProductName", "Manufacturer",
                                     "ProductVersion", "ProductCode", "UpgradeCode")})
                summary = subprocess.run(["msiinfo", "suminfo", package], capture_output=True, text=True,
                                         check=True).stdout
                platform = "Intel" if view.arch == "x86" else "x64"
                self.assertIn(f"Template: {platform};1033", summary)
                sequence = {row[0]: (row[1], int(row[2])) for row in table("InstallExecuteSequence")}
                # The product's install after the package's files and its
                # registration, before the commit; its removal before the
                # package's files go and after its record went.
                self.assertLess(sequence["InstallFiles"][1], sequence["InstallProduct"][1])
                self.assertLess(sequence["PublishProduct"][1], sequence["InstallProduct"][1])
                self.assertLess(sequence["InstallProduct"][1], sequence["InstallFinalize"][1])
                self.assertLess(sequence["RemoveRegistryValues"][1], sequence["RemoveProduct"][1])
                self.assertLess(sequence["RemoveProduct"][1], sequence["RemoveFiles"][1])
                self.assertLess(sequence["InstallInitialize"][1], sequence["RemoveProduct"][1])
                self.assertIn("NOT UPGRADINGPRODUCTCODE", sequence["RemoveProduct"][0])
                actions = {row[0]: (int(row[1]), row[3]) for row in table("CustomAction")}
                deferred_no_impersonation = 1024 | 2048
                for name in ("InstallProduct", "RemoveProduct"):
                    self.assertEqual(deferred_no_impersonation, actions[name][0] & deferred_no_impersonation)
                self.assertEqual('s "log=[SETUPEXELOG]"', actions["InstallProduct"][1])
                self.assertEqual('"[PRODUCTLOCATION]\\Uninstall\\setup.exe" SilentDel "log=[SETUPEXELOG]"',
                                 actions["RemoveProduct"][1])
                # An older package over a newer installation is refused with the package's own words.
                conditions = dict(row[:2] for row in table("LaunchCondition"))
                self.assertEqual(msi.DOWNGRADE_MESSAGE, conditions.get("NOT WIX_DOWNGRADE_DETECTED"))
                # The codes follow from the names alone: another version has
                # another product code and the same upgrade code.
                other = read_setup_config(os.path.join(SOURCE, "res", "sample", "setup.ini"))
                other.version = "1.00.01"
                self.assertNotEqual(msi.product_code(config, view), msi.product_code(other, view))
                self.assertEqual(msi.upgrade_code(config, view), msi.upgrade_code(other, view))
                self.assertEqual(["1.0.0", "2.10.300", None, None, None],
                                 [msi.msi_version(v) for v in ("1.00.00", "02.10.0300", "1.0 beta", "256.0", "1")])


if __name__ == "__main__":
    unittest.main()
