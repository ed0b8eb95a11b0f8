"""The winget manifest set of one distribution: the version, installer and
default-locale files of one manifest schema version.

The distribution is a folder, so winget gets it as a zip whose nested
installer is setup.exe. winget passes an exe installer no switches of its
own: the manifest names the silent one and the log word. It finds the
installation by the uninstall key's name (ProductCode), compares its
DisplayVersion with PackageVersion and uninstalls through the entry's
QuietUninstallString."""

import re

import setup_facts
from deployment import yaml_text

MANIFEST_VERSION = "1.10.0"
SCHEMA_URL = "https://aka.ms/winget-manifest.{kind}.{version}.schema.json"
LOCALE = "en-US"
# The publisher puts the zip on a server of their own and names it here.
PLACEHOLDER_URL = "https://downloads.example.com/{folder}/{version}/{zip}"

# winget's answer to the codes it should tell the user about; any other
# code but 0 is a failed install.
RETURN_RESPONSES = {"retry": "installInProgress", "cancelled": "cancelledByUser"}

# What winget's schema allows.
IDENTIFIER_PART = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}$')
VERSION_PATTERN = re.compile(r'^[^\\/:*?"<>|\x01-\x1f]+$')


def default_identifier(config):
    """Publisher.Package from the first word of CompanyName and AppName
    without it, each in letters and digits only."""
    def alphanumeric(text):
        return "".join(character for character in text if character.isascii() and character.isalnum())[:32]
    company_words = config.company_name.split()
    publisher = alphanumeric(company_words[0]) if company_words else ""
    name = config.app_name
    if company_words and name.split()[:1] == company_words[:1]:
        name = name[len(company_words[0]):]
    return f"{publisher or 'Publisher'}.{alphanumeric(name) or alphanumeric(config.folder_name)}"


def problems(config, identifier):
    """Why winget would refuse manifests of these values; empty when none."""
    found = []
    if len(identifier) > 128 or not 2 <= len(identifier.split(".")) <= 8 or \
            not all(IDENTIFIER_PART.match(part) for part in identifier.split(".")):
        found.append(f'the package identifier "{identifier}" is not of the form Publisher.Package '
                     "(parts of 1 to 32 characters without blanks, dots or \\ / : * ? \" < > |)")
    if not VERSION_PATTERN.match(config.version) or len(config.version) > 128:
        found.append(f'winget needs a Version of 1 to 128 characters without \\ / : * ? " < > | '
                     f'(setup.ini has "{config.version}")')
    for key, value in (("CompanyName", config.company_name), ("AppName", config.app_name)):
        if not 2 <= len(value) <= 256:
            found.append(f"winget needs a {key} of 2 to 256 characters (setup.ini has {len(value)})")
    return found


def manifests(config, view, identifier, zip_name, zip_sha256, installer_url=None):
    """{manifest kind: (file name, text)} of the three manifests."""
    url = installer_url or PLACEHOLDER_URL.format(folder=config.folder_name, version=config.version, zip=zip_name)
    header = {"PackageIdentifier": identifier, "PackageVersion": config.version}

    def document(kind, body):
        schema = SCHEMA_URL.format(kind=kind, version=MANIFEST_VERSION)
        return yaml_text.document(
            {**header, **body, "ManifestType": kind, "ManifestVersion": MANIFEST_VERSION},
            comments=(f"Made by tools/make_dist.py from the distribution's setup.ini ({view.arch} build)",
                      f"yaml-language-server: $schema={schema}"))

    installer = {
        "MinimumOSVersion": "10.0.0.0",
        "InstallerType": "zip",
        "NestedInstallerType": "exe",
        "NestedInstallerFiles": [{"RelativeFilePath": setup_facts.SETUP_FILE}],
        "Scope": "machine",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {
            "Silent": setup_facts.install_arguments(),
            "SilentWithProgress": setup_facts.install_arguments(),
            "Log": setup_facts.log_argument("<LOGPATH>"),
        },
        "ExpectedReturnCodes": [
            {"InstallerReturnCode": code.code, "ReturnResponse": RETURN_RESPONSES[code.kind]}
            for code in setup_facts.EXIT_CODES if code.kind in RETURN_RESPONSES],
        # Installing over an installation replaces it.
        "UpgradeBehavior": "install",
        # The install folder follows from setup.ini alone.
        "UnsupportedArguments": ["location"],
        "ElevationRequirement": "elevationRequired",
        "AppsAndFeaturesEntries": [{
            "DisplayName": config.app_name,
            "Publisher": config.company_name,
            "DisplayVersion": config.version,
            "ProductCode": config.folder_name,
            "InstallerType": "exe",
        }],
        "Installers": [{"Architecture": view.arch, "InstallerUrl": url, "InstallerSha256": zip_sha256}],
    }
    locale = {
        "PackageLocale": LOCALE,
        "Publisher": config.company_name,
        "PackageName": config.app_name,
        "License": "Proprietary",
        "ShortDescription": f"{config.app_name} by {config.company_name}",
    }
    version = {"DefaultLocale": LOCALE}
    return {
        "version": (f"{identifier}.yaml", document("version", version)),
        "installer": (f"{identifier}.installer.yaml", document("installer", installer)),
        "defaultLocale": (f"{identifier}.locale.{LOCALE}.yaml", document("defaultLocale", locale)),
    }
