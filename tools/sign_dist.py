#!/usr/bin/env python3
"""Signs the files of a distribution folder that Windows checks the publisher
of: setup.exe and the language libraries setup*.dll, with Authenticode
(osslsigncode), in place. What `make sign` runs.

    sign_dist.py DIST --pkcs12 CERT.p12 [--password-file PASS.txt] [--timestamp-url URL]
    sign_dist.py DIST --cert CERT.pem --key KEY.pem [--password-file PASS.txt] [--timestamp-url URL]

The certificate chain in the PKCS#12 file (or the PEM certificate file) goes
into each signature. The password file holds the password of the PKCS#12
file or of the PEM key. With a time-stamp server (RFC 3161) the signatures
stay valid after the certificate expires.
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile

DESCRIPTION = "Setup Application"


def files_to_sign(dist):
    files = [os.path.join(dist, "setup.exe")] + sorted(glob.glob(os.path.join(dist, "setup*.dll")))
    return [path for path in files if os.path.isfile(path)]


def sign_command(options, source, target):
    command = ["osslsigncode", "sign", "-h", "sha256", "-n", DESCRIPTION]
    if options.pkcs12:
        command += ["-pkcs12", options.pkcs12]
    else:
        command += ["-certs", options.cert, "-key", options.key]
    if options.password_file:
        command += ["-readpass", options.password_file]
    if options.timestamp_url:
        command += ["-ts", options.timestamp_url]
    return command + ["-in", source, "-out", target]


def sign_file(options, path):
    """Signs into a file beside the original and replaces it only when that
    worked, so a failure never leaves a half-written file in the folder."""
    handle, signed = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".signing-")
    os.close(handle)
    os.remove(signed)  # osslsigncode writes a file of its own name
    try:
        result = subprocess.run(sign_command(options, path, signed), capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"sign_dist: signing {path} failed:\n{result.stdout}{result.stderr}")
        os.chmod(signed, os.stat(path).st_mode)
        os.replace(signed, path)
    finally:
        if os.path.exists(signed):
            os.remove(signed)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dist", help="distribution folder (setup.exe and setup*.dll in it)")
    parser.add_argument("--pkcs12", help="certificate, chain and key as one PKCS#12 file")
    parser.add_argument("--cert", help="certificate (and chain) as PEM")
    parser.add_argument("--key", help="private key as PEM")
    parser.add_argument("--password-file", help="file holding the password of the PKCS#12 file or key")
    parser.add_argument("--timestamp-url", help="RFC 3161 time-stamp server")
    options = parser.parse_args()

    if bool(options.pkcs12) == bool(options.cert or options.key):
        parser.error("give either --pkcs12, or --cert and --key")
    if options.cert and not options.key or options.key and not options.cert:
        parser.error("--cert and --key go together")
    for path in (options.pkcs12, options.cert, options.key, options.password_file):
        if path and not os.path.isfile(path):
            parser.error(f"{path} does not exist")
    files = files_to_sign(options.dist)
    if not files or os.path.basename(files[0]) != "setup.exe":
        sys.exit(f"sign_dist: {options.dist} holds no setup.exe (run 'make dist' first?)")

    for path in files:
        sign_file(options, path)
        print(f"sign_dist: signed {path}")


if __name__ == "__main__":
    main()
