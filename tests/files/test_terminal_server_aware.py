#!/usr/bin/env python3
"""setup.exe of both builds is marked terminal-server aware: otherwise, on a
Remote Desktop Session Host, Windows hands it a per-user Windows folder, and
the install folder composed from that folder's parent lands in the user's
profile."""

import os
import sys
import unittest

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import peimage  # noqa: E402

BUILD_ROOT = os.path.dirname(os.environ.get("SETUP_BUILD_DIR", "build/x64"))
TERMINAL_SERVER_AWARE = 0x8000
# Kept as they were: address space layout randomisation and no-execute.
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100


class TerminalServerAwareTest(unittest.TestCase):
    def test_setup_is_marked_on_both_builds(self):
        for arch in ("x86", "x64"):
            path = os.path.join(BUILD_ROOT, arch, "dist", "setup.exe")
            with self.subTest(arch=arch):
                self.assertTrue(os.path.exists(path), f"{path} was not built")
                flags = peimage.PeImage(path).dll_characteristics
                expected = TERMINAL_SERVER_AWARE | DYNAMIC_BASE | NX_COMPAT
                self.assertEqual(expected, flags & expected, f"{path}: DllCharacteristics {flags:#06x}")


if __name__ == "__main__":
    sys.exit(unittest.main())
