#!/usr/bin/env python3
"""Builds the benchmark's peer: an NSIS 3 installer (Debian's makensis) that
does the install setup.exe does, from the same distribution folder: the same
files to the same folders, the same uninstall entry, the service setup
program started with -i, the desktop link and the two start-menu links, and
the compatibility mark of the application. Like setup.exe it writes its own
uninstaller. Its first page asks for the folder, as the wizard's first phase
waits for the Install button.

    nsis_peer.py DIST OUT.exe --arch x86|x64
"""

import argparse
import configparser
import os
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools"))

from make_sample_payload import image_names  # noqa: E402

TARGETS = {"x86": ("x86-unicode", "$PROGRAMFILES"), "x64": ("amd64-unicode", "$PROGRAMFILES64")}
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
COMPAT_KEY = r"Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Compatibility Assistant\Persisted"


def read_settings(ini_path):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(ini_path, encoding="utf-8")
    return {
        "folder": ini.get("Customized_Setting", "APPFolderName", fallback="ZTA470"),
        "program": ini.get("Customized_Setting", "APPFileName", fallback="RIDoreDizor.exe"),
        "name": ini.get("Startup", "AppName", fallback="Quorvel HW RAID Manager"),
        "company": ini.get("Startup", "CompanyName", fallback="Quorvel Technology Corp."),
        "version": ini.get("Startup", "Version", fallback="1.00.00"),
    }


def script(dist, out, arch):
    settings = read_settings(os.path.join(dist, "setup.ini"))
    target, program_files = TARGETS[arch]
    application = os.path.join(dist, "Application")
    program = settings["program"]
    images = [name.split("\\", 1)[1] for name in image_names()
              if os.path.exists(os.path.join(application, *name.split("\\")))]
    uninstaller = r"$INSTDIR\Uninstall\uninst.exe"
    entry = UNINSTALL_KEY + "\\" + settings["folder"]
    lines = [
        "Unicode true",
        f"Target {target}",
        "SetCompressor zlib",
        f'Name "{settings["name"]}"',
        f'OutFile "{out}"',
        f'InstallDir "{program_files}\\{settings["folder"]}"',
        "RequestExecutionLevel admin",
        "Page directory",
        "Page instfiles",
        "Section",
        r'  SetOutPath "$INSTDIR\Uninstall"',
        f'  WriteUninstaller "{uninstaller}"',
        f'  File "{os.path.join(dist, "setup.ini")}"',
        '  SetOutPath "$INSTDIR"',
        f'  File "{os.path.join(dist, "setup.ini")}"',
        f'  File "{os.path.join(application, "mingwm10.dll")}"',
        f'  File "{os.path.join(application, program)}"',
        r'  SetOutPath "$INSTDIR\Images"',
    ] + [f'  File "{os.path.join(application, "Images", name)}"' for name in images] + [
        '  SetOutPath "$INSTDIR"',
        f'  File "{os.path.join(application, "NorSrvSetup.exe")}"',
        f'  WriteRegStr HKLM "{entry}" "UninstallString" \'"{uninstaller}" delpkg\'',
        f'  WriteRegStr HKLM "{entry}" "DisplayName" "{settings["name"]}"',
        f'  WriteRegStr HKLM "{entry}" "DisplayIcon" "{uninstaller}"',
        f'  WriteRegStr HKLM "{entry}" "Publisher" "{settings["company"]}"',
        f'  WriteRegStr HKLM "{entry}" "DisplayVersion" "{settings["version"]}"',
        # Awaited, as setup.exe awaits it: the figures compare the programs,
        # not whether the service is in place when the install ends.
        r"""  ExecWait '"$INSTDIR\NorSrvSetup.exe" -i'""",
        "  SetShellVarContext current",
        f'  CreateShortCut "$DESKTOP\\{settings["name"]}.lnk" "$INSTDIR\\{program}"',
        "  SetShellVarContext all",
        f'  CreateDirectory "$SMPROGRAMS\\{settings["name"]}"',
        f'  CreateShortCut "$SMPROGRAMS\\{settings["name"]}\\{settings["name"]}.lnk" "$INSTDIR\\{program}"',
        f'  CreateShortCut "$SMPROGRAMS\\{settings["name"]}\\Uninstall.lnk" "{uninstaller}" "delpkg"',
        f'  WriteRegDWORD HKCU "{COMPAT_KEY}" "$INSTDIR\\{program}" 1',
        "SectionEnd",
        'Section "Uninstall"',
        r'  RMDir /r "$INSTDIR"',
        f'  DeleteRegKey HKLM "{entry}"',
        "SectionEnd",
    ]
    return "\n".join(lines) + "\n"


def build(dist, out, arch):
    """Writes OUT.nsi beside OUT.exe and compiles it."""
    nsi = os.path.splitext(out)[0] + ".nsi"
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(nsi, "w", encoding="utf-8-sig") as file:
        file.write(script(os.path.abspath(dist), os.path.abspath(out), arch))
    subprocess.run(["makensis", "-V1", nsi], check=True)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dist")
    parser.add_argument("out")
    parser.add_argument("--arch", choices=sorted(TARGETS), default="x86")
    options = parser.parse_args()
    build(options.dist, options.out, options.arch)


if __name__ == "__main__":
    main()
