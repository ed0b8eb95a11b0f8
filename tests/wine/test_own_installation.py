#!/usr/bin/env python3
"""The uninstaller works only on its own installation, on a machine where
another product of the same kind is installed and running: a tampered
Uninstall\\setup.ini, an uninstall entry that names another uninstaller or
holds a key below it, read-only files and a file a running program holds.
Every case reads the outcome back from the machine, the other product's
files, links, entry and window included."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import uninstallation as un  # noqa: E402
import wizard  # noqa: E402

PROGRAM_FILES = un.install_dir("").rstrip("\\")

OUR_UNINSTALL = inst.INSTALL_DIR + r"\Uninstall"
OUR_ENTRY = un.UNINSTALL_ROOT + r"\ZTA470"
OUR_APP = inst.INSTALL_DIR + r"\RIDoreDizor.exe"

OTHER_FOLDER = "QvOther"
OTHER_NAME = "Quorvel Other Tool"
OTHER_FILE = "OtherTool.exe"
OTHER_DIR = un.install_dir(OTHER_FOLDER)
OTHER_ENTRY = un.UNINSTALL_ROOT + "\\" + OTHER_FOLDER
OTHER_UNINSTALL_COMMAND = f'"{OTHER_DIR}\\Uninstall\\setup.exe" delpkg'

FILE_NOT_REMOVED = ('The file "{}" could not be removed: a program may still use it. Close that program and '
                    'run the uninstall again; the uninstall entry and the uninstaller are kept until then. '
                    'Nothing was removed.')


def other_product(session):
    """Everything of the other product: files, entry, links with their targets."""
    group = un.paths_below(session, inst.group_folder(OTHER_NAME))
    desktop_link = inst.desktop_link(session, OTHER_NAME)
    # The links and the entry, read back by one start of the probe.
    *links, entry = inst.link_infos(session, [desktop_link] + group, ("values", OTHER_ENTRY))
    return {
        "files": un.paths_below(session, OTHER_DIR),
        "entry": None if entry is None else {name: data for name, (_type, data) in entry[""].items()},
        "desktop link": links[0],
        "group": dict(zip(group, links[1:])),
    }


# What a test run itself leaves on drive C: and Wine keeps changing in the
# registry, apart from anything the setup does.
NOISE_FILES = ("C:\\dist", "C:\\standin.log", "C:\\failwatch.", "C:\\uninstallwatch.", "C:\\held-",
               "C:\\users\\{user}\\Temp")
NOISE_KEYS = ("\\Wine\\", "\\Explorer\\", "\\Microsoft\\Cryptography\\RNG")
# The compatibility marks of the programs the setup ran or installed: the
# uninstall leaves them, as it always has.
COMPAT_MARKS = "\\Compatibility Assistant\\Persisted : "


class OwnInstallationTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        session = cls.session
        inst.record_standins(session)
        # The other product: a distribution of its own, its application under
        # another file name, installed and running.
        other_dist = harness.copy_distribution(session, r"C:\otherdist", ini_text=inst.sample_ini(
            APPFolderName=OTHER_FOLDER, AppName=OTHER_NAME, APPFileName=OTHER_FILE))
        os.rename(session.host_path(other_dist + r"Application\RIDoreDizor.exe"),
                  session.host_path(other_dist + "Application\\" + OTHER_FILE))
        code, warnings = inst.silent_install(session, other_dist)
        if code != 0 or warnings:
            raise AssertionError(f"the other product's install failed: {code} {warnings}")
        cls.other_app = session.start([OTHER_DIR + "\\" + OTHER_FILE])
        if not inst.wait_for_line(session, "app window ready"):
            raise AssertionError("the other product's application shows no window")
        cls.other_before = other_product(session)
        cls.machine_before = un.machine_state(session)

    def setUp(self):
        self.install_ours()

    def tearDown(self):
        # Whatever the case, the other product is whole and still running.
        self.assertEqual(self.other_before, other_product(self.session))
        self.assertIsNone(self.other_app.poll(), "the other product's application was closed")

    def install_ours(self):
        dist = harness.copy_distribution(self.session)
        code, warnings = inst.silent_install(self.session, dist)
        self.assertEqual((0, []), (code, warnings))

    def tamper_ini(self, **changes):
        with open(self.session.host_path(OUR_UNINSTALL + r"\setup.ini"), "w", encoding="utf-16",
                  newline="\r\n") as ini:
            ini.write(inst.sample_ini(**changes))

    def test_1_tampered_setup_ini_reaches_nothing_of_the_other_product(self):
        session = self.session
        cases = [
            # The other product's folder: refused before anything is touched.
            ("other folder", dict(APPFolderName=OTHER_FOLDER, AppName=OTHER_NAME, APPFileName=OTHER_FILE),
             "refused"),
            # The other product's window title and link names: its window,
            # links and group are not this installation's and stay.
            ("other display name", dict(AppName=OTHER_NAME), "ran"),
            # Our own folder in other letters is our folder, as Windows sees it.
            ("own folder in other letters", dict(APPFolderName="zta470"), "ran"),
        ]
        for number, (name, changes, outcome) in enumerate(cases):
            with self.subTest(name):
                if number > 0:
                    self.install_ours()
                installed = un.product_traces(session)
                self.tamper_ini(**changes)
                result = un.uninstall_from(session, OUR_UNINSTALL)
                self.assertEqual(outcome, result["uninstall"], result)
                if outcome == "refused":
                    self.assertEqual("none", result["script"])
                    self.assertEqual([f'This uninstaller belongs to the installation in "{inst.INSTALL_DIR}", '
                                      f'but its setup.ini names "{OTHER_DIR}". Nothing was removed.'],
                                     result["warnings"])
                    self.assertEqual(installed, un.product_traces(session))
                else:
                    self.assertEqual(("started", []), (result["script"], result["warnings"]))
                    self.assertTrue(un.wait_for_script_end(session, timeout=60))
                    self.assertFalse(os.path.exists(session.host_path(OUR_APP)))
                    self.assertIsNone(harness.reg_query(session, OUR_ENTRY))
                self.assertEqual(self.other_before, other_product(session))
                self.assertIsNone(self.other_app.poll(), "the other product's application was closed")

    def test_2_entry_that_names_another_uninstaller_stays(self):
        session = self.session
        session.run(["reg", "add", OUR_ENTRY, "/v", "UninstallString", "/d", OTHER_UNINSTALL_COMMAND, "/f",
                     harness.REG_VIEW])
        result = un.uninstall_from(session, OUR_UNINSTALL)
        self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []}, result)
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual(OTHER_UNINSTALL_COMMAND, harness.reg_query(session, OUR_ENTRY, "UninstallString"))
        self.assertFalse(os.path.exists(session.host_path(OUR_APP)))
        session.run(["reg", "delete", OUR_ENTRY, "/f", harness.REG_VIEW])

    def test_3_entry_goes_whole_and_nothing_outside_the_product_changes(self):
        session = self.session
        # A key left below the entry by an earlier, broken installer.
        session.run(["reg", "add", OUR_ENTRY + r"\Leftover\Deeper", "/v", "Note", "/d", "old", "/f", harness.REG_VIEW])
        result = un.uninstall_from(session, OUR_UNINSTALL)
        self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []}, result)
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertIsNone(harness.reg_query(session, OUR_ENTRY))
        self.assertEqual([], un.product_traces(session))
        self.assert_machine_as_before()

    def assert_machine_as_before(self):
        user = inst.windows_user(self.session)
        noise_files = tuple(prefix.format(user=user) for prefix in NOISE_FILES)
        files_before, registry_before = self.machine_before
        files_after, registry_after = un.machine_state(self.session)
        changed = {path for path in files_before ^ files_after if not path.startswith(noise_files)}
        self.assertEqual(set(), changed)
        ours = (inst.INSTALL_DIR.lower(), "c:\\dist\\")
        changed = {entry for entry in registry_before ^ registry_after
                   if not any(noise in entry for noise in NOISE_KEYS)
                   and not (COMPAT_MARKS in entry and entry.split(COMPAT_MARKS)[1].lower().startswith(ours))}
        self.assertEqual(set(), changed)

    def test_4_read_only_files_go(self):
        session = self.session
        for path in (OUR_APP, inst.INSTALL_DIR + r"\mingwm10.dll", inst.INSTALL_DIR + r"\setup.ini",
                     inst.INSTALL_DIR + "\\" + inst.image_rows()[0]):
            os.chmod(session.host_path(path), 0o444)
        result = un.uninstall_from(session, OUR_UNINSTALL)
        self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []}, result)
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))

    def test_5_held_file_fails_honestly_then_goes_once_free(self):
        session = self.session
        # The application ignores WM_CLOSE and keeps running: its file cannot go.
        application = session.start([OUR_APP, "--ignore-close"])
        self.assertTrue(inst.wait_for_line(session, "app window ready", count=2))
        installed = un.product_traces(session)
        try:
            result = un.uninstall_from(session, OUR_UNINSTALL)
            self.assertEqual({"uninstall": "refused", "script": "none",
                              "warnings": [FILE_NOT_REMOVED.format(OUR_APP)]}, result)
            self.assertIn("app WM_CLOSE ignored", inst.standin_lines(session))
            # Nothing of the installation went: what it had removed came
            # back, so the user can run the uninstall again.
            self.assertEqual(installed, un.product_traces(session))
        finally:
            application.kill()
            application.wait(timeout=30)
            # The Windows process itself, should the kill have reached only Wine's launcher.
            session.run(["taskkill", "/f", "/im", "RIDoreDizor.exe"], timeout=60)
        # Once the program has ended and let go of its file, the uninstall
        # runs again and removes everything.
        for _attempt in range(5):
            result = un.uninstall_from(session, OUR_UNINSTALL)
            if result["uninstall"] == "ran":
                break
            time.sleep(3)
        self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []}, result)
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))


class DotExeFolderTest(unittest.TestCase):
    """Folders whose names hold ".exe": the language library is named after the
    program's own path, and a library planted where a cut at the folder's
    ".exe" would look is never loaded. The libraries carry code that marks
    when it runs; loaded as data, it never does, and the wizard still shows
    its texts."""

    def test_install_wizard_and_uninstall_in_dot_exe_folders(self):
        with harness.WineSession(display=True) as session:
            inst.record_standins(session)
            code_library = os.path.join(harness.TESTKIT, "codelibrary.dll")
            mark = session.host_path(r"C:\codelibrary-ran")
            dist = harness.copy_distribution(session, r"C:\Tools\pkg.exe.d",
                                             ini_text=inst.sample_ini(APPFolderName="Raid.exe Tools"))
            shutil.copyfile(code_library, session.host_path(dist + "setupENU.dll"))
            shutil.copyfile(code_library, session.host_path(r"C:\Tools\pkgENU.DLL"))
            folder = un.install_dir("Raid.exe Tools")
            shutil.copyfile(code_library, session.host_path(PROGRAM_FILES + r"\RaidENU.DLL"))
            strings = wizard.language_strings(session, dist + "setupENU.dll")

            with inst.FailBoxWatch(session) as watch:
                run = wizard.Wizard(session, f'"{dist}setup.exe"')
                try:
                    ready = wizard.snapshot(session)
                    self.assertIsNotNone(ready, "no install wizard")
                    self.assertEqual(strings[5], ready[wizard.HEADING].text)
                    _samples, finished = wizard.run_work(session, ready)
                    self.assertEqual(strings[7], finished[wizard.HEADING].text)
                    wizard.click_control(session, finished, wizard.CLOSE)
                    self.assertEqual(0, run.exit_code())
                finally:
                    run.end()
            self.assertEqual([], watch.texts())
            self.assertTrue(os.path.exists(session.host_path(folder + r"\RIDoreDizor.exe")))

            result = un.uninstall_from(session, folder + r"\Uninstall", "Raid.exe Tools")
            self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []}, result)
            self.assertTrue(un.wait_for_script_end(session, timeout=60))
            self.assertEqual([], un.product_traces(session, "Raid.exe Tools"))
            self.assertFalse(os.path.exists(mark), "a language library's code ran")


if __name__ == "__main__":
    unittest.main()
