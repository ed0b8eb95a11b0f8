#!/usr/bin/env python3
"""The program's folders depend on each other in one direction only:

    win  <-  core  <-  controls, engine  <-  wizard  <-  app

A file may include headers of its own folder and of the folders below it,
never of a folder above it or beside it. The engine's rooms keep a direction
of their own:

    helpers, warnings  <-  places  <-  transaction  <-  uninstall  <-  install

and no file of the engine leads back to itself through the files it
includes (a header and its source count as one file). Run with --graph to
print every edge between folders with the number of includes behind it."""

import collections
import os
import re
import sys
import unittest

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Each folder with the folders it may include from (its own included).
ALLOWED = {
    "win": {"win"},
    "core": {"win", "core"},
    "controls": {"win", "core", "controls"},
    "engine": {"win", "core", "engine"},
    "wizard": {"win", "core", "controls", "engine", "wizard"},
    "app": {"win", "core", "controls", "engine", "wizard", "app"},
    # Linked into setup.exe alone, beside the entry point: it ends a run with
    # the setup's own failure code.
    "runtime": {"app", "runtime"},
}

# Each room of the engine with the rooms it may include from (its own included).
ENGINE_ROOMS = {
    "helpers": {"helpers"},
    "warnings": {"warnings"},
    "places": {"helpers", "warnings", "places"},
    "transaction": {"helpers", "warnings", "places", "transaction"},
    "uninstall": {"helpers", "warnings", "places", "transaction", "uninstall"},
    "install": {"helpers", "warnings", "places", "transaction", "uninstall", "install"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def includes_by_file():
    """(folder, file, included folder) for every quoted include that names a folder."""
    found = []
    for folder in sorted(ALLOWED):
        root = os.path.join(SOURCE, folder)
        for parent, _rooms, names in sorted(os.walk(root)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(parent, name)
                with open(path, encoding="utf-8") as source:
                    for included in INCLUDE.findall(source.read()):
                        found.append((folder, os.path.relpath(path, SOURCE).replace(os.sep, "/"), included))
    return found


FULL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def engine_includes():
    """(file, included file) for every include of the engine's own headers
    by a file of the engine, each path relative to the source tree."""
    found = []
    for parent, _rooms, names in sorted(os.walk(os.path.join(SOURCE, "engine"))):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(parent, name)
            with open(path, encoding="utf-8") as source:
                for included in FULL_INCLUDE.findall(source.read()):
                    if included.startswith("engine/"):
                        found.append((os.path.relpath(path, SOURCE).replace(os.sep, "/"), included))
    return found


def room_of(path):
    """The room of an engine file ("engine/places/X.h": places); empty when
    it lies in the engine's folder itself."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def file_circles(edges):
    """Every group of files that lead back to themselves through their
    includes (a file's header and source as one file), each sorted."""
    graph = collections.defaultdict(set)
    for source, target in edges:
        source, target = os.path.splitext(source)[0], os.path.splitext(target)[0]
        if source != target:
            graph[source].add(target)
    # Tarjan's strongly connected components, iteratively.
    index, low, on_stack, stack, circles = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, targets = work[-1]
            advanced = False
            for target in targets:
                if target not in index:
                    index[target] = low[target] = len(index)
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph[target]))))
                    advanced = True
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    circles.append(sorted(group))
    return sorted(circles)


def folder_graph():
    """{(from folder, to folder): number of includes} between different folders."""
    edges = collections.Counter()
    for folder, _path, included in includes_by_file():
        if included != folder:
            edges[(folder, included)] += 1
    return edges


class IncludeDirectionTest(unittest.TestCase):
    def test_no_include_against_the_direction(self):
        wrong = [f"{path} includes {included}/" for folder, path, included in includes_by_file()
                 if included not in ALLOWED[folder]]
        self.assertEqual([], wrong)

    def test_every_included_folder_is_a_known_layer(self):
        # A new folder must be given its place in the direction above.
        unknown = {included for _folder, _path, included in includes_by_file()} - set(ALLOWED)
        self.assertEqual(set(), unknown)

    def test_engine_rooms_keep_their_direction(self):
        edges = engine_includes()
        unknown = sorted({room_of(path) for edge in edges for path in edge} - set(ENGINE_ROOMS))
        self.assertEqual([], unknown, "every file of the engine lies in a room of the direction above")
        wrong = [f"{path} includes {included}" for path, included in edges
                 if room_of(included) not in ENGINE_ROOMS[room_of(path)]]
        self.assertEqual([], wrong)

    def test_no_circle_of_files_in_the_engine(self):
        self.assertEqual([], file_circles(engine_includes()))

    def test_a_circle_of_files_is_found(self):
        # The search itself: a header and its source count as one file, so a
        # source that includes the header of one including its own is a circle.
        edges = [("engine/places/A.cpp", "engine/places/B.h"), ("engine/places/B.cpp", "engine/places/A.h"),
                 ("engine/places/B.h", "engine/places/C.h"), ("engine/places/A.cpp", "engine/places/A.h")]
        self.assertEqual([["engine/places/A", "engine/places/B"]], file_circles(edges))
        self.assertEqual([], file_circles(edges[2:]))


if __name__ == "__main__":
    if sys.argv[1:] == ["--graph"]:
        for (source, target), count in sorted(folder_graph().items()):
            print(f"{source:8} -> {target:8} {count}")
        sys.exit(0)
    unittest.main()
