"""The Windows Installer package of one distribution, for group policy's
software installation and for the tools that deploy an MSI by its product
code: a WiX description made from the distribution's own setup.ini and
files, built by Debian's wixl.

What the package does: it places the distribution in a folder of its own
below the build's Program Files folder, which only administrators may write
to (a folder of a fixed name in the program data folder, where every user
may make folders, could be made beforehand by anyone, and the package's
programs run as SYSTEM), and then runs "setup.exe s" from there as a
deferred action without impersonation, just before the Installer commits.
setup.exe's exit code decides: any but 0 fails the package, which rolls its
own files back (setup.exe's transaction has undone its own work by then).

Its removal runs the product's own silent removal, the QuietUninstallString
as setup.exe writes it, in the install folder the entry names when the
removal runs, before the package's files go. A major upgrade (a package of a newer version)
removes the older package without the product's removal, and the newer
package's setup.exe upgrades the product itself.

One entry: the package's own entry in Programs and Features is hidden
(ARPSYSTEMCOMPONENT); the product's own entry is the one shown. The package
records its product code in a key of its own, which
setup.exe's uninstall reads: removing the product through its own entry
removes the package's registration too (msiexec /x, run by the uninstaller).
The removal through the package deletes that record before it runs the
product's removal, so that uninstaller leaves the package to the Installer
already removing it."""

import hashlib
import os
import re
import subprocess
import tempfile
import uuid
from xml.sax.saxutils import quoteattr

import setup_facts

# Every identifier of the package is a name-based UUID below this one, so the
# same distribution always gives the same codes.
NAMESPACE = uuid.uuid5(uuid.NAMESPACE_URL, "urn:setup.exe:windows-installer-package")

PLATFORMS = {"x86": "x86", "x64": "x64"}
PACKAGE_FOLDER_SUFFIX = " Package"
# The package's record of itself, below HKLM\SOFTWARE in the build's view,
# and the value that holds its product code; setup.exe's uninstall reads it.
RECORD_KEY_SUFFIX = " Package"
RECORD_VALUE = "ProductCode"
# setup.exe's own log of the runs the package starts: beside the package's
# folder, in the Program Files folder that only administrators may write to.
LOG_SUFFIX = " package.log"
# Sequence numbers in InstallExecuteSequence. The install runs after the
# package has registered itself and just before InstallFinalize (6600)
# carries out the script; the removal before RemoveFiles (3500), after
# RemoveRegistryValues (2600) has deleted the package's record.
INSTALL_SEQUENCE = 6590
# After CostFinalize (1000) has resolved the folders.
NAME_LOG_SEQUENCE = 1010
# A deferred action without impersonation that runs a command line of its
# own in a folder (msidbCustomActionTypeDirectory + msidbCustomActionTypeExe,
# + msidbCustomActionTypeInScript, + msidbCustomActionTypeNoImpersonate).
COMMAND_LINE_ACTION_TYPE = 34 + 1024 + 2048
REMOVE_ARGUMENTS_PLACEHOLDER = "SilentDel"
REMOVE_SEQUENCE = 3490

DOWNGRADE_MESSAGE = ("A newer version of [ProductName] is already installed. "
                     "This package cannot replace it; remove the newer version first.")


class MsiRefusal(Exception):
    """No package can be made for these setup.ini values."""


def msi_version(version):
    """setup.ini's Version as the Installer's ProductVersion: the numbers
    without leading zeros (1.00.00 becomes 1.0.0), or None when it is not
    two or three numbers within the Installer's bounds."""
    parts = version.split(".")
    if not 2 <= len(parts) <= 3 or not all(re.fullmatch(r"[0-9]{1,5}", part) for part in parts):
        return None
    numbers = [int(part) for part in parts]
    limits = (255, 255, 65535)
    if any(number > limit for number, limit in zip(numbers, limits)):
        return None
    return ".".join(str(number) for number in numbers)


def problems(config):
    if "'" in config.folder_name:
        # The removal's command line is written into the package by an SQL
        # query, whose strings cannot hold the quote.
        return [f"the Windows Installer package cannot name a folder with a \"'\": {config.folder_name!r}"]
    if config.version and msi_version(config.version) is None:
        return [f"the Windows Installer package needs Version as two or three numbers (at most 255.255.65535), "
                f"not {config.version!r}"]
    return []


def _code(*parts):
    return "{" + str(uuid.uuid5(NAMESPACE, "|".join(parts))).upper() + "}"


def upgrade_code(config, view):
    """One for the product of this build, whatever its version."""
    return _code("upgrade", config.folder_name.upper(), view.arch)


def product_code(config, view):
    """One for each version of the product of this build."""
    return _code("product", config.folder_name.upper(), view.arch, msi_version(config.version))


def package_name(config, view):
    return f"{config.folder_name}-{config.version}-{view.arch}.msi"


def package_folder_name(config):
    return config.folder_name + PACKAGE_FOLDER_SUFFIX


def record_key(config):
    """The package's record of itself below HKLM\\SOFTWARE, as the build's
    programs name it (a 32-bit program's view is redirected)."""
    return "SOFTWARE\\" + config.folder_name + RECORD_KEY_SUFFIX


def log_name(config):
    return config.folder_name + LOG_SUFFIX


def _files(dist):
    found = []
    for directory, folders, names in os.walk(dist):
        folders.sort()
        for name in sorted(names):
            found.append(os.path.relpath(os.path.join(directory, name), dist))
    return found


def description(config, view, dist):
    """The WiX source of the package; file sources relative to dist."""
    win64 = "yes" if view.arch == "x64" else "no"
    program_files = "ProgramFiles64Folder" if view.arch == "x64" else "ProgramFilesFolder"
    upgrade = upgrade_code(config, view)
    entry_key = f"SOFTWARE\\{setup_facts.UNINSTALL_ROOT}\\{config.folder_name}"
    log_path = f"[{program_files}]{log_name(config)}"

    # The folder tree of the distribution, each file a component of its own
    # whose code follows from the package's upgrade code and its path.
    tree = {}
    for relative in _files(dist):
        parts = relative.split(os.sep)
        node = tree
        for folder in parts[:-1]:
            node = node.setdefault(folder + "/", {})
        node[parts[-1]] = relative
    components = []

    def emit(node, indent, path):
        lines = []
        for name in sorted(node, key=lambda key: (key.endswith("/"), key.lower())):
            value = node[name]
            if name.endswith("/"):
                folder = name[:-1]
                folder_path = f"{path}/{folder}" if path else folder
                folder_id = "d" + uuid.uuid5(NAMESPACE, upgrade + "|dir|" + folder_path.upper()).hex[:20]
                lines.append(f"{indent}<Directory Id=\"{folder_id}\" Name={quoteattr(folder)}>")
                lines += emit(value, indent + "  ", folder_path)
                lines.append(f"{indent}</Directory>")
            else:
                key = value.replace(os.sep, "/").upper()
                component_id = "c" + uuid.uuid5(NAMESPACE, upgrade + "|component|" + key).hex[:20]
                file_id = "SetupExe" if key == setup_facts.SETUP_FILE.upper() else "f" + component_id[1:]
                guid = _code("component", upgrade, key)
                components.append(component_id)
                source = value.replace(os.sep, "/")
                lines.append(f"{indent}<Component Id=\"{component_id}\" Guid=\"{guid}\" Win64=\"{win64}\">")
                lines.append(f"{indent}  <File Id=\"{file_id}\" Name={quoteattr(name)} Source={quoteattr(source)} "
                             f"KeyPath=\"yes\"/>")
                lines.append(f"{indent}</Component>")
        return lines

    file_lines = "\n".join(emit(tree, "          ", ""))
    component_refs = "\n".join(f"      <ComponentRef Id=\"{component}\"/>" for component in components)
    record_guid = _code("component", upgrade, "record")
    # The package code names these very bytes: it follows from the product
    # code and every file's name and content.
    digest = hashlib.sha256()
    for relative in _files(dist):
        digest.update(relative.replace(os.sep, "/").encode("utf-8") + b"\0")
        with open(os.path.join(dist, relative), "rb") as data:
            digest.update(hashlib.sha256(data.read()).digest())
    package_code = _code("package", product_code(config, view), digest.hexdigest())
    return f"""\
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{product_code(config, view)}" Name={quoteattr(config.app_name)}
           Manufacturer={quoteattr(config.company_name)} Version="{msi_version(config.version)}"
           UpgradeCode="{upgrade}" Language="1033" Codepage="65001">
    <Package Id="{package_code}" InstallerVersion="200" Compressed="yes" InstallScope="perMachine"
             Description={quoteattr(f"{config.app_name} {config.version} ({view.arch})")}
             Comments={quoteattr(f"Installs {config.app_name} through its setup.exe")}/>
    <MajorUpgrade DowngradeErrorMessage={quoteattr(DOWNGRADE_MESSAGE)}/>
    <Media Id="1" Cabinet="distribution.cab" EmbedCab="yes"/>

    <!-- The product's own entry is the one Programs and Features shows. -->
    <Property Id="ARPSYSTEMCOMPONENT" Value="1"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <!-- The product's install folder, when its entry is there. -->
    <Property Id="PRODUCTLOCATION">
      <RegistrySearch Id="ProductLocation" Root="HKLM" Key={quoteattr(entry_key)}
                      Name="InstallLocation" Type="raw" Win64="{win64}"/>
    </Property>

    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="{program_files}">
        <Directory Id="PACKAGEFOLDER" Name={quoteattr(package_folder_name(config))}>
{file_lines}
          <Component Id="PackageRecord" Guid="{record_guid}" Win64="{win64}">
            <RegistryValue Root="HKLM" Key={quoteattr(record_key(config))} Name="{RECORD_VALUE}"
                           Type="string" Value="[ProductCode]" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>

    <Feature Id="Distribution" Level="1">
{component_refs}
      <ComponentRef Id="PackageRecord"/>
    </Feature>

    <!-- setup.exe's own log, named in the Installer's log by this property. -->
    <CustomAction Id="NameSetupLog" Property="SETUPEXELOG" Value={quoteattr(log_path)}/>
    <CustomAction Id="InstallProduct" FileKey="SetupExe" Execute="deferred" Impersonate="no" Return="check"
                  ExeCommand={quoteattr(f'{setup_facts.INSTALL_WORD} "{setup_facts.LOG_WORD}[SETUPEXELOG]"')}/>
    <!-- Made a command line of its own below (type 34): wixl knows only
         programs by path, which a command line read from the entry is not. -->
    <CustomAction Id="RemoveProduct" Property="PRODUCTLOCATION" Execute="deferred" Impersonate="no"
                  Return="check" ExeCommand="{REMOVE_ARGUMENTS_PLACEHOLDER}"/>
    <InstallExecuteSequence>
      <Custom Action="NameSetupLog" Sequence="{NAME_LOG_SEQUENCE}"/>
      <Custom Action="RemoveProduct" Sequence="{REMOVE_SEQUENCE}">REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE AND PRODUCTLOCATION</Custom>
      <Custom Action="InstallProduct" Sequence="{INSTALL_SEQUENCE}">NOT REMOVE~="ALL" AND (NOT Installed OR REINSTALL)</Custom>
    </InstallExecuteSequence>
  </Product>
</Wix>
"""


def build_package(config, view, dist, out_path):
    """Writes the package of the distribution folder dist to out_path."""
    found = problems(config)
    if found:
        raise MsiRefusal("; ".join(found))
    source = description(config, view, dist)
    with tempfile.TemporaryDirectory() as work:
        wxs = os.path.join(work, "package.wxs")
        with open(wxs, "w", encoding="utf-8") as text:
            text.write(source)
        # wixl finds the files relative to its working folder.
        result = subprocess.run(["wixl", "-a", PLATFORMS[view.arch], "-o", os.path.abspath(out_path), wxs],
                                cwd=dist, capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(out_path):
            raise MsiRefusal(f"wixl failed: {result.stderr.strip()}")
    # The removal runs the product's QuietUninstallString as setup.exe writes
    # it, "{InstallLocation}\Uninstall\setup.exe" SilentDel, from the
    # entry's InstallLocation read when the removal runs, with setup.exe's
    # log beside the package's folder. (The QuietUninstallString itself
    # cannot be read: Wine's AppSearch cuts a quoted value at its closing
    # quote, leaving the program without its word.)
    program_files = "ProgramFiles64Folder" if view.arch == "x64" else "ProgramFilesFolder"
    command_line = (f'"[PRODUCTLOCATION]\\Uninstall\\{setup_facts.SETUP_FILE}" {setup_facts.UNINSTALL_WORD} '
                    f'"{setup_facts.LOG_WORD}[SETUPEXELOG]"')
    query = (f"UPDATE CustomAction SET Type={COMMAND_LINE_ACTION_TYPE}, Source='PACKAGEFOLDER', "
             f"Target='{command_line}' WHERE Action='RemoveProduct'")
    result = subprocess.run(["msibuild", out_path, "-q", query], capture_output=True, text=True)
    if result.returncode != 0:
        os.remove(out_path)
        raise MsiRefusal(f"msibuild failed: {result.stderr.strip()}")
