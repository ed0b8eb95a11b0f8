#!/usr/bin/env python3
"""The same sources give the same bytes: setup.exe and the thirteen language
libraries of both targets, built again from a clean copy of the source tree in
another folder, at another time and in another time zone, are byte-identical
to the ones under test. Only the shipped files are rebuilt, which keeps the
check to a minute or two."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ.get("SETUP_BUILD_DIR", os.path.join("build", "x64"))
BUILD_ROOT = os.path.dirname(os.path.abspath(BUILD))
SOURCE = os.path.abspath(os.environ.get("SETUP_SOURCE_DIR", "."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from peimage import PeImage  # noqa: E402

TOOLCHAINS = {"x86": "toolchain-i686.cmake", "x64": "toolchain-x86_64.cmake"}
LEFT_OUT = {".git", "build", "__pycache__"}


def build_type(build_dir):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith("CMAKE_BUILD_TYPE:"):
                return line.split("=", 1)[1].strip()
    return ""


def copy_sources(target):
    """The source tree as a fresh clone holds it: no build output, no repository."""
    def ignore(folder, names):
        left_out = {name for name in names if name in LEFT_OUT}
        return left_out | {name for name in names
                           if os.path.abspath(os.path.join(folder, name)) == BUILD_ROOT}
    shutil.copytree(SOURCE, target, ignore=ignore)


def first_difference(one, other):
    for offset, (a, b) in enumerate(zip(one, other)):
        if a != b:
            return offset
    return min(len(one), len(other))


class ReproducibleBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="setup-rebuild-")
        # A folder of another depth and name than the first build's.
        cls.clone = os.path.join(cls.root, "second", "clone of the sources")
        copy_sources(cls.clone)
        cls.languages = sorted(os.path.splitext(os.path.basename(path))[0]
                               for path in glob.glob(os.path.join(cls.clone, "res", "lang", "setup*.rc")))
        env = dict(os.environ, TZ="Asia/Taipei")
        for arch, toolchain in TOOLCHAINS.items():
            build_dir = os.path.join(cls.clone, "out", arch)
            subprocess.run(["cmake", "-S", cls.clone, "-B", build_dir,
                            "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(cls.clone, "tools", toolchain),
                            "-DCMAKE_BUILD_TYPE=" + build_type(os.path.join(BUILD_ROOT, arch))],
                           check=True, env=env, stdout=subprocess.DEVNULL)
            subprocess.run(["cmake", "--build", build_dir, "-j", "2", "--target", "setup"] + cls.languages,
                           check=True, env=env, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def shipped_pairs(self):
        for arch in TOOLCHAINS:
            first, second = os.path.join(BUILD_ROOT, arch), os.path.join(self.clone, "out", arch)
            yield arch, os.path.join(first, "setup.exe"), os.path.join(second, "setup.exe")
            for name in self.languages:
                yield (arch, os.path.join(first, "lang", name + ".dll"),
                       os.path.join(second, "lang", name + ".dll"))

    def test_second_build_gives_the_same_bytes(self):
        self.assertEqual(13, len(self.languages))
        for arch, first, second in self.shipped_pairs():
            with self.subTest(arch=arch, file=os.path.basename(first)):
                with open(first, "rb") as one, open(second, "rb") as other:
                    one, other = one.read(), other.read()
                self.assertTrue(one == other, f"{first} and {second} differ from byte "
                                f"{first_difference(one, other):#x} on")

    def test_no_build_time_in_the_files(self):
        for arch, first, _ in self.shipped_pairs():
            with self.subTest(arch=arch, file=os.path.basename(first)):
                image = PeImage(first)
                self.assertEqual(0, image.timestamp)
                for resource in image.resources():
                    self.assertEqual((0, 0, 0), resource.timestamps)


if __name__ == "__main__":
    sys.exit(unittest.main())
