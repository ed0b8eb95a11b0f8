"""What setup.exe would refuse at install time, found before a distribution
is made: a packager must never ship one that can only fail.

The rules are setup.exe's own (its configuration check, its distribution
check, the 259 characters every path and value may have), applied to a
setup.ini and a payload folder for a machine whose Windows lies in
C:\\Windows, where every path of the installation is known in advance. A
path that depends on where the distribution is copied or on the user's
name cannot be checked here."""

import os

import setup_facts
from make_sample_payload import image_names
from setup_ini import FIELD_CHARACTERS, wide_length

# Characters no plain file or folder name may hold, besides control characters.
FORBIDDEN_NAME_CHARACTERS = '\\/:*?"<>|'
DEVICE_NAMES = {"CON", "PRN", "AUX", "NUL"} | {f"COM{n}" for n in range(1, 10)} | {f"LPT{n}" for n in range(1, 10)}

# The files of the payload the install cannot do without, besides the
# application named by APPFileName. NorSrvSetup.exe is required on Windows
# NT 6.x and later, every Windows a distribution is made for today.
REQUIRED_PAYLOAD_FILES = ("mingwm10.dll", "NorSrvSetup.exe")

# The files and folders setup.exe places directly in the install folder
# besides the application (engine/places/InstallationContents.cpp): the application
# may bear none of these names, in any case.
INSTALLED_FOLDER_NAMES = ("setup.ini", "mingwm10.dll", "NorSrvSetup.exe", "Cfg.QV", "Uninstall", "Images")

# The all-users programs folder of the start menu, where the group
# {AppName} gets the links {AppName}.lnk and Uninstall.lnk.
COMMON_PROGRAMS = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"
UNINSTALL_LINK_NAME = "Uninstall"
# The longest of the paths the install puts below its folder whatever
# setup.ini says: its images and the uninstaller's files.
LONGEST_FIXED_INSTALLED_PATH = max(
    ["\\" + image for image in image_names()] +
    ["\\Uninstall\\setupENU.dll", "\\Uninstall\\setup.ini", "\\Uninstall\\setup.exe", "\\" + REQUIRED_PAYLOAD_FILES[1]],
    key=len)


def is_plain_name(name):
    """One file or folder name that Windows keeps as it is: not empty, no
    path separator, drive colon, wildcard or control character, no final dot
    or blank, not a device name whatever extension follows it."""
    if not name:
        return False
    if any(character < " " or character in FORBIDDEN_NAME_CHARACTERS for character in name):
        return False
    if name[-1] in ". ":
        return False
    base = name.split(".", 1)[0]
    return "".join(c.upper() if "a" <= c <= "z" else c for c in base) not in DEVICE_NAMES


def refused_key(config):
    """The setup.ini key for which setup.exe refuses the whole configuration,
    with the reason as its warning gives it; None when there is none."""
    if config.overlong_key:
        return config.overlong_key, (f'The value of "{config.overlong_key}" in setup.ini is too long: '
                                     f"it may have at most {FIELD_CHARACTERS} characters.")
    for key, value in (("APPFolderName", config.folder_name), ("APPFileName", config.file_name),
                       ("AppName", config.app_name)):
        if not is_plain_name(value):
            return key, (f'The value of "{key}" in setup.ini cannot be used as a file or folder name: '
                         'it must be one plain name, without \\ / : * ? " < > |, not "." or ".." and not empty.')
    for name in INSTALLED_FOLDER_NAMES:
        if config.file_name.upper() == name.upper():
            return "APPFileName", (f'The value of "APPFileName" in setup.ini names "{name}", which the setup '
                                   "installs itself: the application must have a name of its own.")
    return None


def find_payload_file(payload, name):
    """The payload's file of that name compared as Windows compares names
    (without regard to case); None when there is no such file."""
    try:
        entries = os.listdir(payload)
    except OSError:
        return None
    for entry in entries:
        if entry.upper() == name.upper() and os.path.isfile(os.path.join(payload, entry)):
            return entry
    return None


def long_paths(config, view):
    """The installation's paths that do not fit 259 characters on a machine
    with Windows in C:\\Windows."""
    install_folder = setup_facts.install_folder(view, config.folder_name)
    group = f"{COMMON_PROGRAMS}\\{config.app_name}"
    paths = [install_folder + LONGEST_FIXED_INSTALLED_PATH,
             f"{install_folder}\\{config.file_name}",
             f"{group}\\{config.app_name}.lnk",
             f"{group}\\{UNINSTALL_LINK_NAME}.lnk"]
    return [path for path in paths if wide_length(path) > FIELD_CHARACTERS]


def refusals(config, payload, view):
    """Every reason setup.exe would refuse or fail to install a distribution
    of this setup.ini and payload folder (the distribution's Application
    folder) on 64-bit Windows; empty when there is none."""
    reasons = []
    refused = refused_key(config)
    if refused:
        reasons.append(refused[1])
    for name in REQUIRED_PAYLOAD_FILES + ((config.file_name,) if is_plain_name(config.file_name) else ()):
        if find_payload_file(payload, name) is None:
            reasons.append(f'The payload lacks the file "{name}" (the distribution\'s "Application\\{name}"), '
                           "without which setup.exe installs nothing.")
    if not refused:
        for path in long_paths(config, view):
            reasons.append(f'The path "{path}" of the installation is longer than {FIELD_CHARACTERS} '
                           "characters, so setup.exe cannot make it.")
    return reasons
