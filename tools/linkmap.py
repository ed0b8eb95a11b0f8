"""Reads a GNU ld link map (the release build writes build/<arch>/setup.map):
the bytes each object file put into each output section of the program, after
the link dropped what nothing uses. Standard library only.

    link_map = LinkMap(path)
    link_map.contributors((".text", ".rdata"))   # [(object, {section: bytes}), ...], largest first
"""

import os
import re

# " .text$name  0x00401000  0x4f0 archive.a(member.o)": an input section
# kept in the output, its address, size and the object it came from. A name
# too long for its column stands on a line of its own, the rest on the next.
INPUT_SECTION = re.compile(r"^ (\S+)\s+0x[0-9a-fA-F]+\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
NAME_ALONE = re.compile(r"^ (\S+)$")
REST_OF_SECTION = re.compile(r"^\s+0x[0-9a-fA-F]+\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
OUTPUT_SECTION = re.compile(r"^(\.\S+)")
ARCHIVE_MEMBER = re.compile(r"^(?:.*/)?([^/()]+)\.a\((.+)\)$")


def object_name(path):
    """'SetupApp.cpp.obj (libsetup_app)' for an archive's member, the file's own
    name otherwise; the archive's name is left off the front of a member that
    repeats it ('lib32_libmingwex_a-gdtoa.o' reads 'gdtoa.o (libmingwex)')."""
    member = ARCHIVE_MEMBER.match(path)
    if not member:
        return os.path.basename(path)
    archive, name = member.groups()
    name = re.sub(r"^lib(32|64)_" + re.escape(archive) + r"_a-", "", os.path.basename(name))
    name = re.sub(r"^lib(32|64)_lib\w+_a-", "", name)
    return f"{name} ({archive})"


class LinkMap:
    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as file:
            text = file.read()
        # What comes before this heading lists the sections the link dropped.
        _, _, memory_map = text.partition("Linker script and memory map")
        self.sizes = {}  # object -> {output section: bytes}
        output, pending_name = None, None
        for line in memory_map.splitlines():
            heading = OUTPUT_SECTION.match(line)
            if heading:
                output, pending_name = heading.group(1), None
                continue
            found = INPUT_SECTION.match(line)
            if found and found.group(1) != "*fill*":
                self._add(output, found.group(3), int(found.group(2), 16))
                pending_name = None
                continue
            alone = NAME_ALONE.match(line)
            if alone:
                pending_name = alone.group(1)
                continue
            rest = REST_OF_SECTION.match(line)
            if rest and pending_name:
                self._add(output, rest.group(2), int(rest.group(1), 16))
            pending_name = None

    def _add(self, output, path, size):
        if output is None or size == 0:
            return
        by_section = self.sizes.setdefault(object_name(path.strip()), {})
        by_section[output] = by_section.get(output, 0) + size

    def contributors(self, sections):
        """(object, {section: bytes}) of every object with bytes in the given
        output sections, the largest in them together first."""
        rows = []
        for name, by_section in self.sizes.items():
            kept = {section: by_section.get(section, 0) for section in sections}
            if sum(kept.values()):
                rows.append((name, kept))
        return sorted(rows, key=lambda row: (-sum(row[1].values()), row[0]))

    def objects(self):
        return set(self.sizes)
