"""setup.ini read as setup.exe reads it: the file's text, its sections and
keys looked up as the system's profile functions look them up, and the
record of the product's settings with the defaults of missing keys.

The tools need the same values as the installation will have: the folder
and uninstall key's name, the display name, publisher and version that a
deployment tool detects, and every value setup.exe refuses."""

import dataclasses

# Every text field of the setup's record holds 259 characters and a zero.
FIELD_CHARACTERS = 259
# A larger file is no settings file: setup.exe reads it as one without keys.
LARGEST_FILE = 1024 * 1024

SECTION_CUSTOMIZED = "Customized_Setting"
SECTION_STARTUP = "Startup"

# (section, key, field, default) in the order setup.exe reads them.
TEXT_KEYS = (
    (SECTION_CUSTOMIZED, "APPFolderName", "folder_name", "ZTA470"),
    (SECTION_CUSTOMIZED, "APPFileName", "file_name", "RIDoreDizor.exe"),
    (SECTION_STARTUP, "AppName", "app_name", "Quorvel HW RAID Manager"),
    (SECTION_STARTUP, "CompanyName", "company_name", "Quorvel Technology Corp."),
    (SECTION_STARTUP, "Version", "version", "1.00.00"),
)


@dataclasses.dataclass
class SetupConfig:
    folder_name: str = ""    # APPFolderName: the install folder's last level and the uninstall key's name
    file_name: str = ""      # APPFileName: the application's executable
    app_name: str = ""       # AppName: display name, window title, link and group name
    company_name: str = ""   # CompanyName: the uninstall entry's Publisher
    version: str = ""        # Version: the uninstall entry's DisplayVersion
    launch_in_silent_mode: bool = False
    # The first key whose value does not fit its field (the field is then
    # empty); setup.exe refuses the whole configuration for it.
    overlong_key: str = None
    # The text could only be decoded by guessing the code page: setup.exe
    # reads such a file in the code page of the machine it runs on.
    ansi_text: bool = False


def wide_length(text):
    """Length in the UTF-16 units Windows counts: a character beyond the
    basic plane takes two."""
    return len(text.encode("utf-16-le")) // 2


def decode(data):
    """The file's text as setup.exe decodes it: UTF-16 or UTF-8 after a byte
    order mark, otherwise the ANSI code page, here the Western one. Returns
    (text, whether the code page was guessed)."""
    if data.startswith(b"\xff\xfe"):
        return data[2:len(data) - len(data) % 2].decode("utf-16-le", errors="replace"), False
    if data.startswith(b"\xfe\xff"):
        return data[2:len(data) - len(data) % 2].decode("utf-16-be", errors="replace"), False
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", errors="replace"), False
    guessed = any(byte >= 0x80 for byte in data)
    return data.decode("cp1252", errors="replace"), guessed


def _is_blank(character):
    return character.isspace() or character == "\x1a"


def _trimmed(text):
    start, end = 0, len(text)
    while start < end and _is_blank(text[start]):
        start += 1
    while end > start and _is_blank(text[end - 1]):
        end -= 1
    return text[start:end]


def _same_ignoring_case(left, right):
    return len(left) == len(right) and all(a.upper() == b.upper() for a, b in zip(left, right))


def _unquoted(value):
    if len(value) >= 2 and value[0] in "\"'" and value[-1] == value[0]:
        return value[1:-1]
    return value


class IniFile:
    """Sections and keys of a settings file. Only the first section of a
    name is searched and the first key of a name in it counts; names are
    compared without regard to case; the section name stands as written
    between its brackets."""

    def __init__(self, text):
        self.sections = [""]
        self.entries = []  # (section index, key, value or None)
        for raw_line in text.replace("\r", "\n").split("\n"):
            line = _trimmed(raw_line)
            if not line:
                continue
            closing = line.rfind("]")
            if line[0] == "[" and closing != -1:
                self.sections.append(line[1:closing])
                continue
            key, equals, value = line.partition("=")
            if equals:
                self.entries.append((len(self.sections) - 1, _trimmed(key), _trimmed(value)))
            else:
                self.entries.append((len(self.sections) - 1, line, None))

    def text(self, section, key, default):
        section, key = _trimmed(section), _trimmed(key)
        for index, name in enumerate(self.sections):
            if not _same_ignoring_case(name, section):
                continue
            for entry_section, entry_key, value in self.entries:
                if entry_section == index and _same_ignoring_case(entry_key, key):
                    return default if value is None else _unquoted(value)
            return default
        return default

    def number(self, section, key, default):
        text = self.text(section, key, "")
        if not text:
            return default
        position = 0
        while position < len(text) and text[position] <= " ":
            position += 1
        negative = False
        if position < len(text) and text[position] in "+-":
            negative = text[position] == "-"
            position += 1
        value = 0
        while position < len(text) and "0" <= text[position] <= "9":
            value = (value * 10 + ord(text[position]) - ord("0")) & 0xFFFFFFFF  # wraps as the system's does
            position += 1
        if negative:
            value = -value & 0xFFFFFFFF
        return value - (1 << 32) if value >= 1 << 31 else value


def parse_setup_config(data):
    """The settings setup.exe takes from the bytes of a setup.ini."""
    config = SetupConfig()
    if len(data) > LARGEST_FILE:
        data = b""
    text, config.ansi_text = decode(data)
    ini = IniFile(text)
    for section, key, field, default in TEXT_KEYS:
        value = ini.text(section, key, default)
        if wide_length(value) > FIELD_CHARACTERS:
            config.overlong_key = config.overlong_key or key
            continue
        setattr(config, field, value)
    config.launch_in_silent_mode = ini.number(SECTION_CUSTOMIZED, "LaunchAPInSilentMode", 0) != 0
    return config


def read_setup_config(path):
    with open(path, "rb") as ini:
        return parse_setup_config(ini.read())
