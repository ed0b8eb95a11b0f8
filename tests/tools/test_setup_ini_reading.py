#!/usr/bin/env python3
"""The tools read setup.ini as setup.exe reads it: the values a deployment
description names and the values setup.exe refuses are those the
installation will really have."""

import os
import sys
import unittest

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from setup_ini import parse_setup_config  # noqa: E402

DEFAULTS = dict(folder_name="ZTA470", file_name="RIDoreDizor.exe", app_name="Quorvel HW RAID Manager",
                company_name="Quorvel Technology Corp.", version="1.00.00", launch_in_silent_mode=False,
                overlong_key=None)


def fields(config):
    return {name: getattr(config, name) for name in DEFAULTS}


class SetupIniReadingTest(unittest.TestCase):
    def test_values_as_setup_exe_reads_them(self):
        # (case, setup.ini text, the fields that differ from the defaults)
        cases = [
            ("no file at all", "", {}),
            ("every key", "[Customized_Setting]\nAPPFolderName=QV\nAPPFileName=qv.exe\nLaunchAPInSilentMode=1\n"
             "[Startup]\nAppName=QV App\nCompanyName=QV Corp\nVersion=2.1\n",
             dict(folder_name="QV", file_name="qv.exe", launch_in_silent_mode=True, app_name="QV App",
                  company_name="QV Corp", version="2.1")),
            ("names without regard to case, blanks dropped", "[startup]\n  version =  3.0  \n", dict(version="3.0")),
            ("one pair of quotes taken off", "[Startup]\nVersion=\"4.0\"\nAppName='Q \"A\"'\n",
             dict(version="4.0", app_name='Q "A"')),
            ("quotes that do not match stay", "[Startup]\nVersion=\"4.0'\n", dict(version="\"4.0'")),
            ("an empty value is empty, not the default", "[Startup]\nVersion=\n", dict(version="")),
            ("a line without = gives no value", "[Startup]\nVersion\n", {}),
            ("the first key of a name counts", "[Startup]\nVersion=1\nVersion=2\n", dict(version="1")),
            ("only the first section of a name is searched",
             "[Startup]\nAppName=A\n[Startup]\nVersion=9\n", dict(app_name="A")),
            ("the section name stands as written", "[ Startup ]\nVersion=9\n", {}),
            ("a key before any section belongs to none", "Version=9\n[Startup]\n", {}),
            ("the value after the first =", "[Startup]\nAppName=a=b\n", dict(app_name="a=b")),
            ("old Mac line ends", "[Startup]\rVersion=5\r", dict(version="5")),
            ("the end-of-file mark is a blank", "[Startup]\nVersion=5\x1a", dict(version="5")),
            ("launch: leading digits after blanks and a sign", "[Customized_Setting]\nLaunchAPInSilentMode= +5x\n",
             dict(launch_in_silent_mode=True)),
            ("launch: no number reads as 0", "[Customized_Setting]\nLaunchAPInSilentMode=yes\n", {}),
            ("launch: a number that wraps to 0", "[Customized_Setting]\nLaunchAPInSilentMode=4294967296\n", {}),
            ("259 characters fit", "[Startup]\nVersion=" + "v" * 259 + "\n", dict(version="v" * 259)),
            ("260 do not: the field stays empty and the key is named",
             "[Startup]\nVersion=" + "v" * 260 + "\n", dict(version="", overlong_key="Version")),
            ("the first overlong key in the order they are read",
             "[Startup]\nVersion=" + "v" * 300 + "\n[Customized_Setting]\nAPPFileName=" + "f" * 300 + "\n",
             dict(version="", file_name="", overlong_key="APPFileName")),
            ("a character beyond the basic plane counts twice",
             "[Startup]\nAppName=" + "\U0001F5C4" * 130 + "\n", dict(app_name="", overlong_key="AppName")),
        ]
        for case, text, changed in cases:
            with self.subTest(case):
                expected = dict(DEFAULTS, **changed)
                self.assertEqual(expected, fields(parse_setup_config(text.encode("utf-8"))))

    def test_encodings(self):
        text = "[Startup]\r\nAppName=Qu\u00f6rvel \u7ba1\u7406\r\n"
        for case, data, ansi in [
                ("UTF-16 little-endian", b"\xff\xfe" + text.encode("utf-16-le"), False),
                ("UTF-16 big-endian", b"\xfe\xff" + text.encode("utf-16-be"), False),
                ("UTF-8 with its mark", b"\xef\xbb\xbf" + text.encode("utf-8"), False)]:
            with self.subTest(case):
                config = parse_setup_config(data)
                self.assertEqual(("Qu\u00f6rvel \u7ba1\u7406", ansi), (config.app_name, config.ansi_text))
        # Without a mark the machine's code page decides: the tools say so.
        config = parse_setup_config("[Startup]\nAppName=Qu\u00f6rvel\n".encode("cp1252"))
        self.assertEqual(("Qu\u00f6rvel", True), (config.app_name, config.ansi_text))
        self.assertFalse(parse_setup_config(b"[Startup]\nAppName=Q\n").ansi_text)

    def test_a_file_beyond_a_megabyte_reads_as_none(self):
        data = b"[Startup]\nVersion=7\n" + b";" * (1024 * 1024)
        self.assertEqual(DEFAULTS, fields(parse_setup_config(data)))


if __name__ == "__main__":
    unittest.main()
