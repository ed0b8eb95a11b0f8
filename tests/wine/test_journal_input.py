#!/usr/bin/env python3
"""What an earlier run left is read as input, on Windows 7.

A journal left by a killed upgrade, with a line added that names a place
outside the installation or is of no kind the setup writes: the next run
refuses it with 1603 and a warning naming the journal, keeps it byte for byte
and changes nothing (the file and the key it names stay); once the line is
taken out again, the same command finishes the killed run and installs.

A commit line that cannot be written: the run ends 1603 with every change
and backup kept, since the line might be on the disk all the same; the next
run finds no commit in the journal, undoes the run whole and installs.

A record with lines that name the installation's own files through other
spellings, a wildcard, a link on a network path, a foreign key or group: the
uninstall leaves those lines out and removes the installation whole, and
nothing they name is touched."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import rollback  # noqa: E402
import uninstallation as un  # noqa: E402
from rollback import DIST1, FAULTS2  # noqa: E402

JOURNAL = inst.INSTALL_DIR + ".setup-journal"
VICTIM = r"C:\victim"
VICTIM_FILE = VICTIM + r"\keep.txt"
# The key as the product names it below HKLM in its own registry view.
FOREIGN_KEY = harness.SOFTWARE.split("\\", 1)[1] + r"\Foreign"

# (case, the line added to the journal)
ADDED_LINES = [
    ("a file outside the installation", f"file\t{VICTIM_FILE}\t0"),
    ("another spelling of the Uninstall folder", f"file\t{inst.INSTALL_DIR}\\UNINST~1\\setup.ini\t0"),
    ("a foreign key", f"key-made\t{FOREIGN_KEY}"),
    ("a value of a foreign key", f"value\t{FOREIGN_KEY}\tkept\tabsent"),
    ("a service program elsewhere", f"service-up\t{VICTIM}"),
    ("a line of no kind the setup writes", f"remove-tree\t{VICTIM}"),
]


class JournalInputTest(rollback.RollbackTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # An upgrade without a fault: the machine it leaves, and the numbers
        # of its operations, which the killed and failed runs are aimed at.
        session = cls.session
        installed = inst.silent_install(session, DIST1)
        upgraded, cls.upgrade_log = inst.logged_run(session, f'"{FAULTS2}setup.exe" s')
        if (installed, upgraded) != ((0, []), 0):
            raise AssertionError(f"the install and upgrade without a fault failed: {installed} {upgraded}")
        cls.whole = machine.snapshot(session)

    def plant_victims(self):
        session = self.session
        os.makedirs(session.host_path(VICTIM), exist_ok=True)
        with open(session.host_path(VICTIM_FILE), "w") as victim:
            victim.write("not the setup's\r\n")
        session.run(["reg", "add", "HKLM\\" + FOREIGN_KEY, "/v", "kept", "/d", "x", "/f", harness.REG_VIEW])

    def assert_victims_untouched(self):
        session = self.session
        with open(session.host_path(VICTIM_FILE)) as victim:
            self.assertEqual("not the setup's\n", victim.read())
        self.assertEqual("x", harness.reg_query(session, "HKLM\\" + FOREIGN_KEY, "kept"))

    def test_1_a_journal_with_a_line_not_the_installations_is_kept_and_refused(self):
        session = self.session
        moves = inst.operation_numbers(self.upgrade_log, r"^move file .*\.~qvnew -> ")
        self.clean_machine()
        self.plant_victims()
        self.install(DIST1)
        session.env["SETUP_FAULT_AT"] = str(moves[len(moves) // 2])
        session.env["SETUP_FAULT"] = "kill"
        self.assertEqual(inst.KILLED_EXIT_CODE, harness.run_for_exit_code(session, f'"{FAULTS2}setup.exe" s'))
        del session.env["SETUP_FAULT_AT"]
        journal = session.host_path(JOURNAL)
        with open(journal, "rb") as kept:
            written = kept.read()
        # A refused run changes nothing, the journal included: every case
        # meets the killed run's journal with its own line added.
        for case, line in ADDED_LINES:
            with self.subTest(case=case):
                with open(journal, "wb") as added:
                    added.write(written + line.encode("utf-8") + b"\r\n")
                before = machine.snapshot(session)

                code, warnings = inst.silent_install(session, FAULTS2)
                self.assertEqual(1603, code)
                self.assertEqual(1, len(warnings), warnings)
                self.assertTrue(warnings[0].startswith(f'The journal "{JOURNAL}" of an earlier run holds a line'),
                                warnings)
                self.assertEqual([], machine.differences(before, machine.snapshot(session)))
                self.assert_victims_untouched()

        # The administrator takes the line out: the killed run is undone and
        # the install made whole.
        with open(journal, "wb") as mended:
            mended.write(written)
        self.assertEqual((0, []), inst.silent_install(session, FAULTS2))
        self.assertEqual([], machine.differences(self.whole, machine.snapshot(session)))
        self.assert_victims_untouched()

    def test_2_a_commit_that_cannot_be_made_durable_is_left_to_the_next_run(self):
        session = self.session
        commit = inst.operation_numbers(self.upgrade_log, r"^write file .*\.setup-journal$")[-1]
        self.clean_machine()
        self.install(DIST1)
        session.env["SETUP_FAULT_AT"], session.env["SETUP_FAULT"] = str(commit), "full"
        code, warnings = inst.silent_install(session, FAULTS2)
        del session.env["SETUP_FAULT_AT"]
        self.assertEqual(1603, code)
        self.assertEqual([f'Fail to write the journal "{JOURNAL}"! Every change is in place, but it could not be '
                          'made final: the next run of the setup finishes or undoes it.'], warnings)
        kept = machine.snapshot(session)
        self.assertIn(JOURNAL, kept["files"])
        self.assertEqual(self.whole["entry"], kept["entry"])
        self.assertTrue(any(path.endswith(".~qvold") for path in kept["files"]))
        self.assertEqual((0, []), inst.silent_install(session, FAULTS2))
        self.assertEqual([], machine.differences(self.whole, machine.snapshot(session)))

    def test_3_record_lines_of_other_places_are_left_out(self):
        session = self.session
        self.clean_machine()
        self.plant_victims()
        self.install(DIST1)
        with open(session.host_path(VICTIM + r"\x.lnk"), "wb") as link:
            link.write(b"not a link of the product's")
        record = session.host_path(inst.INSTALL_DIR + r"\Uninstall\install-record.txt")
        with open(record, "ab") as added:
            for line in ("file\tNorSrvSetup.exe.", "file\tImages\\*.gif", "file\tIMAGES~1\\busy.gif",
                         "file\tCON", "file\tsetup.ini:stream", f"link\t\\\\127.0.0.1\\c$\\victim\\x.lnk",
                         f"link\t{VICTIM}\\x.lnk", f"group\t{VICTIM}", f"value\t{FOREIGN_KEY}\tkept",
                         f"key\t{FOREIGN_KEY}"):
                added.write(line.encode("utf-8") + b"\r\n")
        code, log = inst.logged_run(session, f'"{inst.INSTALL_DIR}\\Uninstall\\setup.exe" SilentDel')
        self.assertEqual(0, code, log[-20:])
        self.assertEqual(10, sum(1 for line in log if line.startswith("Install record: ") and " left out, " in line),
                         [line for line in log if line.startswith("Install record")])
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))
        self.assert_victims_untouched()
        self.assertTrue(os.path.exists(session.host_path(VICTIM + r"\x.lnk")))


if __name__ == "__main__":
    unittest.main()
