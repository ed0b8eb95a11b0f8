"""The deploy folder beside a distribution: the distribution as a zip and
the descriptions winget, Intune, Configuration Manager and Ansible follow,
all made from the distribution's own setup.ini and build."""

import json
import os
import shutil

import setup_facts
from deployment import ansible, archive, configmgr, guide, intune, msi, winget

HERE = os.path.dirname(os.path.abspath(__file__))


class DeployRefusal(Exception):
    """The descriptions cannot be made for these setup.ini values."""


def zip_name(config, view):
    return f"{config.folder_name}-{config.version}-{view.arch}.zip"


def problems(config, winget_id):
    found = []
    if not config.version:
        found.append("a deployment tool detects the installation by its Version, which setup.ini leaves empty")
    return found + winget.problems(config, winget_id) + msi.problems(config)


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as output:
        output.write(text)


def write_deploy_folder(dist, out, config, arch, winget_id=None, installer_url=None):
    """(Re)makes out from the distribution folder dist and its settings."""
    view = setup_facts.VIEWS[arch]
    winget_id = winget_id or winget.default_identifier(config)
    found = problems(config, winget_id)
    if found:
        raise DeployRefusal("; ".join(found))

    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    name = zip_name(config, view)
    zip_path = os.path.join(out, name)
    archive.zip_folder(dist, zip_path)

    manifests = winget.manifests(config, view, winget_id, name, archive.sha256_of(zip_path), installer_url)
    winget_files = []
    for kind, (file_name, text) in manifests.items():
        write_text(os.path.join(out, "winget", file_name), text)
        winget_files.append((file_name, kind))
    write_text(os.path.join(out, "intune", "win32app.json"),
               json.dumps(intune.app(config, view), indent=2, ensure_ascii=False) + "\n")
    write_text(os.path.join(out, "configmgr", "application.json"),
               json.dumps(configmgr.application(config, view), indent=2, ensure_ascii=False) + "\n")
    shutil.copyfile(os.path.join(HERE, "New-Application.ps1"), os.path.join(out, "configmgr", "New-Application.ps1"))
    write_text(os.path.join(out, "ansible", "playbook.yml"), ansible.playbook(config, view, name))
    os.makedirs(os.path.join(out, "msi"))
    try:
        msi.build_package(config, view, dist, os.path.join(out, "msi", msi.package_name(config, view)))
    except msi.MsiRefusal as refusal:
        raise DeployRefusal(str(refusal))
    write_text(os.path.join(out, "README.md"), guide.readme(config, view, name, winget_files))
