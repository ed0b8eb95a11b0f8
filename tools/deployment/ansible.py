"""The Ansible playbook of one distribution: it installs the product where
it is missing, installs over an installation whose DisplayVersion differs
(an upgrade or a downgrade to this version), and removes it with
product_state=absent through the entry's QuietUninstallString, the way
ansible.windows.win_package removes exe packages.

win_package takes any uninstall key of the product's name for "installed",
whatever its version; so the playbook reads DisplayVersion itself and runs
the install without product_id when the version differs."""

import setup_facts
from deployment.yaml_text import scalar

REMOTE_TEMP = "C:\\Windows\\Temp"
RETRIES = 10            # runs of a command that met another setup running
RETRY_DELAY_SECONDS = 60


def playbook(config, view, zip_name):
    retry_code = setup_facts.codes_of_kind("retry")[0]
    success_codes = setup_facts.codes_of_kind("success")
    keys = "\n".join("      - " + scalar("HKLM:\\" + key) for key in setup_facts.entry_keys(view, config.folder_name))
    remote_folder = f"{REMOTE_TEMP}\\{config.folder_name}-{config.version}"
    return f"""\
# Installs, upgrades or removes {config.app_name} {config.version} ({view.arch} build) on Windows hosts:
#   ansible-playbook -i INVENTORY playbook.yml                          install, or install over another version
#   ansible-playbook -i INVENTORY playbook.yml -e product_state=absent  remove
# The hosts are those of the group "windows" unless -e target_hosts=... names others.
# Made by tools/make_dist.py from the distribution's setup.ini; the zip lies beside this folder.
- name: {scalar(f"{config.app_name} {config.version}")}
  hosts: "{{{{ target_hosts | default('windows') }}}}"
  gather_facts: false
  vars:
    product_state: present
    # The uninstall key's name, which win_package calls the product id.
    product_id: {scalar(config.folder_name)}
    product_version: {scalar(config.version)}
    # Where the uninstall entry may lie, in the order it is looked for.
    entry_keys:
{keys}
    distribution_zip: "{{{{ playbook_dir }}}}/../{zip_name}"
    remote_folder: {scalar(remote_folder)}
    install_arguments: {scalar(setup_facts.install_arguments())}
    success_codes: {success_codes}
    # Another setup is running: try again later.
    retry_code: {retry_code}
  tasks:
    - name: Read the installed version
      ansible.windows.win_reg_stat:
        path: "{{{{ item }}}}"
        name: DisplayVersion
      loop: "{{{{ entry_keys }}}}"
      register: entry_values

    - name: Note the installed version (empty when not installed)
      ansible.builtin.set_fact:
        installed_version: >-
          {{{{ entry_values.results | selectattr('exists') | map(attribute='value') | first | default('') }}}}

    - name: Install, or install over another version
      when: product_state == 'present' and installed_version != product_version
      block:
        - name: Copy the distribution
          ansible.windows.win_copy:
            src: "{{{{ distribution_zip }}}}"
            dest: "{{{{ remote_folder }}}}.zip"

        - name: Unpack the distribution
          community.windows.win_unzip:
            src: "{{{{ remote_folder }}}}.zip"
            dest: "{{{{ remote_folder }}}}"

        - name: Run the silent install
          ansible.windows.win_package:
            path: "{{{{ remote_folder }}}}\\\\{setup_facts.SETUP_FILE}"
            arguments: "{{{{ install_arguments }}}}"
            expected_return_code: "{{{{ success_codes }}}}"
          register: install_run
          until: install_run.rc | default(0) != retry_code
          retries: {RETRIES}
          delay: {RETRY_DELAY_SECONDS}

        - name: Read the version the install left
          ansible.windows.win_reg_stat:
            path: "{{{{ item }}}}"
            name: DisplayVersion
          loop: "{{{{ entry_keys }}}}"
          register: installed_values

        - name: Check the version the install left
          ansible.builtin.assert:
            that: product_version in (installed_values.results | selectattr('exists') | map(attribute='value') | list)
            fail_msg: "No uninstall entry of version {{{{ product_version }}}} after the install"
      always:
        - name: Remove the copied distribution
          ansible.windows.win_file:
            path: "{{{{ item }}}}"
            state: absent
          loop:
            - "{{{{ remote_folder }}}}"
            - "{{{{ remote_folder }}}}.zip"

    - name: Remove
      when: product_state == 'absent'
      ansible.windows.win_package:
        product_id: "{{{{ product_id }}}}"
        state: absent
        expected_return_code: "{{{{ success_codes }}}}"
      register: uninstall_run
      until: uninstall_run.rc | default(0) != retry_code
      retries: {RETRIES}
      delay: {RETRY_DELAY_SECONDS}
"""
