"""The deploy folder's README: what each file is for, the commands, the
detection rule and the exit codes, and each tool's steps."""

import setup_facts
from deployment import configmgr, intune, msi


def readme(config, view, zip_name, winget_files):
    """winget_files: (file name, manifest kind) of each manifest."""
    folder = config.folder_name
    view_name = "32-bit" if view.entry_in_32bit_view else "64-bit"
    codes = "\n".join(f"| {code.code} | {code.meaning} |" for code in setup_facts.EXIT_CODES)
    listing = _listing([(zip_name, "the distribution folder as one zip (setup.exe at its root)")] + [
        (f"winget/{name}", f"winget's {kind} manifest") for name, kind in winget_files] + [
        ("intune/win32app.json", "the Intune Win32 app (Microsoft Graph's win32LobApp)"),
        ("configmgr/application.json", "the Configuration Manager application and deployment type"),
        ("configmgr/New-Application.ps1", "makes that application with the ConfigurationManager module"),
        ("ansible/playbook.yml", "installs, installs over another version, removes"),
        (f"msi/{msi.package_name(config, view)}", "the Windows Installer package, for group policy and MSI apps")])
    log_path = "C:\\Logs\\" + folder + ".log"
    logged_install = f"{setup_facts.install_command()} {setup_facts.log_argument(log_path)}"
    return f"""\
# Deploying {config.app_name} {config.version} ({view.arch} build)

Made by `tools/make_dist.py` from the distribution's own setup.ini, beside the
distribution folder. Every file below holds the same commands, detection rule
and exit codes:

{listing}

## Commands

| what | command |
|---|---|
| install, from the distribution folder | `{setup_facts.install_command()}` |
| install with the log at a place of your own | `{logged_install}` |
| uninstall | `{setup_facts.uninstall_command(view, folder)}` |

Run both as an administrator or as SYSTEM; neither shows a window. The
uninstall command is the uninstall entry's `QuietUninstallString` on a 64-bit
Windows installed in `C:\\Windows`; elsewhere read it from the entry.

## Detection

The product is installed when the uninstall entry
`HKEY_LOCAL_MACHINE\\{setup_facts.view_key(folder)}` exists in the registry's
**{view_name} view** and its `DisplayVersion` is `{config.version}` (setup.ini's
`Version`, not the version of any file).
{_view_note(view, folder)}
## Exit codes

| code | meaning |
|---|---|
{codes}

## winget

Put `{zip_name}` on your download server and write its address into
`InstallerUrl` of the installer manifest (or make the distribution again with
`tools/make_dist.py --installer-url URL`): the address there now is a
placeholder. The manifest holds the zip's SHA-256. Check and try the manifests
on Windows (installing from local manifests needs
`winget settings --enable LocalManifestFiles` once, as an administrator):

    winget validate --manifest winget
    winget install --manifest winget

winget unpacks the zip, runs `setup.exe` with the `Silent` and `Log` switches,
finds the entry by `ProductCode` ({folder}) and compares its `DisplayVersion`
with `PackageVersion`; `winget uninstall` runs the entry's
`QuietUninstallString`.

## Intune

The content is made on Windows with Microsoft's Win32 Content Prep Tool from
the distribution folder:

1. Unpack `{zip_name}` into an empty folder, for example `C:\\Packages\\{folder}`.
2. Run `IntuneWinAppUtil.exe -c C:\\Packages\\{folder} -s {setup_facts.SETUP_FILE} -o C:\\Packages\\out -q`;
   it writes `C:\\Packages\\out\\{intune.CONTENT_FILE}`.
3. In the Intune admin center add a Windows app (Win32), choose that file and
   take every value from `intune/win32app.json`: the install and uninstall
   commands, install behaviour System, the return codes and the detection
   rule (registry, key path, value name `DisplayVersion`, string comparison
   equals `{config.version}`, associated with a 32-bit app on 64-bit clients:
   {'yes' if view.entry_in_32bit_view else 'no'}). The same JSON is the body of Microsoft Graph's request that
   creates the app (`POST /deviceAppManagement/mobileApps`) before its content is uploaded.

## Configuration Manager

1. Unpack `{zip_name}` into a folder on the site's content share, for example
   `{configmgr.PLACEHOLDER_CONTENT.format(folder=folder, version=config.version)}`.
2. In a PowerShell session of the Configuration Manager console, on the site's
   drive, run `configmgr\\New-Application.ps1 -ContentLocation <that folder>`.
   It makes the application with a script installer deployment type from
   `configmgr/application.json`: the commands, install for the system whether or
   not a user is logged on, hidden, the registry detection clause and the
   return codes (1618 is a fast retry).

## Ansible

    ansible-playbook -i INVENTORY ansible/playbook.yml
    ansible-playbook -i INVENTORY ansible/playbook.yml -e product_state=absent

The playbook copies the zip to each host, installs where the product is
missing or its `DisplayVersion` differs, checks the version the install left,
and removes the product through `ansible.windows.win_package` (`product_id`
{folder}, the entry's `QuietUninstallString`). A run that meets another setup
running (1618) is tried again a minute later.

## Windows Installer package (group policy, MSI apps)

`msi/{msi.package_name(config, view)}` installs the distribution into
`{setup_facts.install_folder(view, msi.package_folder_name(config))}` and runs `setup.exe s` from
there; its removal runs the product's `SilentDel` first. Everything it runs,
runs as SYSTEM (deferred actions without impersonation). setup.exe's log of
those runs is `{setup_facts.install_folder(view, msi.log_name(config))}`.

- ProductCode (this version): `{msi.product_code(config, view)}`
- UpgradeCode (every version): `{msi.upgrade_code(config, view)}`
- install: `msiexec /i {msi.package_name(config, view)} /qn /l*v install.log`
- uninstall: `msiexec /x {msi.product_code(config, view)} /qn`
- repair: `msiexec /i {msi.package_name(config, view)} REINSTALL=ALL REINSTALLMODE=vomus /qn`
- exit codes: 0 success, 1603 failure (setup.exe failed, or 1618 another setup
  was running: try again later), 1618 another Windows Installer install runs.

Programs and Features shows the product's own entry only; the package's
entry is hidden (`ARPSYSTEMCOMPONENT`).

**Group policy.** Copy the package to a share every computer account can
read. In the Group Policy Management Editor: Computer Configuration,
Policies, Software Settings, Software installation, New, Package; give the
package by its network path (`\\\\SERVER\\Share\\{msi.package_name(config, view)}`),
choose Assigned. Computers install it at their next start-up, as SYSTEM; a
newer package added with the older one under Upgrades replaces it.

**Configuration Manager.** New application, type Windows Installer (.msi
file), the package from the content share; the detection is the product code
above, install for the system, whether or not a user is logged on.

**Intune.** Add a Windows app, line-of-business app, the package; Intune
reads the product code from it and installs it in the device context.
"""


def _listing(rows):
    width = max(len(path) for path, _ in rows) + 2
    return "\n".join(f"    {path.ljust(width)}{what}" for path, what in rows)


def _view_note(view, folder):
    if not view.entry_in_32bit_view:
        return ""
    return f"""
The 32-bit product's entry lies under
`HKEY_LOCAL_MACHINE\\{setup_facts.uninstall_key(view, folder)}` when read
with 64-bit eyes: a rule that searches the 64-bit view never finds it, and the
tool would install again every day. Intune's rule says "associated with a
32-bit app on 64-bit clients", Configuration Manager's clause is not 64-bit,
and winget and Ansible search both views.
"""
