#!/usr/bin/env python3
"""The 32-bit half of the system's Wine, for running the 32-bit setup.exe
under WoW64 beside the 64-bit Wine that everything else uses.

The machine's Wine stays as it is. Debian's i386 packages of exactly the
system's Wine version are fetched through a private apt configuration (its own
lists, cache and empty status file) and unpacked into a tree of their own:
    <root>/<version>/usr/lib/wine/wine     the 32-bit loader
    <root>/<version>/usr/lib/wine/wine64   a copy of the system's 64-bit loader
    <root>/<version>/bin/                  wine and wineserver for PATH
A 64-bit Wine starts a 32-bit program through the loader named "wine" beside
its own executable, so the two loaders live side by side in the tree, and the
tree's 64-bit library folder is the system's. Both halves talk to the one
64-bit wineserver: that is why the versions must match exactly.

Nothing is fetched on a kernel that cannot run 32-bit programs (no IA32
emulation); the run says so in one line.

    wine32.py            install the tree when missing (bootstrap calls this)
    wine32.py --status   print where the tree is, or why there is none
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import time

ROOT = os.environ.get("WINE32_ROOT", "/opt/wine32-wow64")
# Setting this to 1 makes the 32-bit half look absent, as on a kernel without
# IA32 emulation: the x86 tests then show the skip.
HIDE_VARIABLE = "WINERUN_HIDE_WINE32"
SYSTEM_WINE64 = "/usr/lib/wine/wine64"
SYSTEM_WINESERVER = "/usr/lib/wine/wineserver64"
SYSTEM_WINE64_LIBRARIES = "/usr/lib/x86_64-linux-gnu/wine"
# From libc6-i386 (an amd64 package the bootstrap installs): the 32-bit loader the
# unpacked programs name, and a 32-bit program to try the kernel with.
I386_LOADER = "/lib32/ld-linux.so.2"
# The tree keeps the system's libc: the loader above must meet its own libc.
LEFT_OUT = ("libc6",)


def kernel_runs_32bit():
    try:
        return subprocess.run([I386_LOADER, "--version"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def system_wine_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "wine64"],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def tree_path(version=None):
    version = version or system_wine_version()
    return os.path.join(ROOT, version.replace(":", "_")) if version else None


def why_unavailable():
    """None when 32-bit programs can run under Wine here; else the reason."""
    if os.environ.get(HIDE_VARIABLE) == "1":
        return f"the 32-bit half of Wine is hidden ({HIDE_VARIABLE}=1)"
    if not os.path.exists(I386_LOADER):
        return f"{I386_LOADER} is missing (libc6-i386; tools/bootstrap.sh installs it)"
    if not kernel_runs_32bit():
        return "this kernel runs no 32-bit programs (no IA32 emulation)"
    tree = tree_path()
    if tree is None:
        return "Wine is not installed"
    if not os.path.exists(os.path.join(tree, "ready")):
        return f"the 32-bit half of Wine is not installed in {tree} (tools/bootstrap.sh does it)"
    return None


def library_folders(tree):
    return [os.path.join(tree, folder) for folder in ("usr/lib/i386-linux-gnu", "lib/i386-linux-gnu")]


def environment(tree, env):
    """env changed so that wine and wineserver are the tree's."""
    env = dict(env)
    env["PATH"] = os.path.join(tree, "bin") + os.pathsep + env.get("PATH", "")
    env["LD_LIBRARY_PATH"] = os.pathsep.join(library_folders(tree) + [
        folder for folder in env.get("LD_LIBRARY_PATH", "").split(os.pathsep) if folder])
    env["WINESERVER"] = SYSTEM_WINESERVER
    env.pop("WINELOADER", None)
    return env


# Installing

def _apt(apt_dir, *args):
    options = [
        "-o", "APT::Architecture=i386", "-o", "APT::Architectures=i386",
        "-o", f"Dir::State={apt_dir}/state", "-o", f"Dir::State::status={apt_dir}/status",
        "-o", f"Dir::Cache={apt_dir}/cache", "-o", "Dir::Cache::pkgcache=", "-o", "Dir::Cache::srcpkgcache=",
        "-o", "Debug::NoLocking=1", "-q",
    ]
    subprocess.run(["apt-get"] + options + list(args), check=True, stdout=subprocess.DEVNULL)


def _download(apt_dir, version):
    for folder in ("state/lists/partial", "cache/archives/partial"):
        os.makedirs(os.path.join(apt_dir, folder), exist_ok=True)
    open(os.path.join(apt_dir, "status"), "w").close()
    _apt(apt_dir, "update")
    _apt(apt_dir, "install", "--download-only", "-y", "--no-install-recommends",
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
    # Relative: the tree is built under another name and then renamed.
    os.symlink(os.path.join("..", "usr", "lib", "wine", "wine64"), os.path.join(bin_dir, "wine"))
    os.symlink(SYSTEM_WINESERVER, os.path.join(bin_dir, "wineserver"))
    _place_zlib(tree)


def _remove_other_versions(tree):
    """Trees of earlier Wine versions are of no use: both halves must match."""
    for other in glob.glob(os.path.join(ROOT, "*")):
        if other != tree and os.path.basename(other) != "apt":
            shutil.rmtree(other, ignore_errors=True)


def install():
    if not kernel_runs_32bit():
        print("wine32: this kernel runs no 32-bit programs (no IA32 emulation); "
              "nothing installed, only the x64 build runs under Wine")
        return 0
    version = system_wine_version()
    if version is None:
        print("wine32: Wine is not installed", file=sys.stderr)
        return 1
    tree = tree_path(version)
    if os.path.exists(os.path.join(tree, "ready")):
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--status", action="store_true")
    options = parser.parse_args()
    if options.status:
        reason = why_unavailable()
        print(f"wine32: {reason}" if reason else f"wine32: ready in {tree_path()}")
        return 0
    return install()


if __name__ == "__main__":
    sys.exit(main())
