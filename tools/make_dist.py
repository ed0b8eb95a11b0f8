#!/usr/bin/env python3
"""Assembles a distribution folder: setup.exe, setup.ini, the language libraries
and the Application folder (the payload: the application's executable,
mingwm10.dll, NorSrvSetup.exe and its Images folder). Beside it, a deploy
folder with the distribution as a zip and what winget, Intune, Configuration
Manager and Ansible need to install, detect and remove it.

A packager builds one around their own payload:
    tools/make_dist.py --payload MY_APP_FOLDER --ini MY_SETUP_INI --out OUT [--arch x86]
setup.exe and the language libraries are taken from build/<arch> unless given.
A setup.ini or payload that setup.exe would refuse at install time is refused
here, with the reason, and nothing is made.
"""

import argparse
import glob
import os
import shutil
import sys

import dist_check
import setup_facts
from deployment.deploy_folder import DeployRefusal, problems as deploy_problems, write_deploy_folder
from deployment.winget import default_identifier
from setup_ini import read_setup_config

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def refuse(reasons):
    for reason in reasons:
        print(f"make_dist: refused: {reason}", file=sys.stderr)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--payload", required=True, help="folder that becomes Application")
    parser.add_argument("--ini", required=True, help="the setup.ini of the product")
    parser.add_argument("--out", required=True, help="distribution folder to (re)make")
    parser.add_argument("--arch", choices=sorted(setup_facts.VIEWS), default="x86",
                        help="which build's setup.exe and libraries (default: x86, the product)")
    parser.add_argument("--setup", help="setup.exe to ship (default: build/<arch>/setup.exe)")
    parser.add_argument("--languages", help="folder of setupXXX.dll (default: build/<arch>/lang)")
    parser.add_argument("--deploy", help="deploy folder to (re)make (default: 'deploy' beside --out)")
    parser.add_argument("--winget-id", help="winget's PackageIdentifier (default: from CompanyName and AppName)")
    parser.add_argument("--installer-url", help="where the zip will be downloaded from, for winget "
                                                "(default: a placeholder to replace)")
    options = parser.parse_args()

    build = os.path.join(REPO, "build", options.arch)
    setup = options.setup or os.path.join(build, "setup.exe")
    languages = options.languages or os.path.join(build, "lang")
    for path in (setup, options.ini, options.payload):
        if not os.path.exists(path):
            sys.exit(f"make_dist: {path} does not exist (run 'make dist' first?)")
    deploy = options.deploy or os.path.join(os.path.dirname(os.path.abspath(options.out)), "deploy")

    config = read_setup_config(options.ini)
    view = setup_facts.VIEWS[options.arch]
    refusals = dist_check.refusals(config, options.payload, view)
    if refusals:
        refuse(refusals)
    deploy_refusals = deploy_problems(config, options.winget_id or default_identifier(config))
    if deploy_refusals:
        refuse(f"the deploy folder cannot be made: {reason}" for reason in deploy_refusals)
    if config.launch_in_silent_mode:
        print("make_dist: warning: LaunchAPInSilentMode is set, so a silent install by a deployment tool, which "
              "runs as SYSTEM, starts the application as SYSTEM", file=sys.stderr)
    if config.ansi_text:
        print(f"make_dist: warning: {options.ini} has characters beyond ASCII but no byte order mark, so "
              "setup.exe reads it in the code page of each machine; save it as UTF-8 with a byte order mark",
              file=sys.stderr)

    shutil.rmtree(options.out, ignore_errors=True)
    os.makedirs(options.out)
    shutil.copyfile(setup, os.path.join(options.out, "setup.exe"))
    shutil.copyfile(options.ini, os.path.join(options.out, "setup.ini"))
    for library in sorted(glob.glob(os.path.join(languages, "setup*.dll"))):
        shutil.copyfile(library, os.path.join(options.out, os.path.basename(library)))
    shutil.copytree(options.payload, os.path.join(options.out, "Application"))
    print(f"make_dist: {options.out}")
    try:
        write_deploy_folder(options.out, deploy, config, options.arch, options.winget_id, options.installer_url)
    except DeployRefusal as refusal:
        refuse([str(refusal)])
    print(f"make_dist: {deploy}")


if __name__ == "__main__":
    main()
