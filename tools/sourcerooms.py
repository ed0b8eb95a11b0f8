"""Which room of the source tree (app, wizard, controls, engine and each of
its sub-folders, core, win, runtime) defines each class, function and datum
of the program, found by scanning the sources. Link-time optimisation makes
the program one object, so the link map alone cannot say where a byte came
from; its symbols' names can, through this table. Standard library only.

    rooms = SourceRooms(repository)
    rooms.room_of("CSetupApp::InitInstance()")   # "app"
    rooms.room_of("std::basic_string<...>")      # "library/runtime"
    rooms.room_of(".str.12.151")                 # None: not placed
"""

import os
import re

from linkmap import LIBRARY_ROOM, owner_of

ROOMS = ("app", "wizard", "controls", "engine", "core", "win", "runtime")

# A type of our own: "class CSetupApp : public win::Application {", "struct SetupConfig {".
TYPE = re.compile(r"\b(?:class|struct|union|enum(?:\s+class)?)\s+(?:\[\[\w+\]\]\s+)?(\w+)\s*(?:final\s*)?[:{]")
# What a line at the left margin defines: a function (of a class or free),
# or a datum with its value: "bool RemoveFile(", "CSetupApp::CSetupApp(",
# "constexpr wchar_t kHelpText[] =".
DEFINITION = re.compile(r"^(?:[^\s#/}].*?)??([A-Za-z_][\w:~]*)\s*[(\[={]")
OPERATOR = re.compile(r"^\S.*\boperator\s+(new|delete)\b")
NOT_NAMES = {"if", "for", "while", "switch", "return", "sizeof", "namespace", "extern", "using", "template",
             "typedef", "static_assert", "defined", "decltype", "alignas"}
# The C++ library and the compiler's own names, never our rooms'.
LIBRARY_OWNERS = {"std", "__gnu_cxx", "__cxxabiv1"}
MANGLED_FREE = re.compile(r"^_+Z(\d+)(\w+)")


def room_of_path(relative):
    """'engine/transaction' for engine/transaction/X.cpp, 'core' for core/X.h."""
    parts = relative.replace(os.sep, "/").split("/")
    if parts[0] == "engine" and len(parts) > 2:
        return "engine/" + parts[1]
    return parts[0]


class SourceRooms:
    def __init__(self, repository):
        self.defined = {}  # name -> set of rooms defining it
        self.rooms = set()
        for top in ROOMS:
            root = os.path.join(repository, top)
            for folder, _, names in sorted(os.walk(root)):
                for name in sorted(names):
                    if name.endswith((".h", ".cpp")):
                        path = os.path.join(folder, name)
                        self._scan(path, room_of_path(os.path.relpath(path, repository)))

    def _define(self, name, room):
        self.defined.setdefault(name, set()).add(room)

    def _scan(self, path, room):
        self.rooms.add(room)
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        for name in TYPE.findall(text):
            self._define(name, room)
        for line in text.splitlines():
            operator = OPERATOR.match(line)
            if operator:
                self._define("operator " + operator.group(1), room)
                continue
            found = DEFINITION.match(line)
            if found:
                name = found.group(1).split("::")[0]
                if name not in NOT_NAMES:
                    self._define(name, room)

    def _one_room(self, name):
        rooms = self.defined.get(name, ())
        return next(iter(rooms)) if len(rooms) == 1 else None

    def room_of(self, symbol):
        """The room that defines what a symbol of the program's own object
        belongs to; LIBRARY_ROOM for the C++ library's and the runtime
        headers' own; None where it cannot be told (unnamed data, string
        literals, a name defined in several rooms)."""
        if not symbol or re.match(r"^_?\.str(\.\d+)*$", symbol):
            return None
        operator = re.match(r"^operator (new|delete)\b", symbol)
        if operator:
            return self._one_room("operator " + operator.group(1)) or LIBRARY_ROOM
        if symbol.startswith(".refptr."):
            return LIBRARY_ROOM  # the compiler's pointers to the runtime's imported data
        # A thunk that adjusts "this" belongs to the function it leads to.
        symbol = re.sub(r"^_ZTh[nv]\d+_", "_Z", symbol)
        mangled = MANGLED_FREE.match(symbol)
        if mangled:
            symbol = mangled.group(2)[:int(mangled.group(1))]
        owner = owner_of(symbol)
        if owner.startswith("win::"):
            return "win"
        if owner in LIBRARY_OWNERS:
            # The runtime room supplies a few of the library's own entry
            # points (std::__throw_...) so that their throwing copies stay out.
            last = re.sub(r"\(.*$", "", symbol).split("::")[-1]
            return self._one_room(last) if self._one_room(last) == "runtime" else LIBRARY_ROOM
        room = self._one_room(owner)
        if room:
            return room
        if owner.startswith("_") and owner not in self.defined:
            return LIBRARY_ROOM  # the platform headers' helpers (_mingw_uuidof_s)
        return None
