#!/usr/bin/env python3
"""The figures of the release (`make bench`), each beside an NSIS 3 installer
that does the same install of the same payload (tools/bench/nsis_peer.py), so
every figure reads as a ratio to that peer:

- for both builds, the size of setup.exe and its parts (code, read-only data,
  unwind data, data, imports, relocations, resources and the largest of them)
  beside the peer's installer stub, and the fifteen objects that put the most
  into its code, read-only and unwind data (from the release build's link
  map, build/<arch>/setup.map), and the same bytes by room of the source
  tree (app, wizard, controls, engine and its rooms, core, win, runtime);
- the ways setup.exe could copy the payload (tools/bench/copy_benchmark.cpp)
  timed against CopyFileW, the product's, at the sample's size and at a
  hundred times it;
- the silent install of the sample distribution and of one whose payload is a
  hundred times larger, and the time from the start to the first window, each
  above the time Wine takes to start a program that does nothing the same
  way; the peak memory of the silent install of the sample; each the median
  over several runs in a fresh copy of a Wine prefix.

Every figure is printed with its target and a mark ("ok" or "MISSED"). A
benchmark, not a test: it asserts nothing. Timings are taken for the builds
this machine's Wine can run (x86 under WoW64, through winerun, emulated where
the kernel refuses 32-bit code: those timings are not comparable with native
ones, and the x64 timings are the ones judged).

    release_bench.py [--runs N] [--arch x86|x64] [--before CHECKOUT]
        (default 7 runs, both builds; --before: another checkout's builds
        timed in the same turns, for a change's before and after)
"""

import argparse
import ntpath
import os
import shutil
import statistics
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import nsis_peer  # noqa: E402
from linkmap import LinkMap  # noqa: E402
from sourcerooms import SourceRooms  # noqa: E402
from peimage import PeImage  # noqa: E402
import wine32  # noqa: E402
from winerun import WineSession, x86_unavailable_reason  # noqa: E402

ARCHES = ("x86", "x64")
BENCH = os.path.join(REPO, "build", "bench")
LARGE_FACTOR = 100
DO_NOTHING_EXIT_CODE = 3
SAMPLE_INI = os.path.join(REPO, "res", "sample", "setup.ini")
UNWIND_SECTIONS = {".eh_fram", ".eh_frame", ".pdata", ".xdata"}
DATA_SECTIONS = {".data", ".bss", ".CRT", ".tls", ".ndata"}
CONTRIBUTOR_ROWS = 15
# The targets. Timings are ratios to the NSIS peer's figure in the same run.
SILENT_SAMPLE_TARGET = 0.5
SILENT_LARGE_TARGET = 0.3
FIRST_WINDOW_TARGET = 1.0
PEAK_MEMORY_TARGET = 1.0
# Sizes of the product (x86): code, read-only and unwind data no more than the
# NSIS x86 stub's; the whole file no more than that stub with the design's
# 24-bit skin beside it.
SIZE_TARGETS = {"x86": {"code, read-only and unwind data": 130_000, "whole file": 830_000}}


# Files

def build_dir(arch):
    return os.path.join(REPO, "build", arch)


def large_payload(arch):
    """The sample payload with every file a hundred times its size: its own
    bytes over and over, which compress about as well as the file itself."""
    sample = os.path.join(build_dir(arch), "sample-payload")
    target = os.path.join(BENCH, arch, f"payload-x{LARGE_FACTOR}")
    shutil.rmtree(target, ignore_errors=True)
    for folder, _, names in os.walk(sample):
        out_folder = os.path.join(target, os.path.relpath(folder, sample))
        os.makedirs(out_folder, exist_ok=True)
        for name in sorted(names):
            with open(os.path.join(folder, name), "rb") as file:
                data = file.read()
            with open(os.path.join(out_folder, name), "wb") as file:
                file.write(data * LARGE_FACTOR)
    return target


def make_dist(arch, payload, out):
    subprocess.run([sys.executable, os.path.join(REPO, "tools", "make_dist.py"), "--payload", payload,
                    "--ini", SAMPLE_INI, "--out", out, "--arch", arch], check=True, stdout=subprocess.DEVNULL)
    return out


def folder_size(folder):
    return sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(folder) for name in names)


# Sizes

def parts(path):
    """Bytes of a PE file by kind; for an installer with its payload appended
    (NSIS), the payload is counted apart from the stub."""
    image = PeImage(path)
    kinds = {"code (.text)": 0, "read-only data (.rdata)": 0, "unwind data": 0, "data": 0,
             "imports (.idata)": 0, "relocations (.reloc)": 0, "resources (.rsrc)": 0,
             "other sections (debug information)": 0}
    for section in image.sections:
        if section.name == ".text":
            kinds["code (.text)"] += section.raw_size
        elif section.name == ".rdata":
            kinds["read-only data (.rdata)"] += section.raw_size
        elif section.name in UNWIND_SECTIONS:
            kinds["unwind data"] += section.raw_size
        elif section.name in DATA_SECTIONS:
            kinds["data"] += section.raw_size
        elif section.name == ".idata":
            kinds["imports (.idata)"] += section.raw_size
        elif section.name == ".reloc":
            kinds["relocations (.reloc)"] += section.raw_size
        elif section.name == ".rsrc":
            kinds["resources (.rsrc)"] += section.raw_size
        else:
            kinds["other sections (debug information)"] += section.raw_size
    if not any(section.name == ".idata" for section in image.sections):
        # lld puts the import tables in .rdata: counted where GNU ld (and the
        # peer) keep them, as imports, not as the program's read-only data.
        imports = image.import_bytes()
        kinds["read-only data (.rdata)"] -= imports
        kinds["imports (.idata)"] += imports
    image_end = max(section.raw_offset + section.raw_size for section in image.sections)
    kinds["headers"] = min(section.raw_offset for section in image.sections if section.raw_size)
    stub = {"whole file": len(image.data), "the file without what follows its sections": image_end}
    stub["code, read-only and unwind data"] = (kinds["code (.text)"] + kinds["read-only data (.rdata)"]
                                               + kinds["unwind data"])
    stub.update(kinds)
    stub["after the sections (symbols; NSIS: install data)"] = len(image.data) - image_end
    largest = sorted(image.resources(), key=lambda resource: resource.size, reverse=True)[:4]
    return stub, largest


def ratio(ours, peer):
    return f"{ours / peer:6.2f}" if peer else "     -"


def mark(met):
    return "ok" if met else "MISSED"


def print_sizes(arch, setup, peer):
    ours, largest = parts(setup)
    theirs, their_largest = parts(peer)
    print(f"\nSize, {arch}: setup.exe beside the NSIS {nsis_peer.TARGETS[arch][0]} installer of the sample")
    print(f"  {'bytes':50} {'setup.exe':>11} {'NSIS':>11}  ratio  target")
    targets = SIZE_TARGETS.get(arch, {})
    for name in ours:
        target = targets.get(name)
        judged = f"  <= {target:,} {mark(ours[name] <= target)}" if target else ""
        print(f"  {name:50} {ours[name]:>11,} {theirs[name]:>11,} {ratio(ours[name], theirs[name])}{judged}")
    if not targets:
        print("  (sizes are judged on the x86 build, the product)")
    describe = lambda resources: ", ".join(f"{r.type_name} {r.name} {r.size:,}" for r in resources)
    print(f"  largest resources of setup.exe: {describe(largest)}")
    print(f"  largest resources of the NSIS installer: {describe(their_largest)}")


def print_contributors(arch):
    """The objects that put the most into the code, read-only and unwind data
    of setup.exe, and what the rest and each library put in all together."""
    path = os.path.join(build_dir(arch), "setup.map")
    if not os.path.exists(path):
        print(f"\nContributors, {arch}: no link map at {path}")
        return
    unwind = sorted(UNWIND_SECTIONS - {".eh_fram"})
    rows = LinkMap(path).contributors([".text", ".rdata"] + unwind)
    columns = lambda sizes: (sizes[".text"], sizes[".rdata"], sum(sizes[name] for name in unwind))
    print(f"\nContributors, {arch}: the {CONTRIBUTOR_ROWS} that put the most into setup.exe's code, read-only "
          "and unwind data (link map; the program's own code, one object after link-time optimisation, by the "
          "C++ class, function or datum each part belongs to)")
    print(f"  {'object (library)':50} {'code':>8} {'rdata':>8} {'unwind':>8} {'all':>8}")
    for name, sizes in rows[:CONTRIBUTOR_ROWS]:
        code, rdata, unwind_bytes = columns(sizes)
        print(f"  {name:50} {code:>8,} {rdata:>8,} {unwind_bytes:>8,} {code + rdata + unwind_bytes:>8,}")
    libraries = {}
    for name, sizes in rows:
        library = name.rsplit(" (", 1)[1].rstrip(")") if " (" in name else "start-up objects"
        library = "the program's own code" if library.endswith(".lto.obj") else library
        libraries[library] = libraries.get(library, 0) + sum(sizes.values())
    rest = sum(sum(sizes.values()) for _, sizes in rows[CONTRIBUTOR_ROWS:])
    print(f"  {'the other ' + str(max(0, len(rows) - CONTRIBUTOR_ROWS)):50} {'':>8} {'':>8} {'':>8} {rest:>8,}")
    print("  all together by library: " + ", ".join(f"{library} {size:,}" for library, size in
                                                    sorted(libraries.items(), key=lambda item: -item[1])))


def print_rooms(arch):
    """The code, read-only and unwind data of setup.exe by the room of the
    source tree that defines each part, so that a change sees its own cost
    where it made it."""
    path = os.path.join(build_dir(arch), "setup.map")
    if not os.path.exists(path):
        print(f"\nRooms, {arch}: no link map at {path}")
        return
    unwind = sorted(UNWIND_SECTIONS - {".eh_fram"})
    sections = [".text", ".rdata"] + unwind
    rooms = SourceRooms(REPO)
    table = LinkMap(path).rooms(sections, rooms.room_of)
    order = sorted(rooms.rooms, key=lambda room: (room.split("/")[0] != "app", room.split("/")[0] != "wizard",
                                                  room.split("/")[0] != "controls",
                                                  room.split("/")[0] != "engine", room.split("/")[0] != "core",
                                                  room.split("/")[0] != "win", room))
    order += [room for room in ("library/runtime", "unattributed") if room not in order]
    print(f"\nRooms, {arch}: setup.exe's code, read-only and unwind data by the source folder that defines "
          "each class, function or datum (link map; library/runtime: the C++ library's templates and the "
          "start-up objects; unattributed: string literals and unnamed data)")
    print(f"  {'room':50} {'code':>8} {'rdata':>8} {'unwind':>8} {'all':>8}")
    totals = [0, 0, 0]
    for room in order:
        sizes = table.get(room, {})
        row = [sizes.get(".text", 0), sizes.get(".rdata", 0), sum(sizes.get(name, 0) for name in unwind)]
        totals = [total + value for total, value in zip(totals, row)]
        print(f"  {room:50} {row[0]:>8,} {row[1]:>8,} {row[2]:>8,} {sum(row):>8,}")
    print(f"  {'all together (without the sections alignment)':50} {totals[0]:>8,} {totals[1]:>8,} "
          f"{totals[2]:>8,} {sum(totals):>8,}")


# Timings

def process_of(prefix, program):
    """The pid of a running process of the Wine prefix that runs the program,
    or None: its command line starts with the program's name (under the
    emulator, after the emulator's and Wine's loader's)."""
    name = ntpath.basename(program).lower()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                words = [word.decode(errors="replace").split(" ")[0] for word in file.read().split(b"\0")[:5]]
            names = [ntpath.basename(word).lower() for word in words]
            # Wine's start.exe only launches the program ("start.exe /exec ...").
            if name not in names or names[0] == "start.exe":
                continue
            with open(f"/proc/{pid}/environ", "rb") as file:
                if b"WINEPREFIX=" + prefix.encode() + b"\0" in file.read():
                    return pid
        except OSError:
            continue  # ended meanwhile
    return None


def high_water_mark(pid):
    """VmHWM of the process in bytes; None once it has ended."""
    try:
        with open(f"/proc/{pid}/status") as file:
            return next(int(line.split()[1]) * 1024 for line in file if line.startswith("VmHWM:"))
    except (OSError, StopIteration):
        return None


def timed_run(session, argv, expected_exit_code=0):
    """Seconds from the start to the end of the program."""
    start = time.perf_counter()
    result = subprocess.run(["wine"] + argv, env=session.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=600)
    elapsed = time.perf_counter() - start
    if result.returncode != expected_exit_code:
        raise RuntimeError(f"{argv} ended with {result.returncode}")
    return elapsed


def peak_run(session, argv):
    """The peak resident memory in bytes of the program's own process (not
    Wine's helpers' nor its children's; under emulation, the emulator's with
    it): the Unix process's high-water mark, which Wine reports as the Windows
    process's peak working set, read until it ends. Runs apart from the timed
    ones, whose times the reading would weigh on."""
    process = subprocess.Popen(["wine"] + argv, env=session.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    pid = peak = None
    try:
        while process.poll() is None:
            pid = pid or process_of(session.env["WINEPREFIX"], argv[0])
            mark = high_water_mark(pid) if pid else None
            if mark:
                peak = max(peak or 0, mark)
            time.sleep(0.01)
    finally:
        process.wait(timeout=600)
    if process.returncode != 0 or peak is None:
        raise RuntimeError(f"{argv} ended with {process.returncode}; peak {peak}")
    return peak


def timed_first_window(session, program):
    """Seconds from the start of the program to its first visible window."""
    pattern = "^" + ntpath.basename(program).lower().replace(".", "\\.") + "$"
    start = time.perf_counter()
    process = subprocess.Popen(["wine", program], env=session.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while time.perf_counter() - start < 120:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", pattern],
                                   env=session.env, capture_output=True, text=True).stdout.strip()
            if found:
                return time.perf_counter() - start
            time.sleep(0.02)
        raise RuntimeError(f"{program} showed no window")
    finally:
        subprocess.run(["wineserver", "-k"], env=session.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        process.wait(timeout=60)


def medians(arch, runs, measures):
    """Median of each measure(session), every run in a fresh prefix copy. The
    measures take turns, so that a machine busier at one moment than at
    another weighs on all of them alike. A run that fails is told and left
    out; a measure whose runs all failed gives None."""
    found = [[] for _ in measures]
    for _ in range(runs):
        for index, measure in enumerate(measures):
            with WineSession(display=True, arch=arch) as session:
                try:
                    found[index].append(measure(session))
                except (RuntimeError, subprocess.SubprocessError) as failure:
                    print(f"  (a run left out: {failure})")
    return [statistics.median(values) if values else None for values in found]


def why_not_runnable(arch, do_nothing):
    """None when Wine here runs programs of the build; else why not."""
    if arch == "x86" and x86_unavailable_reason():
        return x86_unavailable_reason()
    with WineSession(arch=arch) as session:
        code = subprocess.run(["wine", do_nothing], env=session.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120).returncode
    return None if code == DO_NOTHING_EXIT_CODE else f"a program that does nothing ended with {code}"


def print_timings(arch, runs, floor_program, cases, note):
    """cases: (label, setup.exe's measure, the peer's measure, target ratio,
    an earlier setup.exe's measure or None); a target of None marks a peak
    memory case, in bytes, judged against PEAK_MEMORY_TARGET; every other
    time is above the floor, a whole run of the program that does nothing.
    An earlier setup.exe (--before) is measured in the same turns."""
    floor_run = lambda session: timed_run(session, [WineSession.windows_path(floor_program)],
                                          DO_NOTHING_EXIT_CODE)
    measures = [floor_run]
    for _, ours, theirs, _, earlier in cases:
        measures += [ours, theirs] + ([earlier] if earlier else [])
    floor, *results = medians(arch, runs, measures)
    print(f"\nTime, {arch}: seconds, median of {runs} runs each in a fresh prefix copy{note}")
    if floor is None:
        print("  not measured: the program that does nothing did not run")
        return
    print(f"  floor: Wine starting a program that does nothing: {floor:.3f}")
    before = any(earlier for *_, earlier in cases)
    print(f"  {'':60} {'setup.exe':>10} {'NSIS':>10}  ratio  target" +
          (f"        {'before':>10}  ratio" if before else ""))
    for label, _, _, target, earlier in cases:
        ours, theirs = results.pop(0), results.pop(0)
        then = results.pop(0) if earlier else None
        if ours is None or theirs is None:
            print(f"  {label:60} not measured")
            continue
        if target is None:
            target = PEAK_MEMORY_TARGET
            shown = lambda value: f"{value / 1e6:>10.1f}"
        else:
            ours, theirs = ours - floor, theirs - floor
            then = None if then is None else then - floor
            shown = lambda value: f"{value:>10.3f}"
        line = f"  {label:60} {shown(ours)} {shown(theirs)} {ratio(ours, theirs)}  <= {target} "
        line += f"{mark(ours <= target * theirs):6}"
        if then is not None:
            line += f"  {shown(then)} {ratio(then, theirs)}"
        print(line)


def print_copy_ways(arch, payloads, rounds):
    """payloads: (label, host folder). Each way's median time to copy the
    folder's files, beside CopyFileW's, in one Wine session per payload."""
    subprocess.run(["cmake", "--build", build_dir(arch), "--target", "copy_benchmark"], check=True,
                   stdout=subprocess.DEVNULL)
    program = WineSession.windows_path(os.path.join(build_dir(arch), "copy_benchmark.exe"))
    columns = []
    for _label, folder in payloads:
        with WineSession(arch=arch) as session:
            result = session.run([program, WineSession.windows_path(folder), "C:\\", str(rounds)], timeout=1800)
        if result.returncode != 0:
            print(f"\nCopies, {arch}: not measured: {result.stderr.strip()[-200:]}")
            return
        columns.append(dict(line.split("\t") for line in result.stdout.splitlines() if "\t" in line))
    print(f"\nCopies of the payload, {arch}: seconds, median of {rounds} rounds, and the ratio to CopyFileW")
    print(f"  {'':44}" + "".join(f"{label:>22}" for label, _ in payloads))
    ways = list(columns[0])
    product = ways[0]
    faster = []
    for way in ways:
        cells = [(float(column[way]), float(column[way]) / float(column[product])) for column in columns]
        print(f"  {way:44}" + "".join(f"{seconds:>14.4f} {share:>6.2f}x" for seconds, share in cells))
        if way != product and all(share < 0.9 for _, share in cells):
            faster.append(way)
    print("  faster than CopyFileW at every size: " + (", ".join(faster) if faster else "none, CopyFileW is kept"))


def earlier_setups(checkout, arch, large):
    """setup.exe of another checkout's build, in a copy of its sample
    distribution and in one with this run's hundredfold payload: kind ->
    setup.exe."""
    sample = os.path.join(checkout, "build", arch, "dist")
    large_copy = os.path.join(BENCH, arch, f"before-x{LARGE_FACTOR}")
    shutil.rmtree(large_copy, ignore_errors=True)
    shutil.copytree(sample, large_copy, ignore=shutil.ignore_patterns("Application"))
    shutil.copytree(os.path.join(large, "Application"), os.path.join(large_copy, "Application"))
    return {"sample": os.path.join(sample, "setup.exe"), "large": os.path.join(large_copy, "setup.exe")}


def silent(setup):
    return lambda session: timed_run(session, [WineSession.windows_path(setup), "s"])


def silent_peak(setup, word):
    return lambda session: peak_run(session, [WineSession.windows_path(setup), word])


def nsis_silent(peer):
    return lambda session: timed_run(session, [WineSession.windows_path(peer), "/S"])


def first_window(program):
    return lambda session: timed_first_window(session, WineSession.windows_path(program))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7, help="runs per figure (default 7)")
    parser.add_argument("--arch", choices=ARCHES, action="append", help="only this build (repeatable)")
    parser.add_argument("--before", metavar="CHECKOUT",
                        help="another checkout whose builds' setup.exe is timed in the same turns")
    options = parser.parse_args()
    arches = options.arch or ARCHES

    os.makedirs(BENCH, exist_ok=True)
    dists, peers, floors = {}, {}, {}
    for arch in arches:
        subprocess.run(["cmake", "--build", build_dir(arch), "--target", "do_nothing"], check=True,
                       stdout=subprocess.DEVNULL)
        floors[arch] = os.path.join(build_dir(arch), "do_nothing.exe")
        dists[arch] = {"sample": os.path.join(build_dir(arch), "dist")}
        peers[arch] = {"sample": nsis_peer.build(dists[arch]["sample"],
                                                 os.path.join(BENCH, arch, "peer-sample.exe"), arch)}
        print_sizes(arch, os.path.join(dists[arch]["sample"], "setup.exe"), peers[arch]["sample"])
        print_contributors(arch)
        print_rooms(arch)

    for arch in arches:
        reason = why_not_runnable(arch, floors[arch])
        if reason:
            print(f"\nTime, {arch}: not measured, Wine here cannot run {arch} programs: {reason}")
            continue
        note = ""
        if arch == "x86":
            print(f"\nTime, x86: {wine32.how_it_runs()}")
            if wine32.needs_emulator():
                note = " (emulated: not comparable with native timings; the x64 ones are judged)"
        large = make_dist(arch, large_payload(arch), os.path.join(BENCH, arch, f"dist-x{LARGE_FACTOR}"))
        dists[arch]["large"] = large
        peers[arch]["large"] = nsis_peer.build(large, os.path.join(BENCH, arch, f"peer-x{LARGE_FACTOR}.exe"),
                                               arch)
        sample_size = folder_size(os.path.join(dists[arch]["sample"], "Application"))
        large_size = folder_size(os.path.join(large, "Application"))
        setup = {kind: os.path.join(dist, "setup.exe") for kind, dist in dists[arch].items()}
        print_copy_ways(arch, [("sample", os.path.join(dists[arch]["sample"], "Application")),
                               (f"x{LARGE_FACTOR}", os.path.join(large, "Application"))], options.runs)
        earlier = earlier_setups(options.before, arch, large) if options.before else {}

        def then(measure, kind):
            return measure(earlier[kind]) if earlier else None

        print_timings(arch, options.runs, floors[arch], [
            (f"silent install, sample payload ({sample_size / 1e6:.1f} MB), above the floor",
             silent(setup["sample"]), nsis_silent(peers[arch]["sample"]), SILENT_SAMPLE_TARGET,
             then(silent, "sample")),
            (f"silent install, x{LARGE_FACTOR} payload ({large_size / 1e6:.0f} MB), above the floor",
             silent(setup["large"]), nsis_silent(peers[arch]["large"]), SILENT_LARGE_TARGET,
             then(silent, "large")),
            ("start to the first window, above the floor", first_window(setup["sample"]),
             first_window(peers[arch]["sample"]), FIRST_WINDOW_TARGET,
             then(first_window, "sample")),
            ("peak memory of the silent install, sample payload (MB)", silent_peak(setup["sample"], "s"),
             silent_peak(peers[arch]["sample"], "/S"), None,
             then(lambda program: silent_peak(program, "s"), "sample")),
        ], note)


if __name__ == "__main__":
    main()
