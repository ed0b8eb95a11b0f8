#!/usr/bin/env python3
"""A silent install on the course before Windows NT 6.x (Windows XP x64, NT
5.2), from a distribution that lacks some images and a language library: the
rest installs without a word, the application starts at logon through the Run
value, and no service or compatibility mark is involved."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402

APP = inst.INSTALL_DIR + r"\RIDoreDizor.exe"
UNINSTALLER = inst.INSTALL_DIR + r"\Uninstall\setup.exe"
MISSING_IMAGES = [r"Images\btn_ok_click.bmp", r"Images\busy.gif", r"Images\logo.ico"]
# The first four libraries are installed; the one left out must simply be absent.
INSTALLED_LANGUAGES = ["setupENU.dll", "setupCHT.dll", "setupCHS.dll", "setupJPN.dll"]
MISSING_LANGUAGE = "setupCHT.dll"


class SilentInstallXp64Test(harness.SessionTestCase):
    session_options = dict(winver="xp64", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)
        omit = ["Application/" + image.replace("\\", "/") for image in MISSING_IMAGES]
        if os.path.exists(os.path.join(harness.DIST, MISSING_LANGUAGE)):
            omit.append(MISSING_LANGUAGE)
        cls.dist = harness.copy_distribution(cls.session, omit=omit)
        cls.exit_code, cls.warnings = inst.silent_install(cls.session, cls.dist)

    def test_missing_images_and_language_pass_silently(self):
        self.assertEqual(0, self.exit_code)
        self.assertEqual([], self.warnings)

    def test_files_without_service_setup_program(self):
        languages = [name for name in INSTALLED_LANGUAGES
                     if name != MISSING_LANGUAGE and os.path.exists(os.path.join(harness.DIST, name))]
        images = [row for row in inst.image_rows() if row not in MISSING_IMAGES]
        expected = (["mingwm10.dll", "RIDoreDizor.exe", "setup.ini",
                     r"Uninstall\setup.exe", r"Uninstall\setup.ini", r"Uninstall\install-record.txt"]
                    + [r"Uninstall" + "\\" + name for name in languages] + images)
        self.assertEqual(sorted(expected, key=str.lower), inst.installed_files(self.session))

    def test_run_value_with_quoted_path(self):
        self.assertEqual(f'"{APP}" min', harness.reg_query(self.session, inst.RUN_KEY, inst.APP_NAME))

    def test_nothing_in_the_other_view(self):
        self.assertEqual([], inst.other_view_traces(self.session))

    def test_uninstall_entry(self):
        entry = inst.uninstall_entry(self.session)
        # Kilobytes of the installed files; the exact sum is checked with the silent uninstall.
        self.assertGreater(int(entry.pop("EstimatedSize"), 16), 0)
        self.assertEqual(inst.sample_entry(), entry)

    def test_links(self):
        group = inst.group_folder()
        self.assertEqual([{"target": APP, "arguments": ""}, {"target": APP, "arguments": ""},
                          {"target": UNINSTALLER, "arguments": "delpkg"}],
                         inst.link_infos(self.session, [inst.desktop_link(self.session),
                                                        group + "\\" + inst.APP_NAME + ".lnk",
                                                        group + r"\Uninstall.lnk"]))

    def test_no_service_and_no_compatibility_mark(self):
        self.assertEqual([], inst.standin_lines(self.session))
        self.assertEqual({}, inst.compat_marks(self.session))

    def test_z_uninstall_removes_a_lengthened_run_value(self):
        # Last, since it removes the installation. The user gave the
        # application more arguments at logon, longer than any command line
        # the setup writes: the value still starts the installed application,
        # and must not keep starting a program that is gone.
        session = self.session
        command = f'"{APP}" min' + " --verbose" * 100
        escaped = command.replace("\\", "\\\\").replace('"', '\\"')
        with open(session.host_path(r"C:\run-value.reg"), "w", encoding="utf-16") as reg:
            reg.write(f'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE{inst.RUN_KEY[4:]}]\r\n'
                      f'"{inst.APP_NAME}"="{escaped}"\r\n')
        harness.reg_change(session, "import", r"C:\run-value.reg", harness.REG_VIEW)
        self.assertEqual(command, harness.reg_query(session, inst.RUN_KEY, inst.APP_NAME))
        code, log = inst.logged_run(session, inst.uninstall_entry(session)["QuietUninstallString"])
        self.assertEqual(0, code, log[-20:])
        self.assertIsNone(harness.reg_query(session, inst.RUN_KEY, inst.APP_NAME))


if __name__ == "__main__":
    unittest.main()
