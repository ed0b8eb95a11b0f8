"""What a deployment tool must know of setup.exe, in one place: the install
and uninstall command lines, the exit codes and what each means, where each
build installs and where its uninstall entry lies on 64-bit Windows.

Every description the tools write (winget, Intune, Configuration Manager,
Ansible, the deploy folder's guide) takes these from here."""

import dataclasses

SETUP_FILE = "setup.exe"
INSTALL_WORD = "s"             # install without any window
UNINSTALL_WORD = "SilentDel"   # uninstall without any window
LOG_WORD = "log="              # log=PATH appends the run's log to PATH

# The folder a Windows installed in C:\Windows puts programs under: the
# install folder is the parent of the Windows folder, then the program-files
# name, then APPFolderName.
SYSTEM_ROOT = "C:\\"


@dataclasses.dataclass(frozen=True)
class ExitCode:
    code: int
    kind: str      # "success", "cancelled", "failure" or "retry"
    meaning: str


EXIT_CODES = (
    ExitCode(0, "success", "the install or uninstall was done"),
    ExitCode(1602, "cancelled", "the user closed the wizard before the work started (never in a silent run)"),
    ExitCode(1603, "failure", "a failure was met; the run's log says which"),
    ExitCode(1618, "retry", "another copy of the setup is running: try again later"),
)


@dataclasses.dataclass(frozen=True)
class BuildView:
    """Where a build's installation lands on 64-bit Windows."""
    arch: str               # the build: "x86" (the product) or "x64"
    program_files: str      # the program-files folder's name
    software_key: str       # HKLM's software key that the build's programs see
    entry_in_32bit_view: bool  # the uninstall entry lies in the registry's 32-bit view


VIEWS = {
    "x86": BuildView("x86", "Program Files (x86)", "SOFTWARE\\Wow6432Node", True),
    "x64": BuildView("x64", "Program Files", "SOFTWARE", False),
}

UNINSTALL_ROOT = "Microsoft\\Windows\\CurrentVersion\\Uninstall"


def install_command():
    """Run from the distribution folder (the tool's working folder)."""
    return f"{SETUP_FILE} {INSTALL_WORD}"


def install_arguments():
    return INSTALL_WORD


def log_argument(path):
    """The log word for a path of the tool's choosing, quoted as one word."""
    return f'"{LOG_WORD}{path}"'


def install_folder(view, folder_name):
    return f"{SYSTEM_ROOT}{view.program_files}\\{folder_name}"


def uninstaller_path(view, folder_name):
    return f"{install_folder(view, folder_name)}\\Uninstall\\{SETUP_FILE}"


def uninstall_command(view, folder_name):
    """The uninstall entry's QuietUninstallString, as the install writes it."""
    return f'"{uninstaller_path(view, folder_name)}" {UNINSTALL_WORD}'


def uninstall_key(view, folder_name):
    """The entry's key below HKLM as it lies in the 64-bit registry."""
    return f"{view.software_key}\\{UNINSTALL_ROOT}\\{folder_name}"


def view_key(folder_name):
    """The entry's key below HKLM as a tool names it together with a switch
    for the 32-bit view (Intune's and Configuration Manager's rules)."""
    return f"SOFTWARE\\{UNINSTALL_ROOT}\\{folder_name}"


def entry_keys(view, folder_name):
    """Every key below HKLM where the build's entry may lie: the 32-bit
    product writes into the 32-bit view, which on 32-bit Windows is the
    whole registry."""
    keys = [uninstall_key(view, folder_name)]
    if view.entry_in_32bit_view:
        keys.append(view_key(folder_name))
    return keys


def codes_of_kind(kind):
    return [exit_code.code for exit_code in EXIT_CODES if exit_code.kind == kind]
