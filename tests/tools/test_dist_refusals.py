#!/usr/bin/env python3
"""make_dist.py refuses, naming the reason, a setup.ini or payload that
setup.exe would refuse at install time, and makes nothing then; what setup.exe
accepts it makes into a distribution and its deploy folder. Tried as a
packager tries it: the script run on folders of their own."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

import dist_check  # noqa: E402
import setup_facts  # noqa: E402
from setup_ini import parse_setup_config  # noqa: E402

PAYLOAD_FILES = ("RIDoreDizor.exe", "mingwm10.dll", "NorSrvSetup.exe")


def config_of(**values):
    """The settings of a setup.ini with these values, each in its section."""
    customized = {"APPFolderName", "APPFileName"}
    text = "[Customized_Setting]\n" + "".join(f"{key}={value}\n" for key, value in values.items() if key in customized)
    text += "[Startup]\n" + "".join(f"{key}={value}\n" for key, value in values.items() if key not in customized)
    return parse_setup_config(text.encode("utf-8"))


def make_payload(folder, files=PAYLOAD_FILES):
    os.makedirs(folder, exist_ok=True)
    for name in files:
        with open(os.path.join(folder, name), "wb") as payload_file:
            payload_file.write(b"MZ")


class ConfigurationRefusalTest(unittest.TestCase):
    def test_refused_keys(self):
        # (setup.ini values, the key setup.exe refuses or None)
        cases = [
            ({}, None),
            (dict(AppName="Quorvel \u7ba1\u7406 2.0", APPFolderName="ZTA 470"), None),
            (dict(APPFileName="app.v2.exe"), None),
            (dict(APPFolderName=""), "APPFolderName"),
            (dict(APPFolderName="..\\Windows"), "APPFolderName"),
            (dict(APPFolderName="ZTA:470"), "APPFolderName"),
            (dict(APPFolderName="ZTA470."), "APPFolderName"),
            # Blanks around a value go, but not inside its quotes.
            (dict(APPFolderName="ZTA470 "), None),
            (dict(APPFolderName='"ZTA470 "'), "APPFolderName"),
            (dict(APPFileName="sub/app.exe"), "APPFileName"),
            (dict(APPFileName="app?.exe"), "APPFileName"),
            (dict(APPFileName="nul.exe"), "APPFileName"),
            (dict(APPFileName="COM1"), "APPFileName"),
            (dict(AppName="LPT9.txt"), "AppName"),
            (dict(AppName="A|B"), "AppName"),
            (dict(AppName="A\tB"), "AppName"),
            (dict(AppName="CONSOLE"), None),
            (dict(AppName="com0"), None),
            # An overlong value is named before any name is judged.
            (dict(AppName="", CompanyName="c" * 260), "CompanyName"),
            (dict(Version="v" * 260), "Version"),
        ]
        for values, key in cases:
            with self.subTest(values=values):
                refused = dist_check.refused_key(config_of(**values))
                self.assertEqual(key, refused and refused[0])
                if refused:
                    self.assertIn(f'"{key}" in setup.ini', refused[1])


class PayloadRefusalTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="payload-")
        self.addCleanup(shutil.rmtree, self.root)

    def reasons(self, files, view="x86", **values):
        payload = os.path.join(self.root, "payload")
        shutil.rmtree(payload, ignore_errors=True)
        make_payload(payload, files)
        return dist_check.refusals(config_of(**values), payload, setup_facts.VIEWS[view])

    def test_required_files(self):
        self.assertEqual([], self.reasons(PAYLOAD_FILES))
        # Windows finds a file whatever the case of its name.
        self.assertEqual([], self.reasons(("ridoredizor.EXE", "MINGWM10.dll", "norsrvsetup.exe")))
        for missing in PAYLOAD_FILES:
            with self.subTest(missing=missing):
                reasons = self.reasons([name for name in PAYLOAD_FILES if name != missing])
                self.assertEqual(1, len(reasons))
                self.assertIn(f'"Application\\{missing}"', reasons[0])
        # The application named by APPFileName, not the sample's.
        reasons = self.reasons(PAYLOAD_FILES, APPFileName="Manager.exe")
        self.assertEqual(1, len(reasons))
        self.assertIn('"Application\\Manager.exe"', reasons[0])

    def test_a_folder_is_no_file(self):
        payload = os.path.join(self.root, "payload")
        make_payload(payload, PAYLOAD_FILES[1:])
        os.makedirs(os.path.join(payload, PAYLOAD_FILES[0]))
        self.assertEqual(1, len(dist_check.refusals(config_of(), payload, setup_facts.VIEWS["x86"])))

    def test_paths_of_the_installation_that_cannot_fit(self):
        # "C:\Program Files (x86)\" and the folder name, then the longest file
        # below it: one character more than fits is refused, in its view.
        room = dist_check.FIELD_CHARACTERS - len(dist_check.LONGEST_FIXED_INSTALLED_PATH)
        for view in ("x86", "x64"):
            prefix = len(setup_facts.install_folder(setup_facts.VIEWS[view], ""))
            with self.subTest(view=view):
                self.assertEqual([], self.reasons(PAYLOAD_FILES, view, APPFolderName="f" * (room - prefix)))
                reasons = self.reasons(PAYLOAD_FILES, view, APPFolderName="f" * (room - prefix + 1))
                self.assertEqual(1, len(reasons))
                self.assertIn("is longer than 259 characters", reasons[0])
        # The start menu's group and link are named after AppName twice.
        reasons = self.reasons(PAYLOAD_FILES, AppName="a" * 110)
        self.assertEqual(1, len(reasons))
        self.assertIn("Start Menu\\Programs\\" + "a" * 110 + "\\" + "a" * 110 + ".lnk", reasons[0])
        long_file = "a" * 230 + ".exe"
        self.assertIn("is longer than 259 characters",
                      self.reasons(PAYLOAD_FILES + (long_file,), APPFileName=long_file)[0])


class MakeDistAsAPackagerTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="packager-")
        self.addCleanup(shutil.rmtree, self.root)
        self.setup = os.path.join(self.root, "setup.exe")
        with open(self.setup, "wb") as setup:
            setup.write(b"MZ setup")
        self.languages = os.path.join(self.root, "lang")
        os.makedirs(self.languages)

    def make_dist(self, files=PAYLOAD_FILES, ini_text=None):
        payload = os.path.join(self.root, "payload")
        make_payload(payload, files)
        ini = os.path.join(self.root, "setup.ini")
        if ini_text is None:
            shutil.copyfile(os.path.join(SOURCE, "res", "sample", "setup.ini"), ini)
        else:
            with open(ini, "wb") as ini_file:
                ini_file.write(ini_text if isinstance(ini_text, bytes) else ini_text.encode("utf-8"))
        out = os.path.join(self.root, "out", "dist")
        result = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "make_dist.py"),
                                 "--payload", payload, "--ini", ini, "--out", out, "--setup", self.setup,
                                 "--languages", self.languages],
                                capture_output=True, text=True, timeout=120)
        return result, out, os.path.join(self.root, "out", "deploy")

    def test_a_payload_without_its_application_gives_no_distribution(self):
        result, out, deploy = self.make_dist(files=PAYLOAD_FILES[1:])
        self.assertNotEqual(0, result.returncode)
        self.assertIn('lacks the file "RIDoreDizor.exe"', result.stderr)
        self.assertFalse(os.path.exists(out))
        self.assertFalse(os.path.exists(deploy))

    def test_a_refused_setup_ini_names_its_key_and_the_payload_too(self):
        result, out, _ = self.make_dist(files=PAYLOAD_FILES[1:],
                                        ini_text="[Customized_Setting]\nAPPFolderName=..\\..\\Windows\n")
        self.assertNotEqual(0, result.returncode)
        self.assertIn('"APPFolderName" in setup.ini cannot be used as a file or folder name', result.stderr)
        self.assertIn('lacks the file "RIDoreDizor.exe"', result.stderr)
        self.assertFalse(os.path.exists(out))

    def test_no_version_to_detect_gives_no_deploy_folder(self):
        result, out, deploy = self.make_dist(ini_text="[Startup]\nVersion=\n")
        self.assertNotEqual(0, result.returncode)
        self.assertIn("Version", result.stderr)
        self.assertFalse(os.path.exists(out) or os.path.exists(deploy))

    def test_a_whole_payload_gives_the_distribution_and_its_deploy_folder(self):
        result, out, deploy = self.make_dist()
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertEqual("", result.stderr)
        self.assertEqual(sorted(PAYLOAD_FILES), sorted(os.listdir(os.path.join(out, "Application"))))
        self.assertTrue(os.path.isfile(os.path.join(deploy, "ZTA470-1.00.00-x86.zip")))
        # The same distribution gives the same zip, byte for byte.
        with open(os.path.join(deploy, "ZTA470-1.00.00-x86.zip"), "rb") as first:
            first = first.read()
        os.utime(os.path.join(self.root, "payload", PAYLOAD_FILES[0]), (1, 1))
        self.make_dist()
        with open(os.path.join(deploy, "ZTA470-1.00.00-x86.zip"), "rb") as second:
            self.assertEqual(first, second.read())

    def test_what_works_but_surprises_is_made_with_a_warning(self):
        for ini_text, warning in [
                # setup.exe reads such a file in the code page of each machine.
                ("[Startup]\nAppName=Qu\u00f6rvel Manager\n".encode("cp1252"), "byte order mark"),
                ("[Customized_Setting]\nLaunchAPInSilentMode=1\n", "starts the application as SYSTEM")]:
            with self.subTest(warning=warning):
                result, out, _ = self.make_dist(ini_text=ini_text)
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertEqual(1, result.stderr.count("warning"), result.stderr)
                self.assertIn(warning, result.stderr)
                self.assertTrue(os.path.isfile(os.path.join(out, "setup.exe")))


if __name__ == "__main__":
    unittest.main()
