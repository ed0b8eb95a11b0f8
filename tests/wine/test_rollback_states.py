#!/usr/bin/env python3
"""The rollback undoes what the run did whatever state the machine was in:
files that are read-only, hidden and system (in the distribution, so in the
installation too) are taken back and put back, and a failed retry is never
left blocked by them; an uninstall that fails after removing the uninstall
entry puts the entry back as a whole tree, with keys below it and values of
every type; a service setup program that overruns its bound fails the run,
and no other run of it starts before it has ended."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import rollback  # noqa: E402
import uninstallation as un  # noqa: E402
from rollback import (DIST1, DIST2, FAULTS2, SERVICE_WARNING, STOP_WARNING,  # noqa: E402
                      broken_service_distribution)

# Files of the distribution given attributes that refuse deletion or
# replacement: the uninstaller (the first file placed), a picture and the
# application.
MARKED_FILES = ("setup.exe", r"Application\Images\alarm.gif", r"Application\RIDoreDizor.exe")
ATTRIBUTES = ("read-only", "hidden", "system")

# Keys and values below the uninstall entry, as another tool may have added
# them: (key below the entry, value name, type, data as "reg add" takes it).
ENTRY_TREE = [
    ("", "Extra Binary", "REG_BINARY", "0102ff"),
    ("", "Extra Qword", "REG_QWORD", "0x1122334455"),
    (r"Sub", "Multi", "REG_MULTI_SZ", r"one\0two"),
    (r"Sub", "Expand", "REG_EXPAND_SZ", "%SystemRoot%\\x"),
    (r"Sub\Deeper", "Number", "REG_DWORD", "7"),
    (r"Sub\Deeper\Empty", None, None, None),
]


def reg_file_data(kind, data):
    """A value of ENTRY_TREE as a .reg file writes it, from the text "reg add"
    takes."""
    def utf16_hex(text):
        return ",".join(f"{byte:02x}" for byte in text.encode("utf-16-le"))
    if kind == "REG_DWORD":
        return f"dword:{int(data, 0):08x}"
    if kind == "REG_QWORD":
        return "hex(b):" + ",".join(f"{byte:02x}" for byte in int(data, 0).to_bytes(8, "little"))
    if kind == "REG_BINARY":
        return "hex:" + ",".join(data[index:index + 2] for index in range(0, len(data), 2))
    if kind == "REG_EXPAND_SZ":
        return "hex(2):" + utf16_hex(data + "\0")
    if kind == "REG_MULTI_SZ":
        return "hex(7):" + utf16_hex(data.replace("\\0", "\0") + "\0\0")
    raise ValueError(kind)


def entry_tree_import(entry_key):
    """ENTRY_TREE below an entry as a .reg file's text."""
    root = entry_key.replace("HKLM", "HKEY_LOCAL_MACHINE", 1)
    lines = ["Windows Registry Editor Version 5.00", ""]
    for below in dict.fromkeys(below for below, *_rest in ENTRY_TREE):
        lines.append(f"[{root}{chr(92) + below if below else ''}]")
        lines += [f'"{name}"={reg_file_data(kind, data)}' for key, name, kind, data in ENTRY_TREE
                  if key == below and name is not None]
        lines.append("")
    return "\r\n".join(lines)


def mark_distribution(session, dist):
    """Gives the marked files of a distribution every attribute, where Wine
    keeps them, as its attrib.exe would with a start for each mark."""
    machine.set_file_attributes(session, {dist + relative: ATTRIBUTES for relative in MARKED_FILES})
    for relative in MARKED_FILES:
        assert machine.file_attributes(session.host_path(dist + relative)) == " read-only hidden system", relative


def is_read_only(session, windows_path):
    """Wine keeps the read-only attribute as the file's lack of write permission."""
    return os.stat(session.host_path(windows_path)).st_mode & 0o222 == 0


class ReadOnlyFilesTest(rollback.RollbackTestCase):
    def run_with_warnings(self, command_line):
        """A run whose warning boxes are dismissed as they come."""
        with inst.FailBoxWatch(self.session):
            return inst.logged_run(self.session, command_line)

    def test_1_failed_fresh_install_takes_back_read_only_files_and_a_retry_succeeds(self):
        session = self.session
        self.clean_machine()
        broken = broken_service_distribution(session)
        mark_distribution(session, broken)
        self.assertTrue(is_read_only(session, broken + "setup.exe"))
        self.assert_rolled_back(broken, SERVICE_WARNING)
        self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR + ".setup-journal")))
        # The next install is not blocked by what the failed one left.
        mark_distribution(session, DIST1)
        self.install_v1()
        self.assertEqual("installed v1", machine.service_state(session))

    def test_2_failed_upgrade_puts_back_read_only_files(self):
        session = self.session
        self.clean_machine()
        mark_distribution(session, DIST1)
        self.install_v1()
        self.assertTrue(is_read_only(session, inst.INSTALL_DIR + r"\Uninstall\setup.exe"))
        broken = broken_service_distribution(session)
        mark_distribution(session, broken)
        self.assert_rolled_back(broken, SERVICE_WARNING)
        self.assertTrue(is_read_only(session, inst.INSTALL_DIR + r"\Uninstall\setup.exe"))
        # And the installation made of read-only files still uninstalls.
        code, _log = inst.logged_run(session, f'"{inst.INSTALL_DIR}\\Uninstall\\setup.exe" SilentDel')
        self.assertEqual(0, code)
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))

    def test_3_a_put_back_that_fails_leaves_the_files_marks_and_the_next_run_finishes(self):
        session = self.session
        picture = inst.INSTALL_DIR + r"\Images\alarm.gif"
        self.clean_machine()
        mark_distribution(session, DIST1)
        self.install_v1()
        # The test build of a v2 whose service install fails for real, with
        # marked files: its rollback puts v1's picture back over v2's.
        broken = inst.version_distribution(session, r"C:\brokenfaults2", "2.00.00", "v2", faults=True)
        with open(session.host_path(broken + r"Application\NorSrvSetup.exe"), "wb") as program:
            program.write(b"this is no program\r\n" * 64)
        mark_distribution(session, broken)
        before = machine.snapshot(session)
        code, log = self.run_with_warnings(f'"{broken}setup.exe" s')
        self.assertEqual(1603, code, log[-30:])
        self.assertEqual([], machine.differences(before, machine.snapshot(session)))
        # The last move onto the picture is the rollback's.
        put_back = inst.operation_numbers(log, r"^move file .* -> " + re.escape(picture) + "$")
        self.assertEqual(2, len(put_back), log[-60:])

        # That move fails: v2's picture stays with the marks it was given.
        session.env["SETUP_FAULT_AT"] = str(put_back[-1])
        code, log = self.run_with_warnings(f'"{broken}setup.exe" s')
        self.assertEqual(1603, code, log[-30:])
        self.assertIn(f"Operation {put_back[-1]} made to fail", "\n".join(log))
        self.assertEqual(" read-only hidden system", machine.file_attributes(session.host_path(picture)))
        with open(session.host_path(picture), "rb") as placed, \
                open(session.host_path(broken + r"Application\Images\alarm.gif"), "rb") as shipped:
            self.assertEqual(shipped.read(), placed.read())

        # The next run finishes the rollback before its own work, which
        # fails and is rolled back: the machine is as before both.
        del session.env["SETUP_FAULT_AT"]
        code, log = self.run_with_warnings(f'"{broken}setup.exe" s')
        self.assertEqual(1603, code, log[-30:])
        self.assertEqual([], machine.differences(before, machine.snapshot(session)))


class EntryTreeRollbackTest(rollback.RollbackTestCase):
    def install_with_tree(self):
        """The test build of v2 installed, its entry grown by ENTRY_TREE,
        imported by one start of reg.exe."""
        self.clean_machine()
        self.install(FAULTS2)
        path = self.session.host_path(r"C:\entry-tree.reg")
        with open(path, "w", encoding="utf-16") as growth:
            growth.write(entry_tree_import(inst.UNINSTALL_KEY))
        try:
            harness.reg_change(self.session, "import", r"C:\entry-tree.reg", harness.REG_VIEW)
        finally:
            os.remove(path)

    def test_failed_uninstall_restores_the_entry_as_a_tree(self):
        session = self.session
        uninstaller = f'"{inst.INSTALL_DIR}\\Uninstall\\setup.exe" SilentDel'
        self.install_with_tree()
        code, log = inst.logged_run(session, uninstaller)
        self.assertEqual(0, code)
        deleted = inst.operation_numbers(log, r"^delete key .*\\Uninstall\\ZTA470$")
        self.assertEqual(1, len(deleted), log[-40:])
        self.assertTrue(un.wait_for_script_end(session, timeout=60))

        self.install_with_tree()
        tree = un.registry_tree(session, [inst.UNINSTALL_KEY])
        self.assertTrue(any(entry.endswith(r"\Sub\Deeper\Empty") for entry in tree), sorted(tree))
        before = machine.snapshot(session)
        # The operation after the entry's deletion fails: the uninstall rolls back.
        session.env["SETUP_FAULT_AT"] = str(deleted[0] + 1)
        with inst.FailBoxWatch(session) as watch:
            code, log = inst.logged_run(session, uninstaller)
        self.assertEqual(1603, code, log[-30:])
        self.assertEqual(1, len(watch.texts()))
        self.assertEqual(tree, un.registry_tree(session, [inst.UNINSTALL_KEY]))
        self.assertEqual([], machine.differences(before, machine.snapshot(session)))


class SlowServiceTest(rollback.RollbackTestCase):
    def test_service_uninstall_past_its_bound_fails_the_upgrade_without_overlap(self):
        session = self.session
        self.clean_machine()
        self.install_v1()
        # v1's -u takes 40 s, beyond the 30 s the setup waits for it.
        session.env["STANDIN_SLOW_UNINSTALL"] = "40"
        self.assert_rolled_back(DIST2, STOP_WARNING)
        # v2's -i never ran; v1's own -i ran only once its -u had ended.
        self.assertEqual(["-i v1", "-k v1", "-u v1", "-u ended", "-i v1"], un.service_calls(session)[-5:])


if __name__ == "__main__":
    unittest.main()
