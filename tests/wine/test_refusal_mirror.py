#!/usr/bin/env python3
"""The tools' copy of setup.exe's refusals agrees with setup.exe itself: for
each setup.ini and payload of a table, make_dist's check refuses exactly
when the real setup.exe, run as a deployment tool runs it, ends with 1603
before installing anything, and accepts what setup.exe installs."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402

import dist_check  # noqa: E402  (tools/, on the path through harness)
import setup_facts  # noqa: E402
from setup_ini import parse_setup_config  # noqa: E402


def utf16(text):
    return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")


# (case, setup.ini bytes, payload files left out); the accepted ones last:
# they install.
CASES = [
    ("a device name", installation.sample_ini(AppName="CON").encode("utf-8"), ()),
    ("a path as file name", installation.sample_ini(APPFileName=r"..\RIDoreDizor.exe").encode("utf-8"), ()),
    ("a blank kept by quotes", installation.sample_ini(APPFolderName='"ZTA470 "').encode("utf-8"), ()),
    ("an overlong version", installation.sample_ini(Version="1." + "0" * 258).encode("utf-8"), ()),
    # The payload holds a file of each name: only the name taken twice is refused.
    ("the application named as a file the setup installs, in another case",
     installation.sample_ini(APPFileName="MINGWM10.DLL").encode("utf-8"), ()),
    ("the application named as the service setup program",
     installation.sample_ini(APPFileName="NorSrvSetup.exe").encode("utf-8"), ()),
    ("no service setup program", installation.sample_ini().encode("utf-8"), ("NorSrvSetup.exe",)),
    ("names in any case, quotes and other scripts", utf16("[startup]\n  APPNAME = 'Quorvel \u7ba1\u7406'\n"), ()),
]


class RefusalMirrorTest(harness.SessionTestCase):
    def test_the_tools_refuse_what_setup_exe_refuses(self):
        view = setup_facts.VIEWS[harness.ARCH]
        for case, ini, left_out in CASES:
            with self.subTest(case):
                dist = harness.copy_distribution(self.session, folder="C:\\dist",
                                                 omit=["Application/" + name for name in left_out])
                with open(self.session.host_path(dist + "setup.ini"), "wb") as ini_file:
                    ini_file.write(ini)
                reasons = dist_check.refusals(parse_setup_config(ini), self.session.host_path(dist + "Application"),
                                              view)
                code = installation.hidden_station_run(self.session, f'"{dist}setup.exe" s')
                self.assertEqual(1603 if reasons else 0, code, reasons)


if __name__ == "__main__":
    unittest.main()
