"""The distribution folder as one zip file, the same bytes for the same
files wherever and whenever it is made: entries sorted by name, one fixed
time stamp, fixed attributes."""

import hashlib
import os
import zipfile

# The earliest time a zip entry can hold.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)
FILE_ATTRIBUTES = 0o100644 << 16  # a regular file, readable by all


def zip_folder(folder, zip_path):
    """Writes every file below folder, at the zip's root, with forward slashes."""
    files = []
    for directory, _folders, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            files.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    with zipfile.ZipFile(zip_path, "w") as archive:
        for relative, path in sorted(files):
            entry = zipfile.ZipInfo(relative, date_time=FIXED_TIME)
            entry.create_system = 3  # the attributes are Unix ones, wherever the zip is made
            entry.external_attr = FILE_ATTRIBUTES
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()
