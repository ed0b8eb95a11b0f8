#!/usr/bin/env python3
"""A signed distribution. A throwaway code-signing certificate made here signs
copies of both distributions through the script `make sign` runs (the 32-bit
product from a PKCS#12 file with a password file, the 64-bit build from PEM
certificate and key). Every signed file verifies against that certificate and
differs from its unsigned self by the signature alone; a time-stamp server
that cannot be reached fails the signing and leaves the files as they were. The signed setup.exe
still installs silently and leaves itself, signed, as the uninstaller.

The install runs the signed 64-bit copy: Wine here runs 64-bit programs."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
from peimage import PeImage, SECURITY_DIRECTORY  # noqa: E402

SIGN_SCRIPT = os.path.join(harness.SOURCE, "tools", "sign_dist.py")
WIN_CERT_REVISION_2 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002


def make_certificate(folder):
    """A self-signed code-signing certificate, its key, and both as a PKCS#12
    file locked with a password kept in a file."""
    paths = {name: os.path.join(folder, name)
             for name in ("cert.pem", "key.pem", "cert.p12", "password.txt")}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Throwaway Setup Signing", "-keyout", paths["key.pem"],
                    "-out", paths["cert.pem"], "-addext", "extendedKeyUsage=codeSigning",
                    "-addext", "keyUsage=digitalSignature"],
                   check=True, capture_output=True)
    with open(paths["password.txt"], "w") as password:
        password.write("throwaway password\n")
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", paths["key.pem"], "-in", paths["cert.pem"],
                    "-out", paths["cert.p12"], "-passout", "file:" + paths["password.txt"]],
                   check=True, capture_output=True)
    return paths


def signed_files(dist):
    return ["setup.exe"] + sorted(name for name in os.listdir(dist)
                                  if name.startswith("setup") and name.endswith(".dll"))


def read(path):
    with open(path, "rb") as file:
        return file.read()


class SignedDistributionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="setup-signing-")
        cls.certificate = make_certificate(cls.folder)
        credentials = {
            "x86": ["--pkcs12", cls.certificate["cert.p12"],
                    "--password-file", cls.certificate["password.txt"]],
            "x64": ["--cert", cls.certificate["cert.pem"], "--key", cls.certificate["key.pem"]],
        }
        cls.unsigned = harness.DIST
        cls.signed = os.path.join(cls.folder, "dist")
        shutil.copytree(cls.unsigned, cls.signed)
        subprocess.run([sys.executable, SIGN_SCRIPT, cls.signed] + credentials[harness.ARCH],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def each_signed_file(self):
        for name in signed_files(self.signed):
            yield name, os.path.join(self.signed, name), os.path.join(self.unsigned, name)

    def test_fourteen_files_signed(self):
        self.assertEqual(14, len(signed_files(self.signed)))
        for name, signed, _ in self.each_signed_file():
            self.assertNotEqual((0, 0), PeImage(signed).directories[SECURITY_DIRECTORY], name)

    def test_every_file_verifies_against_the_certificate(self):
        for name, signed, _ in self.each_signed_file():
            with self.subTest(file=name):
                result = subprocess.run(["osslsigncode", "verify", "-CAfile", self.certificate["cert.pem"],
                                         "-in", signed], capture_output=True, text=True)
                self.assertEqual(0, result.returncode, result.stdout + result.stderr)
                self.assertIn("Signature verification: ok", result.stdout)
                self.assertIn("Subject: /CN=Throwaway Setup Signing", result.stdout)

    def test_signed_and_unsigned_differ_by_the_signature_alone(self):
        for name, signed_path, unsigned_path in self.each_signed_file():
            with self.subTest(file=name):
                signed, unsigned = PeImage(signed_path), PeImage(unsigned_path)
                self.assertEqual((0, 0), unsigned.directories[SECURITY_DIRECTORY])
                table, table_size = signed.directories[SECURITY_DIRECTORY]
                # The certificate table is appended at the end, after at most
                # the zeros that align it to eight bytes.
                end = len(unsigned.data)
                self.assertEqual(len(signed.data), table + table_size)
                self.assertEqual(table, (end + 7) & ~7)
                self.assertEqual(bytes(table - end), signed.data[end:table])
                length, revision, kind = struct.unpack_from("<IHH", signed.data, table)
                self.assertEqual((table_size, WIN_CERT_REVISION_2, WIN_CERT_TYPE_PKCS_SIGNED_DATA),
                                 (length, revision, kind))
                # Before it, the same bytes but for the header's checksum and
                # its pointer to the table.
                before = bytearray(signed.data[:end])
                for field, size in ((signed.checksum_offset, 4),
                                    (signed.directory_offsets[SECURITY_DIRECTORY], 8)):
                    before[field:field + size] = unsigned.data[field:field + size]
                self.assertTrue(bytes(before) == unsigned.data, "signed file changed beyond its signature")
                self.assertEqual(signed.computed_checksum(), signed.checksum)

    def test_time_stamp_server_is_asked_and_its_failure_changes_nothing(self):
        # No server answers at this address: the signing must fail after
        # asking it, and leave the folder as it was.
        folder = os.path.join(self.folder, "dist-unreachable-server")
        shutil.copytree(self.unsigned, folder)
        before = {name: read(os.path.join(folder, name)) for name in signed_files(folder)}
        url = "http://127.0.0.1:9/"
        result = subprocess.run([sys.executable, SIGN_SCRIPT, folder, "--cert", self.certificate["cert.pem"],
                                 "--key", self.certificate["key.pem"], "--timestamp-url", url],
                                capture_output=True, text=True)
        self.assertNotEqual(0, result.returncode)
        self.assertIn(url, result.stderr)
        self.assertEqual(before, {name: read(os.path.join(folder, name)) for name in signed_files(folder)})
        self.assertEqual(sorted(os.listdir(self.unsigned)), sorted(os.listdir(folder)))

    def test_signed_setup_installs_and_is_the_uninstaller(self):
        signed = self.signed
        with harness.WineSession(winver="win7", display=True) as session:
            shutil.copytree(signed, session.host_path(r"C:\dist"))
            exit_code, warnings = inst.silent_install(session, "C:\\dist\\")
            self.assertEqual((0, []), (exit_code, warnings))
            uninstall = session.host_path(inst.INSTALL_DIR + r"\Uninstall")
            self.assertTrue(read(os.path.join(signed, "setup.exe")) == read(os.path.join(uninstall, "setup.exe")),
                            "the installed uninstaller is not the signed setup.exe")
            for name in ("setupENU.dll", "setupCHT.dll", "setupCHS.dll", "setupJPN.dll"):
                self.assertTrue(read(os.path.join(signed, name)) == read(os.path.join(uninstall, name)), name)
            app = session.host_path(inst.INSTALL_DIR + r"\RIDoreDizor.exe")
            self.assertTrue(os.path.isfile(app))


if __name__ == "__main__":
    sys.exit(unittest.main())
