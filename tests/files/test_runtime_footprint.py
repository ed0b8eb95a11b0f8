#!/usr/bin/env python3
"""setup.exe of both builds carries none of the C runtime's formatted printing
(std::to_wstring, swprintf and their kin): its engine of conversions, floating
point and locales would be a large part of the program's code for a handful
of integers, which core/NumberText formats instead. Read from the link map
that the release build writes beside setup.exe."""

import os
import re
import sys
import unittest

BUILD_ROOT = os.path.dirname(os.path.abspath(os.environ.get("SETUP_BUILD_DIR", os.path.join("build", "x64"))))
SOURCE = os.path.abspath(os.environ.get("SETUP_SOURCE_DIR", "."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from linkmap import LinkMap  # noqa: E402

# The objects of mingw-w64's runtime that hold its printf engine and the
# number conversions it brings along.
FORMATTED_PRINTING = re.compile(r"pformat|printf|gdtoa|dtoa|gmisc|dmisc|^misc\.o")


class RuntimeFootprintTest(unittest.TestCase):
    def test_no_formatted_printing_engine_is_linked(self):
        for arch in ("x86", "x64"):
            path = os.path.join(BUILD_ROOT, arch, "setup.map")
            with self.subTest(arch=arch):
                self.assertTrue(os.path.exists(path), f"{path} was not written")
                link_map = LinkMap(path)
                linked = sorted(name for name, _ in link_map.contributors([".text", ".rdata"])
                                if FORMATTED_PRINTING.search(name))
                self.assertEqual([], linked, "format numbers with core/NumberText.h instead")
                self.assertTrue(any("SetupApp" in name for name in link_map.objects()),
                                "the link map names none of the program's objects")


if __name__ == "__main__":
    sys.exit(unittest.main())
