"""Reads the link map of lld (the release build writes build/<arch>/setup.map):
the bytes each object put into each output section of the program, after the
link dropped what nothing uses. Standard library only.

    link_map = LinkMap(path)
    link_map.contributors((".text", ".rdata"))   # [(name, {section: bytes}), ...], largest first

An object that link-time optimisation made of the program's own files
(setup.exe.lto.obj) is one object for the linker; its bytes are told apart
here by the C++ name they belong to, so that "CSetupApp" or "ImageFileTable"
stands where the object file of that source stood before.
"""

import re

# "00001000 000296f8  4096 .text": an output section.
OUTPUT_SECTION = re.compile(r"^[0-9a-f]+ [0-9a-f]+\s+\d+ (\.\S+)$")
# "00001000 000004f0    16         crt2u.o:(.text)": an input section kept in it.
INPUT_SECTION = re.compile(r"^[0-9a-f]+ ([0-9a-f]+)\s+\d+ {9}(\S.*):\((\S+)\)$")
# "00001010 00000000     0                 CSetupApp::InitInstance()": a symbol in it.
SYMBOL = re.compile(r"^[0-9a-f]+ [0-9a-f]+\s+\d+ {17}(\S.*)$")
LIBRARY_ROOM = "library/runtime"
UNATTRIBUTED_ROOM = "unattributed"
LTO_OBJECT = re.compile(r"\.lto\.obj$")
# mingw-w64 names the members of its libraries after the library:
# "lib32_libmingwex_a-gdtoa.o", and "libkernel32s00135.o" or
# "libmsvcrt_defs00077.o" for the pieces that import one function each.
RUNTIME_MEMBER = re.compile(r"^lib(?:32|64)_(lib\w+?)_a-(.+)$")
IMPORT_MEMBER = re.compile(r"^lib(\w+?)(?:s|_defs)\d+\.o$")


def object_name(path):
    """'gdtoa.o (libmingwex)' for a member of a mingw-w64 library, 'imports
    (kernel32)' for the pieces that import from a DLL, the file's own name
    otherwise."""
    name = path.rsplit("/", 1)[-1]
    member = RUNTIME_MEMBER.match(name)
    if member:
        return f"{member.group(2)} ({member.group(1)})"
    imported = IMPORT_MEMBER.match(name)
    if imported:
        return f"imports ({imported.group(1)})"
    return name


def without_brackets(text, opening, closing):
    """text without what stands between the outermost brackets of a kind."""
    result, depth = [], 0
    for character in text:
        if character == opening:
            depth += 1
        elif character == closing and depth:
            depth -= 1
        elif not depth:
            result.append(character)
    return "".join(result)


def owner_of(symbol):
    """The class, namespace, function or datum a symbol of the program's own
    code belongs to: 'CSetupApp' for 'CSetupApp::InitInstance()', 'win::Dialog'
    for a member of our Win32 layer, 'std' for the C++ library's templates,
    'string literals' for unnamed text."""
    name = re.sub(r"^(vtable|typeinfo|typeinfo name|guard variable) for ", "", symbol)
    if re.match(r"^_?\.str(\.\d+)?$", name):
        return "string literals"
    mangled = re.match(r"^_+ZN[KL]?(\d.*)$", name)
    if mangled:
        # A name the map left mangled: its nested names, each after its length.
        parts, rest = [], mangled.group(1)
        while rest[:1].isdigit():
            digits = re.match(r"\d+", rest).group(0)
            rest = rest[len(digits):]
            parts.append(rest[:int(digits)])
            rest = rest[int(digits):]
        name = "::".join(parts)
    name = without_brackets(without_brackets(name, "<", ">"), "(", ")")
    name = name.replace("(anonymous namespace)::", "").replace("[abi:cxx11]", "")
    name = re.sub(r"\s+(const|volatile|&&|&)$", "", name.strip())
    # The result type of a function template stands before its name.
    name = name.split(" ")[-1] if " " in name.strip() else name.strip()
    parts = [part for part in name.split("::") if part]
    if not parts:
        return symbol
    if parts[0] == "win" and len(parts) > 1:
        return "win::" + parts[1]
    return re.sub(r"^_|@\d+$", "", parts[0])


class LinkMap:
    def __init__(self, path):
        self.sizes = {}  # contributor -> {output section: bytes}
        # Every kept input section as (output section, object, the first
        # symbol it holds or None, bytes): what rooms() attributes.
        self.sections = []
        output = pending = None
        with open(path, encoding="utf-8", errors="replace") as file:
            for line in file:
                line = line.rstrip("\n")
                heading = OUTPUT_SECTION.match(line)
                if heading:
                    output, pending = heading.group(1), None
                    continue
                found = INPUT_SECTION.match(line)
                if found:
                    size, obj = int(found.group(1), 16), object_name(found.group(2))
                    pending = None
                    # lld puts the import tables in .rdata; they are counted
                    # as imports, apart from the program's read-only data.
                    section = output if not found.group(3).startswith(".idata") else ".idata"
                    if LTO_OBJECT.search(obj):
                        # Told apart by the first symbol the section holds.
                        pending = (obj, size)
                    else:
                        self._add(section, obj, size)
                        self._keep(section, obj, None, size)
                    continue
                symbol = SYMBOL.match(line)
                if symbol and pending:
                    obj, size = pending
                    self._add(output, f"{owner_of(symbol.group(1))} ({obj})", size)
                    self._keep(output, obj, symbol.group(1), size)
                    pending = None
                elif pending and not symbol:
                    self._add(output, f"unnamed ({pending[0]})", pending[1])
                    self._keep(output, pending[0], "", pending[1])
                    pending = None

    def _add(self, output, name, size):
        if output is None or size == 0:
            return
        by_section = self.sizes.setdefault(name, {})
        by_section[output] = by_section.get(output, 0) + size

    def _keep(self, output, obj, symbol, size):
        if output is not None and size:
            self.sections.append((output, obj, symbol, size))

    def rooms(self, sections, room_of):
        """{room: {section: bytes}} over the given output sections. The
        program's own code (the objects link-time optimisation made) goes
        to room_of(symbol), which answers a room's name, or None for a symbol
        it cannot place ("unattributed"); every other object is
        "library/runtime"."""
        table = {}
        for output, obj, symbol, size in self.sections:
            if output not in sections:
                continue
            if symbol is None:
                room = LIBRARY_ROOM
            else:
                room = room_of(symbol) or UNATTRIBUTED_ROOM
            by_section = table.setdefault(room, {})
            by_section[output] = by_section.get(output, 0) + size
        return table

    def contributors(self, sections):
        """(name, {section: bytes}) of every contributor with bytes in the given
        output sections, the largest in them together first."""
        rows = []
        for name, by_section in self.sizes.items():
            kept = {section: by_section.get(section, 0) for section in sections}
            if sum(kept.values()):
                rows.append((name, kept))
        return sorted(rows, key=lambda row: (-sum(row[1].values()), row[0]))

    def objects(self):
        return set(self.sizes)
