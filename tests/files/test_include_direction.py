#!/usr/bin/env python3
"""The program's folders depend on each other in one direction only:

    win  <-  core  <-  controls, engine  <-  wizard  <-  app

A file may include headers of its own folder and of the folders below it,
never of a folder above it or beside it. Run with --graph to print every
edge between folders with the number of includes behind it."""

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


if __name__ == "__main__":
    if sys.argv[1:] == ["--graph"]:
        for (source, target), count in sorted(folder_graph().items()):
            print(f"{source:8} -> {target:8} {count}")
        sys.exit(0)
    unittest.main()
