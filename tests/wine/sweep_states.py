"""The fault sweep's table of starting states: what the machine holds when a
course runs, beyond the plain sample. Each state is a name, the courses it
applies to and a function that makes it in a prefix whose distributions and
earlier installation are in place, before the course's starting machine is
saved. A few states change how that machine is made (other product names for
version 1) or what every outcome must keep (the user's files)."""

import os

import harness
import installation as inst
import machine

# The names version 1 has in the renamed state; version 2 has the sample's.
OLD_NAMES = ("Quorvel Array Console", "ArrayConsole.exe")
USER_FILE = "my notes.txt"
USER_BYTES = b"written by the user, not by the setup\r\n"

# The extra keys and values of the uninstall entry: every value type, a
# subkey below a subkey, an empty subkey.
ENTRY_GROWTH = r'''Windows Registry Editor Version 5.00

[{key}]
"HelpTelephone"="+1 555 0100"
"NoRepair"=dword:00000001
"EstimatedSize"=dword:00001000

[{key}\Extras]
@="the default value"
"Text"="plain"
"Expanded"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00
"Number"=dword:0000002a
"Wide"=hex(b):01,02,03,04,05,06,07,08
"Bytes"=hex:de,ad,be,ef
"Lines"=hex(7):61,00,00,00,62,00,00,00,00,00
"Empty"=""

[{key}\Extras\Deeper]
"Level"=dword:00000002

[{key}\Hollow]
'''


def wine(prefix, *argv):
    result = prefix.session.run(list(argv), timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"{argv} failed: {result.stdout} {result.stderr}")


def set_attributes(prefix, marks_by_path):
    machine.set_file_attributes(prefix.session, marks_by_path)


def read_only_files(prefix, course):
    """Read-only, hidden and system files among those the run places
    (the distribution's) and those it replaces or removes (the installation's)."""
    if course.kind in ("fresh install", "upgrade"):
        set_attributes(prefix, {r"C:\dist\Application\RIDoreDizor.exe": ("read-only",),
                                r"C:\dist\setupENU.dll": ("read-only", "system"),
                                r"C:\dist\Application\NorSrvSetup.exe": ("read-only", "hidden")})
    if course.kind in ("upgrade", "uninstall"):
        set_attributes(prefix, {inst.INSTALL_DIR + r"\RIDoreDizor.exe": ("read-only",),
                                inst.INSTALL_DIR + r"\Uninstall\setup.ini": ("read-only", "hidden"),
                                inst.INSTALL_DIR + r"\Uninstall\setupENU.dll": ("read-only", "system", "hidden")})


def grown_entry(prefix, course):
    """Subkeys and values of every type in the uninstall entry, which another
    tool (or the user) added."""
    path = prefix.session.host_path(r"C:\entry-growth.reg")
    with open(path, "w", encoding="utf-16") as growth:
        growth.write(ENTRY_GROWTH.replace("{key}", inst.UNINSTALL_KEY.replace("HKLM", "HKEY_LOCAL_MACHINE"))
                     .replace("\n", "\r\n"))
    wine(prefix, "reg", "import", r"C:\entry-growth.reg", harness.REG_VIEW)
    os.remove(path)


def before_the_record(prefix, _course):
    """An installation made by a version that wrote no install record."""
    os.remove(prefix.session.host_path(inst.INSTALL_DIR + r"\Uninstall\install-record.txt"))


def user_folders(prefix):
    """Every folder of the installation, and the programs group."""
    session = prefix.session
    folders = []
    for top in (inst.INSTALL_DIR, inst.group_folder()):
        root = session.host_path(top)
        for parent, _names, _files in os.walk(root):
            relative = os.path.relpath(parent, root)
            folders.append(top if relative == "." else top + "\\" + relative.replace("/", "\\"))
    return folders


def user_files(prefix, course):
    """A file the user made in every folder of the installation."""
    for folder in user_folders(prefix):
        with open(prefix.session.host_path(folder + "\\" + USER_FILE), "wb") as made:
            made.write(USER_BYTES)


class State:
    """make: the change to the starting machine, or None. old_names: version 1
    was installed under other names (OLD_NAMES), and the uninstall course
    removes what the upgrade to version 2 made of it. journal: the course
    itself ended abruptly at its middle operation (the sweep makes that, as
    it needs the course's operations), and the next run is swept."""

    def __init__(self, name, courses, summary, make=None, old_names=False, keeps_user_files=False, journal=False):
        self.name = name
        self.courses = courses
        self.summary = summary
        self.make = make
        self.old_names = OLD_NAMES if old_names else None
        self.other_names = (OLD_NAMES[0],) if old_names else ()
        self.keeps_user_files = keeps_user_files
        self.journal = journal


INSTALLED = ("upgrade", "uninstall")
EVERY = ("fresh install",) + INSTALLED

STATES = (
    State("plain", EVERY, "the sample as it is"),
    State("read-only files", EVERY, "read-only, hidden and system files in the distribution and the installation",
          read_only_files),
    State("grown entry", INSTALLED, "subkeys and values of every type in the uninstall entry", grown_entry),
    State("renamed product", INSTALLED, "version 1 under another AppName and APPFileName", old_names=True),
    State("before the record", INSTALLED, "an installation without its install record", before_the_record),
    State("user files", INSTALLED, "a file of the user's in every folder of the installation and the group",
          user_files, keeps_user_files=True),
    State("journal left", EVERY, "the journal of the same course ended at its middle operation", journal=True),
)


def state_named(name):
    return next(state for state in STATES if state.name == name)


def print_table(out):
    print("the states:", file=out)
    for state in STATES:
        print(f"  {state.name:18} {', '.join(state.courses):34} {state.summary}", file=out)
