#!/usr/bin/env python3
"""Runs Windows programs under 64-bit Wine, isolated, for the tests and the demo.

Every run gets a Wine prefix of its own, copied from a ready template (one per
architecture and Windows version), a private HOME beside it, and, when asked,
an Xvfb display of its own. Nothing touches ~/.wine or a shared display, and
everything started is ended again when the session closes.

The architecture is that of the programs to run: x64 runs in a 64-bit prefix
of the machine's Wine; x86 runs under WoW64, as on 64-bit Windows, in a prefix
booted with the 32-bit half of Wine beside the 64-bit one (tools/wine32.py).
32-bit code runs natively where the kernel allows it and through an emulator
where it does not (wine32.py); only where neither works (or with
WINERUN_HIDE_WINE32=1) an x86 session cannot be had: X86Unavailable tells why.

As a command (also the cross-compiling emulator of ctest):
    winerun.py [--arch x86|x64] [--winver win7|xp64|win10] [--display] [--locale L] [--keep DIR] PROGRAM [ARGS...]
    winerun.py [--arch x86|x64] --rebuild-templates
As a module: WineSession(...) used as a context manager.
"""

import argparse
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time

import wine32

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.environ.get("WINERUN_TEMPLATES", os.path.join(REPO, "build", "wine-templates"))

# The version string Wine reports to programs: win7 tells NT 6.1, winxp64 tells
# 5.2, win10 tells 10.0 to a program that declares Windows 10 and 6.2 to one
# that does not, as Windows 10 and 11 do.
WINDOWS_VERSIONS = {"win7": "win7", "xp64": "winxp64", "win10": "win10"}

ARCHITECTURES = ("x86", "x64")
# Exit code of a run that could not be had at all; ctest shows it as skipped.
SKIPPED = 77

QUIET_ENV = {
    "WINEDEBUG": "-all",
    "WINEARCH": "win64",
}

# No Mono, no Gecko, no menu entries written into the Linux desktop while a
# template first boots: that boot reads them from the environment (it installs
# Mono and Gecko before any registry of the prefix exists). Every later
# process reads Mono and Gecko off from the template's registry. The menu
# builder is not turned off there, nor in a session's environment: where the
# kernel runs 32-bit code natively, a 32-bit program that starts the prefix's
# desktop while winemenubuilder.exe cannot be started mostly fails to start the
# 64-bit explorer.exe ("wine: failed to start ...explorer.exe"), and no window
# can then be made (measured with the override and with the file deleted).
# The template's winemenubuilder.exe is a program that does nothing instead,
# loaded as a native program (Wine would otherwise load its own builtin in its
# place): it starts, so the desktop comes up, and it writes no menu entry and
# no ".desktop" file beside a link on a Windows desktop.
BOOT_DISABLED_DLLS = ("mscoree", "mshtml", "winemenubuilder.exe")
DISABLED_DLLS = ("mscoree", "mshtml")
DO_NOTHING_SOURCE = "int start(void) { return 0; }\n"
# Written into a template's "ready" mark: a template of another form (one
# with other overrides in its registry) is not reused.
TEMPLATE_FORM = "5"
BOOT_ENV = {"WINEDLLOVERRIDES": ",".join(BOOT_DISABLED_DLLS) + "=d"}


class X86Unavailable(RuntimeError):
    """32-bit programs cannot run under Wine here; the text says why."""


def x86_unavailable_reason():
    """None when x86 sessions can be had; else why not."""
    return wine32.why_unavailable()


def build_to_show():
    """The build the demo and the screenshots run: the product (x86) where
    it can run here, else x64. Returns (arch, a sentence saying which and how)."""
    reason = x86_unavailable_reason()
    if reason is None:
        return "x86", f"the x86 build (the product), run under WoW64; {wine32.how_it_runs()}"
    return "x64", f"the x64 build, since the x86 build cannot run here: {reason}"


def _base_env(prefix, home, arch, display=None, locale=None):
    env = dict(os.environ)
    for name in list(env):
        if name.startswith("WINE") or name.startswith("LC_"):
            del env[name]
    env.update(QUIET_ENV)
    env["WINEPREFIX"] = prefix
    env["HOME"] = home
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    locale = locale or "C.UTF-8"
    env["LANG"] = locale
    env["LC_ALL"] = locale
    if arch == "x86":
        env = wine32.environment(wine32.tree_path(), env)
    return env


def _wait_server(env):
    subprocess.run(["wineserver", "-w"], env=env, check=False)


def _make_folders_real(prefix):
    """A new prefix links Desktop, Documents and the like to $HOME; a copied prefix
    must hold its own folders or runs would leak into each other."""
    users = os.path.join(prefix, "drive_c", "users")
    for user in os.listdir(users):
        user_dir = os.path.join(users, user)
        for name in os.listdir(user_dir):
            path = os.path.join(user_dir, name)
            if os.path.islink(path):
                os.unlink(path)
                os.makedirs(path)


def _template_root(arch, winver):
    return os.path.join(TEMPLATES, arch + "-" + winver)


def _set_registry(env, values):
    """Writes HKCU values [(key, name, text)] into a prefix whose Wine is
    down, by one start of reg.exe (an import), and waits until Wine has put
    the registry on the disk."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key in dict.fromkeys(key for key, _name, _value in values):
        lines.append("[" + key.replace("HKCU", "HKEY_CURRENT_USER", 1) + "]")
        lines += [f'"{name}"="{value}"' for own_key, name, value in values if own_key == key]
        lines.append("")
    settings = os.path.join(env["WINEPREFIX"], "drive_c", "template-settings.reg")
    with open(settings, "w", encoding="utf-16") as reg_file:
        reg_file.write("\r\n".join(lines))
    try:
        subprocess.run(["wine", "reg", "import", r"C:\template-settings.reg"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.remove(settings)
    subprocess.run(["wineserver", "-k"], env=env, check=False)
    _wait_server(env)


def _replace_menu_builder(root, prefix):
    """Puts a 64-bit program that only ends in place of both views'
    winemenubuilder.exe (a 32-bit program's shell starts the one of syswow64)."""
    source = os.path.join(root, "do-nothing.c")
    program = os.path.join(root, "do-nothing.exe")
    with open(source, "w") as text:
        text.write(DO_NOTHING_SOURCE)
    subprocess.run(["x86_64-w64-mingw32-gcc", "-Os", "-s", "-nostdlib", "-e", "start", "-o", program, source],
                   check=True)
    for folder in ("system32", "syswow64"):
        target = os.path.join(prefix, "drive_c", "windows", folder, "winemenubuilder.exe")
        if os.path.exists(target):
            shutil.copyfile(program, target)
    os.remove(source)
    os.remove(program)


def _build_template(arch, winver):
    """An x86 template is booted with both halves of Wine present: only then
    does C:\\windows\\syswow64 hold the 32-bit system. Windows 7's template
    is booted; the others are copies of it with Wine's version setting
    changed, which is all that tells them apart."""
    root = _template_root(arch, winver)
    shutil.rmtree(root, ignore_errors=True)
    prefix, home = os.path.join(root, "prefix"), os.path.join(root, "home")
    env = _base_env(prefix, home, arch)
    if winver != "win7":
        base = _template_root(arch, "win7")
        if not _is_ready(base):
            _build_template(arch, "win7")
        os.makedirs(root)
        subprocess.run(["cp", "-a", os.path.join(base, "prefix"), prefix], check=True)
        os.makedirs(home)
        _set_registry(env, [(r"HKCU\Software\Wine", "Version", WINDOWS_VERSIONS[winver])])
    else:
        os.makedirs(home)
        env.update(BOOT_ENV)
        subprocess.run(["wine", "wineboot", "-i"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _wait_server(env)
        settings = [(r"HKCU\Software\Wine", "Version", WINDOWS_VERSIONS[winver])]
        # An empty override is a disabled library.
        settings += [(r"HKCU\Software\Wine\DllOverrides", name, "") for name in DISABLED_DLLS]
        settings += [(r"HKCU\Software\Wine\DllOverrides", "winemenubuilder.exe", "native")]
        _set_registry(env, settings)
        _make_folders_real(prefix)
        _replace_menu_builder(root, prefix)
    with open(os.path.join(root, "ready"), "w") as ready:
        ready.write(TEMPLATE_FORM)


def _is_ready(root):
    """A template made by an earlier form of this runner is made anew."""
    try:
        with open(os.path.join(root, "ready")) as ready:
            return ready.read() == TEMPLATE_FORM
    except OSError:
        return False


def ensure_template(arch, winver, rebuild=False):
    """Builds the template of an architecture and Windows version once; later
    calls reuse it. Each architecture has its own lock: the two can be built
    side by side."""
    os.makedirs(TEMPLATES, exist_ok=True)
    root = _template_root(arch, winver)
    with open(os.path.join(TEMPLATES, f".lock-{arch}"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if rebuild or not _is_ready(root):
            try:
                _build_template(arch, winver)
            except subprocess.CalledProcessError:
                # A first boot of Wine on a busy machine now and then fails
                # outright; one more boot from scratch before giving up.
                _build_template(arch, winver)
    return os.path.join(root, "prefix")


class Xvfb:
    """An X display of our own; the server picks a free number itself."""

    def __init__(self, screen="1024x768"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class WineSession:
    """One isolated Wine prefix (and optionally one display, of the screen
    size given) for the life of a `with`. dpi sets the prefix's dots per inch
    (the user's LogPixels, which Wine 8 reads when a program starts)."""

    def __init__(self, winver="win7", display=False, locale=None, keep=None, arch="x64", screen="1024x768",
                 dpi=None):
        if arch == "x86":
            reason = x86_unavailable_reason()
            if reason:
                raise X86Unavailable(reason)
        self.arch = arch
        self.winver = winver
        self.root = keep or tempfile.mkdtemp(prefix="winerun-")
        self.kept = keep is not None
        self.prefix = os.path.join(self.root, "prefix")
        self.home = os.path.join(self.root, "home")
        if not os.path.isdir(self.prefix):
            template = ensure_template(arch, winver)
            os.makedirs(self.root, exist_ok=True)
            subprocess.run(["cp", "-a", template, self.prefix], check=True)
            os.makedirs(self.home, exist_ok=True)
        self.xvfb = Xvfb(screen) if display else None
        self.env = _base_env(self.prefix, self.home, arch,
                             self.xvfb.name if self.xvfb else None, locale)
        if dpi is not None:
            self.run(["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                      "/d", str(dpi), "/f"])
        if self.xvfb and arch == "x86":
            self._start_desktop()

    def _start_desktop(self):
        """Starts the prefix's desktop from its 64-bit half, as Windows has it
        running before any program: Wine's 64-bit rundll32 makes a window as it
        starts, which starts explorer.exe /desktop, and ends once it is up. A
        32-bit program is then never the one to start it, whether 32-bit code
        runs natively or emulated here."""
        self.run(["rundll32.exe"])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _wait_server(self.env)
        if self.xvfb:
            self.xvfb.close()
            self.xvfb = None
        if not self.kept:
            shutil.rmtree(self.root, ignore_errors=True)

    # Running programs

    def run(self, argv, timeout=120, **kwargs):
        """Runs a program to its end; its output is captured as text.

        The output goes through files, not pipes: Wine services that a program
        starts (rpcss for COM) inherit its output handles and outlive it, so a
        pipe would not close when the program ends."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.run(["wine"] + list(argv), env=self.env, timeout=timeout,
                                     stdout=out, stderr=err, **kwargs)
            out.seek(0)
            err.seek(0)
            process.stdout = out.read().decode("utf-8", errors="replace")
            process.stderr = err.read().decode("utf-8", errors="replace")
        return process

    def start(self, argv, **kwargs):
        """Starts a program and returns at once with its Popen."""
        return subprocess.Popen(["wine"] + list(argv), env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)

    def wait_idle(self, timeout=60):
        """Waits until every Windows process of this prefix has ended; False
        when one still runs after timeout seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                probe = subprocess.run(["wineserver", "-w"], env=self.env, timeout=max(1, deadline - time.time()))
            except subprocess.TimeoutExpired:
                return False
            if probe.returncode == 0:
                return True
        return False

    # Paths

    def host_path(self, windows_path):
        """C:\\x\\y -> <prefix>/drive_c/x/y; Z:\\... -> /..."""
        drive, rest = windows_path[0].lower(), windows_path[3:].replace("\\", "/")
        if drive == "z":
            return "/" + rest
        return os.path.join(self.prefix, "drive_" + drive, rest)

    @staticmethod
    def windows_path(host_path):
        """A host path as Wine's Z: drive shows it."""
        return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--arch", choices=ARCHITECTURES, default="x64",
                        help="architecture of the programs to run (x86 runs under WoW64)")
    parser.add_argument("--winver", choices=sorted(WINDOWS_VERSIONS), default="win7")
    parser.add_argument("--display", action="store_true", help="give the run an Xvfb display")
    parser.add_argument("--locale", help="process locale, e.g. de_DE.UTF-8")
    parser.add_argument("--keep", metavar="DIR", help="use and keep this session folder")
    parser.add_argument("--rebuild-templates", action="store_true")
    parser.add_argument("program", nargs="?")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()

    if options.arch == "x86" and x86_unavailable_reason():
        print(f"skipped: no x86 under Wine here: {x86_unavailable_reason()}")
        return SKIPPED
    if options.rebuild_templates:
        for winver in WINDOWS_VERSIONS:
            ensure_template(options.arch, winver, rebuild=True)
        if not options.program:
            return 0
    if not options.program:
        parser.error("no program given")

    with WineSession(options.winver, options.display, options.locale, options.keep, options.arch) as session:
        process = subprocess.run(["wine", options.program] + options.args, env=session.env)
        return process.returncode


if __name__ == "__main__":
    sys.exit(main())
