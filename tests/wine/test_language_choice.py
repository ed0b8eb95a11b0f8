#!/usr/bin/env python3
"""setup.exe picks its language library by the user's and the system's language.

Under Wine both follow the process locale. LC_ALL sets all four language
sources at once; with locales compiled for the run (LOCPATH), LC_MESSAGES sets
the user's language and LC_CTYPE the system's, so the two can differ.

Which library a run loaded is read from the texts its wizard shows (the
library is loaded as data, which the loader does not trace); the run is ended
as soon as the wizard is seen.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
import wizard  # noqa: E402

LIBRARIES = ["ENU", "CHT", "CHS", "JPN", "KOR", "FRA", "DEU", "ITA", "RUS", "ESN", "SVE", "NLD", "PTB"]

# Process locale -> the library its language selects.
OWN_LANGUAGE = [
    ("en_US.UTF-8", "ENU"), ("zh_TW.UTF-8", "CHT"), ("zh_CN.UTF-8", "CHS"),
    ("ja_JP.UTF-8", "JPN"), ("ko_KR.UTF-8", "KOR"), ("fr_FR.UTF-8", "FRA"),
    ("de_DE.UTF-8", "DEU"), ("it_IT.UTF-8", "ITA"), ("ru_RU.UTF-8", "RUS"),
    ("es_ES.UTF-8", "ESN"), ("sv_SE.UTF-8", "SVE"), ("nl_NL.UTF-8", "NLD"),
    ("pt_BR.UTF-8", "PTB"),
]



def library_files(*codes):
    return [f"setup{code}.dll" for code in codes]


def loaded_language_library(session, program, locale_env, texts):
    """Starts program (a Windows path) with the given locale variables and
    returns the file name of the language library whose texts its wizard
    shows (texts: {code: (ready heading, ready body)}), or None when it shows
    no wizard. The run is ended once the wizard is seen."""
    env = {name: value for name, value in session.env.items()
           if not (name.startswith("LC_") or name == "LANG")}
    env.update(locale_env)
    process = subprocess.Popen(["wine", program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        view = wizard.snapshot(session)
    finally:
        process.kill()
        process.wait()
        # The next run would find the killed one's mutex and end at once.
        session.run([harness.testkit("mutexgone"), "ZTA410_INSTALL", "30"], timeout=60)
    if view is None:
        return None
    shown = (view[wizard.HEADING].text, view[wizard.BODY].text)
    return next((f"setup{code}.DLL" for code, text in texts.items() if text == shown), shown)


def compile_locales(folder, *names):
    """Compiles glibc locales (e.g. de_DE) into folder for LOCPATH."""
    for name in names:
        target = os.path.join(folder, name + ".UTF-8")
        subprocess.run(["localedef", "-i", name, "-f", "UTF-8", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if not os.path.isfile(os.path.join(target, "LC_CTYPE")):
            raise unittest.SkipTest(f"localedef could not compile {name}")


class LanguageChoiceTest(harness.SessionTestCase):
    session_options = dict(display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.locales = os.path.join(cls.session.root, "locales")
        os.makedirs(cls.locales)
        dist = harness.copy_distribution(cls.session, r"C:\libraries")
        cls.texts = {}
        for code in LIBRARIES:
            strings = wizard.language_strings(cls.session, f"{dist}setup{code}.dll")
            cls.texts[code] = (strings[5], strings[4])

    def loaded(self, program, locale_env):
        return loaded_language_library(self.session, program, locale_env, self.texts)

    def split_locale(self, user, system):
        """User language from LC_MESSAGES, system language from LC_CTYPE."""
        compile_locales(self.locales, user, system)
        return {"LOCPATH": self.locales, "LC_MESSAGES": user + ".UTF-8", "LC_CTYPE": system + ".UTF-8"}

    def test_each_language_selects_its_own_library(self):
        dist = harness.copy_distribution(self.session, r"C:\dist")
        for locale, code in OWN_LANGUAGE + [("pl_PL.UTF-8", "ENU")]:
            with self.subTest(locale=locale):
                loaded = self.loaded(dist + "setup.exe", {"LC_ALL": locale})
                self.assertEqual(f"setup{code}.DLL", loaded)

    def test_language_without_library_takes_english_even_when_the_system_language_has_one(self):
        dist = harness.copy_distribution(self.session, r"C:\nopolish")
        loaded = self.loaded(dist + "setup.exe", self.split_locale(user="pl_PL", system="de_DE"))
        self.assertEqual("setupENU.DLL", loaded)

    def test_without_own_and_english_library_the_system_language_is_taken(self):
        dist = harness.copy_distribution(self.session, r"C:\noenglish",
                                         omit=library_files("ENU"))
        loaded = self.loaded(dist + "setup.exe", self.split_locale(user="pl_PL", system="de_DE"))
        self.assertEqual("setupDEU.DLL", loaded)

    def test_program_named_in_capitals_finds_its_libraries(self):
        dist = harness.copy_distribution(self.session, r"C:\Capitals")
        folder = self.session.host_path(dist)
        os.rename(os.path.join(folder, "setup.exe"), os.path.join(folder, "SETUP.EXE"))
        loaded = self.loaded(dist + "SETUP.EXE", {"LC_ALL": "de_DE.UTF-8"})
        self.assertEqual("setupDEU.DLL", loaded)

    def test_folder_named_like_a_program_finds_its_libraries(self):
        # The names come from the program's own path without its extension.
        dist = harness.copy_distribution(self.session, r"C:\a.exe.d")
        self.assertEqual("setupDEU.DLL", self.loaded(dist + "setup.exe", {"LC_ALL": "de_DE.UTF-8"}))

    def test_no_loadable_library_ends_the_run_with_1603_and_says_so(self):
        dist = harness.copy_distribution(self.session, r"C:\bare", omit=library_files(*LIBRARIES))
        with installation.FailBoxWatch(self.session) as watch:
            code = harness.run_for_exit_code(self.session, f'"{dist}setup.exe"', timeout=60)
        self.assertEqual(1603, code)
        self.assertEqual([r'The language library "C:\bare\setupENU.DLL" could not be loaded or is damaged: '
                          "it must lie beside setup.exe and hold all of the setup's texts."], watch.texts())


if __name__ == "__main__":
    unittest.main()
