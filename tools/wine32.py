#!/usr/bin/env python3
"""The 32-bit half of the system's Wine, for running the 32-bit setup.exe
under WoW64 beside the 64-bit Wine that everything else uses.

The machine's Wine stays as it is. Debian's i386 packages of exactly the
system's Wine version are fetched through a private apt configuration (its own
lists, cache and empty status file) and unpacked into a tree of their own:
    <root>/<version>/usr/lib/wine/wine       the 32-bit loader's stand-in (below)
    <root>/<version>/usr/lib/wine/wine.real  the 32-bit loader
    <root>/<version>/usr/lib/wine/wine64     a copy of the system's 64-bit loader
    <root>/<version>/bin/                    wine and wineserver for PATH
A 64-bit Wine starts a 32-bit program through the loader named "wine" beside
its own executable, so the two loaders live side by side in the tree, and the
tree's 64-bit library folder is the system's. Both halves talk to the one
64-bit wineserver: that is why the versions must match exactly.

How 32-bit code runs depends on the kernel. Where it runs 32-bit programs
(IA32 emulation), natively. Where it refuses them, it also clears the 32-bit
code segment, so no Wine can run them there: the tree's "wine" is then a small
script that starts the real loader through a user-mode emulator, qemu-i386
from Debian 13's statically linked qemu-user (fetched the same private way,
from the machine's own Debian source with the suite trixie, into
<root>/emulator). Every 32-bit process of Wine is started through that file,
so the script covers them all; no binfmt registration, no change to the
machine's packages. The script emulates when the environment names the
emulator (WINE32_EMULATOR, set by environment() below), so one tree serves
both ways.

WINE32_MODE chooses: "auto" (the default: natively where the kernel allows,
else emulated), "native" or "emulated" (forced; emulated works on any kernel,
so the emulated path can be tried where 32-bit code runs natively).
WINERUN_HIDE_WINE32=1 makes the 32-bit half look absent.

    wine32.py            install what this machine needs (bootstrap calls this)
    wine32.py --status   print how 32-bit programs run here, or why they cannot
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.environ.get("WINE32_ROOT", "/opt/wine32-wow64")
# Setting this to 1 makes the 32-bit half look absent: the x86 tests then
# show the skip, and make test says so.
HIDE_VARIABLE = "WINERUN_HIDE_WINE32"
MODE_VARIABLE = "WINE32_MODE"
MODES = ("auto", "native", "emulated")
# Read by the loader script in the tree: the emulator to start the real
# 32-bit loader through, or empty to start it directly.
EMULATOR_VARIABLE = "WINE32_EMULATOR"
SYSTEM_WINE64 = "/usr/lib/wine/wine64"
SYSTEM_WINESERVER = "/usr/lib/wine/wineserver64"
SYSTEM_WINE64_LIBRARIES = "/usr/lib/x86_64-linux-gnu/wine"
# From libc6-i386 (an amd64 package the bootstrap installs): the 32-bit loader the
# unpacked programs name, and a 32-bit program to try the kernel with.
I386_LOADER = "/lib32/ld-linux.so.2"
# The tree keeps the system's libc: the loader above must meet its own libc.
LEFT_OUT = ("libc6",)

# The emulator: Debian 13's qemu-user, whose binaries are statically linked
# and so run on Debian 12 as they are. Debian 12's own qemu-user (7.2) runs
# Wine too but spends most of a minute per process in its page bookkeeping
# over the ranges Wine reserves. The archive keeps only the current point
# release, so any version from the one measured on is taken.
EMULATOR_SUITE = "trixie"
EMULATOR_PACKAGE = "qemu-user"
EMULATOR_LEAST_VERSION = (10, 0)
EMULATOR_DIR = os.path.join(ROOT, "emulator")
EMULATOR = os.path.join(EMULATOR_DIR, "qemu-i386")
DEBIAN_KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"

# Wine starts every 32-bit process by exec'ing the file named "wine" beside
# the 64-bit loader: this script, in the real loader's place.
LOADER_SCRIPT = f"""#!/bin/sh
# Every 32-bit process of this Wine starts here (see tools/wine32.py): through
# the emulator that ${EMULATOR_VARIABLE} names, or directly.
D=$(dirname "$0")
if [ -n "${EMULATOR_VARIABLE}" ]; then
  exec "${EMULATOR_VARIABLE}" -0 "$D/wine" "$D/wine.real" "$@"
fi
exec "$D/wine.real" "$@"
"""


BIN_WINE_SCRIPT = """#!/bin/sh
exec "$(dirname "$0")/../usr/lib/wine/wine64" "$@"
"""


def kernel_runs_32bit():
    try:
        return subprocess.run([I386_LOADER, "--version"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def requested_mode():
    mode = os.environ.get(MODE_VARIABLE, "auto") or "auto"
    if mode not in MODES:
        raise SystemExit(f"wine32: {MODE_VARIABLE}={mode} is none of {', '.join(MODES)}")
    return mode


def needs_emulator():
    """Whether 32-bit programs are to run emulated here: forced, or because
    the kernel refuses them."""
    mode = requested_mode()
    return mode == "emulated" or (mode == "auto" and not kernel_runs_32bit())


def system_wine_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "wine64"],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def tree_path(version=None):
    version = version or system_wine_version()
    return os.path.join(ROOT, version.replace(":", "_")) if version else None


def emulator_version(emulator=EMULATOR):
    """The emulator's version as text, or None when there is none that runs."""
    try:
        result = subprocess.run([emulator, "--version"], capture_output=True, text=True)
    except OSError:
        return None
    match = re.search(r"version (\d+\.\d+\.\d+)", result.stdout)
    return match.group(1) if result.returncode == 0 and match else None


def why_unavailable():
    """None when 32-bit programs can run under Wine here; else the reason."""
    if os.environ.get(HIDE_VARIABLE) == "1":
        return f"the 32-bit half of Wine is hidden ({HIDE_VARIABLE}=1)"
    if not os.path.exists(I386_LOADER):
        return f"{I386_LOADER} is missing (libc6-i386; tools/bootstrap.sh installs it)"
    mode = requested_mode()
    if mode == "native" and not kernel_runs_32bit():
        return f"this kernel runs no 32-bit programs (no IA32 emulation), and {MODE_VARIABLE}=native forbids emulating them"
    tree = tree_path()
    if tree is None:
        return "Wine is not installed"
    if not os.path.exists(os.path.join(tree, "ready")):
        return f"the 32-bit half of Wine is not installed in {tree} (tools/bootstrap.sh does it)"
    if needs_emulator() and emulator_version() is None:
        return (f"this kernel runs no 32-bit programs and the emulator is not installed in {EMULATOR_DIR} "
                "(tools/bootstrap.sh does it)" if mode == "auto" else
                f"{MODE_VARIABLE}=emulated, and the emulator is not installed in {EMULATOR_DIR} "
                f"(run {MODE_VARIABLE}=emulated tools/wine32.py)")
    return None


def how_it_runs():
    """A sentence: how 32-bit programs run under Wine here, or why they cannot."""
    reason = why_unavailable()
    if reason:
        return f"32-bit programs cannot run here: {reason}"
    if needs_emulator():
        return f"32-bit programs run emulated, by qemu-i386 {emulator_version()} (tree {tree_path()})"
    return f"32-bit programs run natively (tree {tree_path()})"


def library_folders(tree):
    return [os.path.join(tree, folder) for folder in ("usr/lib/i386-linux-gnu", "lib/i386-linux-gnu")]


def environment(tree, env):
    """env changed so that wine and wineserver are the tree's, and 32-bit
    processes run natively or emulated as this machine needs."""
    env = dict(env)
    env["PATH"] = os.path.join(tree, "bin") + os.pathsep + env.get("PATH", "")
    env["LD_LIBRARY_PATH"] = os.pathsep.join(library_folders(tree) + [
        folder for folder in env.get("LD_LIBRARY_PATH", "").split(os.pathsep) if folder])
    env["WINESERVER"] = SYSTEM_WINESERVER
    env.pop("WINELOADER", None)
    if needs_emulator():
        env[EMULATOR_VARIABLE] = EMULATOR
    else:
        env.pop(EMULATOR_VARIABLE, None)
    return env


# Installing

def _apt(apt_dir, architecture, *args, sources=None):
    options = [
        "-o", f"APT::Architecture={architecture}", "-o", f"APT::Architectures={architecture}",
        "-o", f"Dir::State={apt_dir}/state", "-o", f"Dir::State::status={apt_dir}/status",
        "-o", f"Dir::Cache={apt_dir}/cache", "-o", "Dir::Cache::pkgcache=", "-o", "Dir::Cache::srcpkgcache=",
        "-o", "Debug::NoLocking=1", "-o", "APT::Sandbox::User=root", "-q",
    ]
    if sources:
        # Only the given list: the machine's own lists and pins stay out.
        empty = os.path.join(apt_dir, "empty")
        os.makedirs(empty, exist_ok=True)
        options += ["-o", f"Dir::Etc::sourcelist={sources}", "-o", f"Dir::Etc::sourceparts={empty}",
                    "-o", f"Dir::Etc::preferences={empty}/none", "-o", f"Dir::Etc::preferencesparts={empty}"]
    subprocess.run(["apt-get"] + options + list(args), check=True, stdout=subprocess.DEVNULL,
                   cwd=apt_dir)


def _prepare_apt_dir(apt_dir):
    shutil.rmtree(apt_dir, ignore_errors=True)
    for folder in ("state/lists/partial", "cache/archives/partial"):
        os.makedirs(os.path.join(apt_dir, folder), exist_ok=True)
    open(os.path.join(apt_dir, "status"), "w").close()


def _download(apt_dir, version):
    _prepare_apt_dir(apt_dir)
    _apt(apt_dir, "i386", "update")
    _apt(apt_dir, "i386", "install", "--download-only", "-y", "--no-install-recommends",
         f"wine32={version}", f"libwine={version}")
    return sorted(glob.glob(os.path.join(apt_dir, "cache", "archives", "*.deb")))


def _package_name(deb):
    return os.path.basename(deb).split("_", 1)[0]


def _place_zlib(tree):
    """What libwine's maintainer script does, which unpacking skips: Wine's
    user32 needs zlib1.dll, and Wine loads it from its own folder only with
    Wine's builtin mark (in place of bytes 64 to 95 of the DOS stub)."""
    source = os.path.join(tree, "usr", "i686-w64-mingw32", "lib", "zlib1.dll")
    target = os.path.join(tree, "usr", "lib", "i386-linux-gnu", "wine", "i386-windows", "zlib1.dll")
    with open(source, "rb") as dll:
        image = dll.read()
    with open(target, "wb") as dll:
        dll.write(image[:64] + b"Wine builtin DLL" + bytes(16) + image[96:])


def _write_script(path, text):
    with open(path + ".new", "w") as script:
        script.write(text)
    os.chmod(path + ".new", 0o755)
    os.replace(path + ".new", path)


def _place_scripts(tree):
    """The real 32-bit loader becomes wine.real and the loader script takes
    its name; the "wine" of PATH starts the 64-bit loader. Done once, and
    again for a tree made before the scripts existed."""
    wine_dir = os.path.join(tree, "usr", "lib", "wine")
    loader, real = os.path.join(wine_dir, "wine"), os.path.join(wine_dir, "wine.real")
    if not os.path.exists(real):
        os.rename(loader, real)
    _write_script(loader, LOADER_SCRIPT)
    # Not a link: a loader started under the name "wine" takes itself for the
    # 32-bit one and first re-executes every program, 64-bit ones too,
    # through the 32-bit loader (an emulated start of seconds for each reg
    # query). Started under its own name, it goes there only for 32-bit programs.
    bin_wine = os.path.join(tree, "bin", "wine")
    if os.path.islink(bin_wine):
        os.unlink(bin_wine)
    _write_script(bin_wine, BIN_WINE_SCRIPT)


def _arrange(tree):
    wine_dir = os.path.join(tree, "usr", "lib", "wine")
    if not os.path.exists(os.path.join(wine_dir, "wine")):
        raise RuntimeError("the 32-bit wine loader is not in the unpacked packages")
    shutil.copy2(SYSTEM_WINE64, os.path.join(wine_dir, "wine64"))
    libraries = os.path.join(tree, "usr", "lib", "x86_64-linux-gnu", "wine")
    os.makedirs(os.path.dirname(libraries), exist_ok=True)
    if os.path.lexists(libraries):
        shutil.rmtree(libraries)
    os.symlink(SYSTEM_WINE64_LIBRARIES, libraries)
    bin_dir = os.path.join(tree, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    os.symlink(SYSTEM_WINESERVER, os.path.join(bin_dir, "wineserver"))
    _place_zlib(tree)


def _remove_other_versions(tree):
    """Trees of earlier Wine versions are of no use: both halves must match."""
    for other in glob.glob(os.path.join(ROOT, "*")):
        if other != tree and os.path.basename(other) not in ("apt", os.path.basename(EMULATOR_DIR)):
            shutil.rmtree(other, ignore_errors=True)


def install_tree():
    version = system_wine_version()
    if version is None:
        print("wine32: Wine is not installed", file=sys.stderr)
        return 1
    tree = tree_path(version)
    if os.path.exists(os.path.join(tree, "ready")):
        _place_scripts(tree)
        return 0
    started = time.time()
    apt_dir = os.path.join(ROOT, "apt")
    staging = tree + ".partial"
    shutil.rmtree(staging, ignore_errors=True)
    debs = _download(apt_dir, version)
    downloaded = sum(os.path.getsize(deb) for deb in debs)
    fetched = time.time()
    unpacked = 0
    for deb in debs:
        if _package_name(deb) in LEFT_OUT:
            continue
        subprocess.run(["dpkg-deb", "-x", deb, staging], check=True)
        unpacked += 1
    _arrange(staging)
    _place_scripts(staging)
    shutil.rmtree(tree, ignore_errors=True)
    os.rename(staging, tree)
    open(os.path.join(tree, "ready"), "w").close()
    shutil.rmtree(apt_dir, ignore_errors=True)
    _remove_other_versions(tree)
    size = int(subprocess.run(["du", "-sb", tree], capture_output=True, text=True).stdout.split()[0])
    print(f"wine32: {unpacked} i386 packages of Wine {version} ({downloaded / 1e6:.0f} MB) "
          f"fetched in {fetched - started:.0f} s, unpacked into {tree} ({size / 1e6:.0f} MB) "
          f"in {time.time() - fetched:.0f} s")
    return 0


def _version_tuple(text):
    return tuple(int(part) for part in re.findall(r"\d+", text)[:2])


def install_emulator():
    """qemu-i386 of Debian 13's qemu-user into EMULATOR_DIR, when it is not
    there already in a version from the one measured on."""
    present = emulator_version()
    if present and _version_tuple(present) >= EMULATOR_LEAST_VERSION:
        return 0
    started = time.time()
    apt_dir = os.path.join(ROOT, "apt-emulator")
    _prepare_apt_dir(apt_dir)
    sources = os.path.join(apt_dir, "sources.list")
    with open(sources, "w") as listing:
        listing.write(f"deb [signed-by={DEBIAN_KEYRING}] {_debian_mirror()} {EMULATOR_SUITE} main\n")
    _apt(apt_dir, "amd64", "update", sources=sources)
    _apt(apt_dir, "amd64", "download", EMULATOR_PACKAGE, sources=sources)
    debs = glob.glob(os.path.join(apt_dir, EMULATOR_PACKAGE + "_*.deb"))
    if len(debs) != 1:
        raise RuntimeError(f"apt did not download {EMULATOR_PACKAGE} of {EMULATOR_SUITE}")
    staging = EMULATOR_DIR + ".partial"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    with subprocess.Popen(["dpkg-deb", "--fsys-tarfile", debs[0]], stdout=subprocess.PIPE) as tar_stream:
        subprocess.run(["tar", "-x", "-C", staging, "./usr/bin/qemu-i386"], stdin=tar_stream.stdout, check=True)
    os.rename(os.path.join(staging, "usr", "bin", "qemu-i386"), os.path.join(staging, "qemu-i386"))
    shutil.rmtree(os.path.join(staging, "usr"))
    version = emulator_version(os.path.join(staging, "qemu-i386"))
    if not version or _version_tuple(version) < EMULATOR_LEAST_VERSION:
        raise RuntimeError(f"the emulator of {EMULATOR_SUITE} ({version or 'no version'}) does not run "
                           f"or is older than {'.'.join(map(str, EMULATOR_LEAST_VERSION))}")
    check = subprocess.run([os.path.join(staging, "qemu-i386"), I386_LOADER, "--version"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if check.returncode != 0:
        raise RuntimeError(f"the emulator cannot run {I386_LOADER} (exit code {check.returncode})")
    shutil.rmtree(EMULATOR_DIR, ignore_errors=True)
    os.rename(staging, EMULATOR_DIR)
    shutil.rmtree(apt_dir, ignore_errors=True)
    print(f"wine32: qemu-i386 {version} from {EMULATOR_SUITE}'s {EMULATOR_PACKAGE} "
          f"into {EMULATOR_DIR} in {time.time() - started:.0f} s")
    return 0


def _debian_mirror():
    """The Debian mirror the machine's own sources name; Debian's own address
    when none is found."""
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*")):
        try:
            with open(path) as listing:
                text = listing.read()
        except OSError:
            continue
        for match in re.finditer(r"(?:URIs:\s*|^deb\s+(?:\[[^\]]*\]\s+)?)(\S+/debian)/?\s", text, re.M):
            return match.group(1)
    return "http://deb.debian.org/debian"


def install():
    if not os.path.exists(I386_LOADER):
        print(f"wine32: {I386_LOADER} is missing (libc6-i386)", file=sys.stderr)
        return 1
    code = install_tree()
    # The emulator is installed where the kernel runs 32-bit code too: the
    # emulated path is then still tried, by tools_test_wine32_modes.
    if code == 0:
        code = install_emulator()
    print("wine32: " + how_it_runs())
    return code


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--status", action="store_true")
    options = parser.parse_args()
    if options.status:
        print("wine32: " + how_it_runs())
        return 0
    return install()


if __name__ == "__main__":
    sys.exit(main())
