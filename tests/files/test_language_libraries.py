#!/usr/bin/env python3
"""Both distribution folders ship the thirteen language libraries, each a
library of strings only: no code to run, nothing imported, of the build's
architecture. setup.exe and each library name who made them and carry the
same version numbers, each library in its own language."""

import glob
import os
import re
import subprocess
import sys
import unittest

SOURCE = os.path.abspath(os.environ.get("SETUP_SOURCE_DIR", "."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from peimage import PeImage  # noqa: E402

BUILD_ROOT = os.path.dirname(os.environ.get("SETUP_BUILD_DIR", "build/x64"))
CODES = ["ENU", "CHT", "CHS", "JPN", "KOR", "FRA", "DEU", "ITA", "RUS", "ESN", "SVE", "NLD", "PTB"]
FORMATS = {"x86": "pei-i386", "x64": "pei-x86-64"}
COMPANY = "Quorvel Technology Corp."
SETUP_VERSION_BLOCK = {
    "CompanyName": COMPANY,
    "FileDescription": "Setup Application",
    "FileVersion": "1, 0, 0, 1",
    "InternalName": "Setup",
    "LegalCopyright": f"Copyright \u00a9 2026 {COMPANY}",
    "OriginalFilename": "Setup.exe",
    "ProductName": "Setup Application",
    "ProductVersion": "1, 0, 0, 1",
}


def dump(path):
    return subprocess.run(["x86_64-w64-mingw32-objdump", "-f", "-p", "-h", path],
                          capture_output=True, text=True, check=True).stdout


class LanguageLibraryFilesTest(unittest.TestCase):
    def test_each_distribution_ships_the_thirteen_libraries(self):
        for arch in FORMATS:
            dist = os.path.join(BUILD_ROOT, arch, "dist")
            with self.subTest(arch=arch):
                shipped = sorted(os.path.basename(path)
                                 for path in glob.glob(os.path.join(dist, "setup*.dll")))
                self.assertEqual(sorted(f"setup{code}.dll" for code in CODES), shipped)

    def test_libraries_hold_strings_only(self):
        for arch, file_format in FORMATS.items():
            for code in CODES:
                path = os.path.join(BUILD_ROOT, arch, "dist", f"setup{code}.dll")
                with self.subTest(arch=arch, code=code):
                    text = dump(path)
                    self.assertIn(f"file format {file_format}", text)
                    self.assertRegex(text, r"AddressOfEntryPoint\s+0+\n")
                    self.assertNotIn("DLL Name:", text)
                    self.assertTrue(re.search(r"^\s*\d+\s+\.rsrc\s", text, re.MULTILINE))


class VersionResourceTest(unittest.TestCase):
    def test_setup_version_block_names_its_maker(self):
        for arch in FORMATS:
            with self.subTest(arch=arch):
                version = PeImage(os.path.join(BUILD_ROOT, arch, "dist", "setup.exe")).version_info()
                self.assertEqual(0x0404, version["language"])
                self.assertEqual((1, 0, 0, 1), version["file_version"])
                self.assertEqual((1, 0, 0, 1), version["product_version"])
                self.assertEqual({"040404b0": SETUP_VERSION_BLOCK}, version["strings"])
                self.assertEqual([(0x0404, 1200)], version["translations"])

    def test_each_library_has_setups_numbers_in_its_own_language(self):
        for arch in FORMATS:
            for code in CODES:
                with self.subTest(arch=arch, code=code):
                    image = PeImage(os.path.join(BUILD_ROOT, arch, "dist", f"setup{code}.dll"))
                    languages = {resource.language for resource in image.resources()
                                 if resource.type_name == "string table"}
                    self.assertEqual(1, len(languages))
                    language = languages.pop()
                    version = image.version_info()
                    self.assertIsNotNone(version, "no version resource")
                    self.assertEqual(language, version["language"])
                    self.assertEqual([(language, 1200)], version["translations"])
                    self.assertEqual((1, 0, 0, 1), version["file_version"])
                    self.assertEqual((1, 0, 0, 1), version["product_version"])
                    block = version["strings"].get(f"{language:04x}04b0")
                    self.assertIsNotNone(block, version["strings"])
                    for name in ("CompanyName", "LegalCopyright", "FileVersion", "ProductVersion", "ProductName"):
                        self.assertEqual(SETUP_VERSION_BLOCK[name], block[name], name)
                    self.assertEqual((f"setup{code}", f"setup{code}.dll"),
                                     (block["InternalName"], block["OriginalFilename"]))
                    self.assertTrue(block["FileDescription"])


if __name__ == "__main__":
    sys.exit(unittest.main())
