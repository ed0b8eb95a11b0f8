#!/usr/bin/env python3
"""Silent installs that meet a failure, on Windows 7: a setup.ini whose names
would lead outside the installation is refused before anything is touched;
a service setup program that cannot start, a file that cannot be copied or a
disk that fills up are said in a warning and rolled back, so that nothing of
the install is left. A wizard whose language library cannot be used says so."""

import os
import resource
import shutil
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import uninstallation as un  # noqa: E402

APP = inst.INSTALL_DIR + r"\RIDoreDizor.exe"

# (setup.ini key, value): each value cannot stand as one file or folder name.
REFUSED_VALUES = [
    ("APPFolderName", ""),
    ("APPFolderName", r"..\Windows"),
    ("APPFolderName", "C:ZTA470"),
    ("APPFolderName", "CON"),
    ("APPFileName", r"..\..\Windows\notepad.exe"),
    ("APPFileName", "tools/RIDoreDizor.exe"),
    ("APPFileName", "RIDoreDizor?.exe"),
    ("AppName", "Quorvel: HW RAID Manager"),
    ("AppName", ".."),
    ("AppName", "Quorvel HW RAID Manager."),
]
# Values longer than the 259 characters a field holds: cut to fit, a value
# would name another folder, file, window or program.
REFUSED_VALUES += [
    ("APPFolderName", "F" * 300),
    ("APPFileName", "R" * 296 + ".exe"),
    ("AppName", "Q" * 300),
    ("Version", "1" * 260),
]


class FailedInstallTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)
        inst.plant_stray_program(cls.session)

    def machine_state(self):
        session = self.session
        return {
            "program files": sorted(os.listdir(session.host_path(harness.PROGRAM_FILES))),
            "other program files": sorted(os.listdir(session.host_path(harness.OTHER_PROGRAM_FILES))),
            "windows": sorted(os.listdir(session.host_path(r"C:\windows"))),
            "programs": sorted(os.listdir(session.host_path(inst.PROGRAMS))),
            "desktop": sorted(os.listdir(session.host_path(inst.DESKTOP.format(user=inst.windows_user(session))))),
            "uninstall entries": harness.reg_query(session, inst.UNINSTALL_ROOT),
            "other uninstall entries": harness.reg_query(session, inst.OTHER_UNINSTALL_KEY.rsplit("\\", 1)[0]),
            "standins": inst.standin_lines(session),
        }

    def test_1_unusable_names_are_refused_before_anything_is_touched(self):
        before = self.machine_state()
        for key, value in REFUSED_VALUES:
            with self.subTest(key=key, value=value):
                # LaunchAPInSilentMode asks for a launch, which must not follow either.
                dist = harness.copy_distribution(self.session, ini_text=inst.sample_ini(
                    **{key: value, "LaunchAPInSilentMode": "1"}))
                with inst.FailBoxWatch(self.session) as watch:
                    code = harness.run_for_exit_code(self.session, f'"{dist}setup.exe" s')
                    boxes = harness.wait_for(watch.boxes, timeout=5)
                self.assertEqual(1603, code)
                self.assertEqual(1, len(boxes), boxes)
                self.assertIn(f'"{key}"', boxes[0]["text"])
                self.assertIn("Nothing was installed.", boxes[0]["text"])
                self.assertEqual("none", boxes[0]["owner"])
                self.assertEqual("warning", boxes[0]["icon"])
                self.assertEqual("OK", boxes[0]["buttons"])
                self.assertEqual(before, self.machine_state())

    def test_2_service_setup_program_that_cannot_start(self):
        session = self.session
        dist = harness.copy_distribution(session, ini_text=inst.sample_ini(LaunchAPInSilentMode="1"))
        with open(session.host_path(dist + r"Application\NorSrvSetup.exe"), "wb") as broken:
            broken.write(b"this is no program\r\n" * 64)
        with inst.FailBoxWatch(session) as watch:
            code = harness.run_for_exit_code(session, f'"{dist}setup.exe" s')
        self.assertEqual(1603, code)
        self.assertEqual([{"owner": "none", "icon": "warning", "buttons": "OK",
                           "text": "Fail to install the service! Nothing was changed."}], watch.boxes())
        # Rolled back whole: no file, no entry, no link, no compatibility
        # mark for the application, and no application started.
        self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR)))
        self.assertIsNone(inst.uninstall_entry(session))
        self.assertFalse(os.path.exists(session.host_path(inst.desktop_link(session))))
        self.assertFalse(os.path.exists(session.host_path(inst.group_folder())))
        self.assertNotIn(APP, inst.compat_marks(session))
        # The stray C:\Program.exe never ran either.
        self.assertEqual([], inst.standin_lines(session))


    def remove_installation(self):
        shutil.rmtree(self.session.host_path(inst.INSTALL_DIR), ignore_errors=True)
        self.session.run(["reg", "delete", inst.UNINSTALL_KEY, "/f", harness.REG_VIEW])

    def test_3_every_failed_copy_is_said(self):
        """A required file not shipped, held by another program, or whose path
        is too long: 1603 and a warning that names it. The distribution is
        checked first: a file it lacks, or cannot hold under its name, is
        said before anything is touched."""
        session = self.session
        long_name = "R" * 240 + ".exe"
        mingwm10_failed = ('Fail to copy the file "C:\\dist\\Application\\mingwm10.dll" to "'
                           + inst.INSTALL_DIR + '\\mingwm10.dll"! Nothing was changed.')
        cases = [
            ("not shipped", dict(omit=["Application/mingwm10.dll"]),
             'The distribution in "C:\\dist\\" is incomplete: the file "Application\\mingwm10.dll" is missing. '
             "Nothing was installed."),
            ("held", dict(hold=inst.INSTALL_DIR + "\\mingwm10.dll"), mingwm10_failed),
            ("path too long", dict(ini=inst.sample_ini(APPFileName=long_name)),
             'The path "C:\\dist\\Application\\' + long_name + '" is longer than 259 characters. '
             "Nothing was installed."),
        ]
        for name, options, warning in cases:
            with self.subTest(name):
                self.remove_installation()
                held = None
                if "hold" in options:
                    code, _ = inst.silent_install(session, harness.copy_distribution(session))
                    self.assertEqual(0, code)
                    held = un.HeldFile(session, options["hold"], 120)
                dist = harness.copy_distribution(session, ini_text=options.get("ini"), omit=options.get("omit", ()))
                try:
                    code, warnings = inst.silent_install(session, dist)
                finally:
                    if held:
                        held.release()
                self.assertEqual(1603, code)
                self.assertEqual(warning, warnings[0])
        self.remove_installation()

    def test_4_no_uninstall_entry_without_a_whole_uninstaller(self):
        """The install folder's path taken by a file, and a disk that fills up
        while the uninstaller is copied: 1603, a warning, and nothing left."""
        session = self.session
        uninstaller = inst.INSTALL_DIR + r"\Uninstall\setup.exe"
        copy_failed = r'Fail to copy the file "C:\dist\setup.exe" to "' + uninstaller + '"! Nothing was changed.'
        dist = harness.copy_distribution(session)

        with self.subTest("install folder taken by a file"):
            self.remove_installation()
            with open(session.host_path(inst.INSTALL_DIR), "w") as blocking:
                blocking.write("not a folder\n")
            code, warnings = inst.silent_install(session, dist)
            self.assertEqual(1603, code)
            self.assertEqual(copy_failed, warnings[0])
            self.assertIsNone(inst.uninstall_entry(session))
            with open(session.host_path(inst.INSTALL_DIR)) as blocking:
                self.assertEqual("not a folder\n", blocking.read())
            os.remove(session.host_path(inst.INSTALL_DIR))

        with self.subTest("disk full"):
            self.remove_installation()
            # Writes beyond 300,000 bytes fail, as on a full disk; the
            # uninstaller (about 2 MB) is left cut short.
            def small_disk():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (300000, 300000))
            with inst.FailBoxWatch(session) as watch:
                result = session.run([harness.testkit("runwait"), f'"{dist}setup.exe" s'], timeout=180,
                                     preexec_fn=small_disk)
            self.assertIn("exit=1603", result.stdout)
            self.assertEqual(copy_failed, watch.texts()[0])
            # The part written before the disk was full went with the rest.
            self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR)))
            self.assertIsNone(inst.uninstall_entry(session))
        self.remove_installation()

    def test_5_language_library_that_cannot_be_used_is_said(self):
        """An empty and a damaged English library: the wizard cannot show its
        texts, so the run ends with 1603 and a warning naming the library."""
        session = self.session
        for name, content in (("empty", b""), ("damaged", b"MZ" + b"\0" * 200)):
            with self.subTest(name):
                dist = harness.copy_distribution(session)
                with open(session.host_path(dist + "setupENU.dll"), "wb") as library:
                    library.write(content)
                with inst.FailBoxWatch(session) as watch:
                    code = harness.run_for_exit_code(session, f'"{dist}setup.exe"')
                self.assertEqual(1603, code)
                self.assertEqual([r'The language library "C:\dist\setupENU.DLL" could not be loaded or is '
                                  "damaged: it must lie beside setup.exe and hold all of the setup's texts."],
                                 watch.texts())

    def test_6_an_application_named_as_another_file_of_the_installation_is_refused(self):
        """One target named twice would be staged twice, the second placing
        over the backup of the file it replaces: an upgrade to such a
        configuration is refused before anything changes, whatever the case."""
        session = self.session
        v1 = inst.version_distribution(session, r"C:\v1", "1.00.00", "v1")
        self.assertEqual((0, []), inst.silent_install(session, v1))
        before = machine.snapshot(session)
        # (APPFileName, the name of the installation it takes)
        for file_name, taken in (("MINGWM10.DLL", "mingwm10.dll"), ("setup.ini", "setup.ini")):
            with self.subTest(file_name):
                v2 = inst.version_distribution(session, r"C:\v2", "2.00.00", "v2",
                                               ini_changes={"APPFileName": file_name})
                # The distribution holds the application under that name: its
                # mingwm10.dll, found whatever the case, serves as one.
                if file_name == "setup.ini":
                    shutil.copyfile(session.host_path(v2 + r"Application\RIDoreDizor.exe"),
                                    session.host_path(v2 + r"Application\setup.ini"))
                code, warnings = inst.silent_install(session, v2)
                self.assertEqual(1603, code)
                self.assertEqual([f'The value of "APPFileName" in setup.ini names "{taken}", which the setup '
                                  "installs itself: the application must have a name of its own. "
                                  "Nothing was installed."], warnings)
                self.assertEqual([], machine.differences(before, machine.snapshot(session)))


if __name__ == "__main__":
    unittest.main()
