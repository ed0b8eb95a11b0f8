"""A snapshot of everything of the product on the machine, to compare the
machine before a run with after it: every file below the install folder with
its bytes and its read-only, hidden and system attributes (and the journal
beside it), the uninstall entry as a tree (its subkeys, each value with its
type), the Run value, the links with their targets and arguments, the group
folder (of each product name given), and
the state of the service as the service stand-in's record tells it (which
version's program installed it last, or none).

    before = machine.snapshot(session)
    ... a run that fails ...
    self.assertEqual([], machine.differences(before, machine.snapshot(session)))
"""

import hashlib
import os
import re
import stat

import installation
import uninstallation


def files_below(session, folder):
    """{Windows path: sha256 of the bytes, or "folder"} for a folder and all below it."""
    root = session.host_path(folder)
    found = {}
    if os.path.isfile(root):
        return {folder: file_digest(root)}
    if not os.path.isdir(root):
        return found
    found[folder] = "folder"
    for parent, folders, files in os.walk(root):
        relative = os.path.relpath(parent, root)
        prefix = folder if relative == "." else folder + "\\" + relative.replace("/", "\\")
        for name in folders:
            found[prefix + "\\" + name] = "folder"
        for name in files:
            found[prefix + "\\" + name] = file_digest(os.path.join(parent, name))
    return found


def file_digest(host_path):
    """The sha256 of a file's bytes and its attributes; for a link only
    "link": a link saved again holds the target's new times, and links are
    compared by what they point to."""
    if host_path.lower().endswith(".lnk"):
        return "link"
    with open(host_path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest() + file_attributes(host_path)


# The attributes Wine keeps in a file's extended attribute, as Windows numbers them.
HIDDEN, SYSTEM = 0x2, 0x4


def file_attributes(host_path):
    """The marks " read-only", " hidden", " system" a file has: Wine keeps
    read-only as the missing write permission (whoever may write anyway,
    as root may) and the others in an extended attribute ("0x22" text)."""
    marks = "" if os.stat(host_path).st_mode & stat.S_IWUSR else " read-only"
    try:
        stored = os.getxattr(host_path, "user.DOSATTRIB")
    except OSError:
        return marks
    text = stored.split(b"\0", 1)[0]
    bits = int(text, 16) if text.startswith(b"0x") else 0
    return marks + (" hidden" if bits & HIDDEN else "") + (" system" if bits & SYSTEM else "")


def set_file_attributes(session, marks_by_path):
    """Gives files the marks "read-only", "hidden", "system" where Wine keeps
    them (file_attributes), as attrib.exe would, without a start of it for
    each mark (Wine's attrib.exe applies only the last of several marks
    given at once): {Windows path: marks}."""
    for path, marks in marks_by_path.items():
        host = session.host_path(path)
        if "read-only" in marks:
            os.chmod(host, os.stat(host).st_mode & ~0o222)
        bits = (HIDDEN if "hidden" in marks else 0) | (SYSTEM if "system" in marks else 0)
        if bits:
            os.setxattr(host, "user.DOSATTRIB", f"0x{bits:x}".encode())


def service_state(session):
    """Which program installed the service last ("-i" with its version mark,
    "" without one), or None when the last call took it down or there was none."""
    state = None
    for line in installation.standin_lines(session):
        match = re.match(r"^NorSrvSetup (-[iku])(?: (\S+))?$", line)
        if not match:
            continue
        if match.group(1) == "-i":
            state = "installed " + (match.group(2) or "")
        elif match.group(1) == "-u":
            state = None
    return state


def snapshot(session, folder_name="ZTA470", app_name=installation.APP_NAME, other_names=(), desktops=()):
    """other_names: more product names whose links, group and Run value count
    (an earlier version's, when the product was renamed); desktops: more
    Desktop folders (other accounts') whose product links count, with the
    copies a run stages or sets aside beside them."""
    install_dir = uninstallation.install_dir(folder_name)
    files = files_below(session, install_dir)
    files.update(files_below(session, install_dir + ".setup-journal"))
    link_paths = []
    names = (app_name,) + tuple(other_names)
    for name in names:
        desktop_link = installation.desktop_link(session, name)
        group = installation.group_folder(name)
        others = [folder + "\\" + name + ".lnk" for folder in desktops]
        for path in [desktop_link] + others + [p for p in files_below(session, group) if p.lower().endswith(".lnk")]:
            if os.path.exists(session.host_path(path)) and path not in link_paths:
                link_paths.append(path)
        files.update(files_below(session, group))
        files.update(files_below(session, desktop_link))
        for link in others:
            for suffix in ("", ".~qvnew", ".~qvold"):
                files.update(files_below(session, link + suffix))
    # Every link, the entry and the Run values, read back by one start of
    # the probe.
    *link_answers, entry, run_key = installation.link_infos(
        session, link_paths, ("tree", installation.UNINSTALL_ROOT + "\\" + folder_name),
        ("values", installation.RUN_KEY))
    links = dict(zip(link_paths, link_answers))
    run_values = {name: None if run_key is None else run_key[""].get(name, (None, None))[1] for name in names}
    return {
        "files": files,
        "entry": None if entry is None else {below: {name: f"{value_type} {data}".rstrip()
                                                     for name, (value_type, data) in values.items()}
                                             for below, values in entry.items()},
        "run value": run_values if other_names else run_values[app_name],
        "links": links,
        "service": service_state(session),
    }


def differences(before, after):
    """What changed between two snapshots, one text each; empty when nothing did."""
    found = []
    for path in sorted(set(before["files"]) | set(after["files"]), key=str.lower):
        old, new = before["files"].get(path), after["files"].get(path)
        if old != new:
            found.append(f"{path}: {'missing' if old is None else 'there'} before, "
                         f"{'missing' if new is None else ('changed' if old else 'there')} after")
    for name in ("entry", "run value", "links", "service"):
        if before[name] != after[name]:
            found.append(f"{name}: {before[name]!r} before, {after[name]!r} after")
    return found
