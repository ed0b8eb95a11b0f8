#!/usr/bin/env python3
"""The YAML the deploy folder is written in keeps every setup.ini value as
the same text, whatever characters it holds: nothing turns into a number, a
boolean or a date, no character is folded or refused by a YAML reader."""

import os
import sys
import unittest

try:
    import yaml
except ImportError:
    # The build's Python lacks it; Debian's has it (tools/bootstrap.sh).
    if sys.executable == "/usr/bin/python3":
        raise
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from deployment import yaml_text  # noqa: E402

TEXTS = ["1.00.00", "1.0", "10", "0x1F", "1e3", "yes", "No", "null", "~", "2026-12-12", "", " padded ",
         "a: b", "- item", "#not a comment", "'single'", '"double"', "back\\slash", "tab\there", "line\nbreak",
         "carriage\rreturn", "\x7f\x85\x9f", "\u2028\u2029", "\ufeffmark", "Qu\u00f6rvel \u7ba1\u7406",
         "\U0001F5C4 drawer", "{{ not_templated }}", "%percent", "@at", "`tick`", "&anchor", "*alias", "!tag"]


class DeployYamlTest(unittest.TestCase):
    def test_every_text_reads_back_the_same(self):
        for text in TEXTS:
            with self.subTest(text=text):
                document = yaml_text.document({"Value": text, "List": [text, {"Nested": text}]},
                                              comments=("a comment",))
                self.assertEqual({"Value": text, "List": [text, {"Nested": text}]}, yaml.safe_load(document))

    def test_numbers_and_booleans_stay_what_they_are(self):
        document = yaml_text.document({"Code": 1618, "Flag": False, "Codes": [0, 1618], "Empty": []})
        self.assertEqual({"Code": 1618, "Flag": False, "Codes": [0, 1618], "Empty": []}, yaml.safe_load(document))


if __name__ == "__main__":
    unittest.main()
