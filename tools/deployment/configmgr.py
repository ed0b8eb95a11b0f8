"""The Configuration Manager application of one distribution: a script
installer deployment type with the commands, install for the system
whether or not a user is logged on, a registry detection clause on the
entry's DisplayVersion in the view the build writes to, and the return
codes. New-Application.ps1 beside it makes the application from this
description with the ConfigurationManager module."""

import setup_facts

CODE_TYPES = {"success": "Success", "cancelled": "Failure", "failure": "Failure", "retry": "FastRetry"}
# Where the distribution folder goes on the site's content share; the
# administrator names their own.
PLACEHOLDER_CONTENT = "\\\\SERVER\\Sources\\{folder}\\{version}"


def application(config, view):
    return {
        "application": {
            "name": config.app_name,
            "publisher": config.company_name,
            "softwareVersion": config.version,
        },
        "deploymentType": {
            "name": f"{config.app_name} {config.version} ({view.arch})",
            "technology": "Script",
            "contentLocation": PLACEHOLDER_CONTENT.format(folder=config.folder_name, version=config.version),
            "installCommand": setup_facts.install_command(),
            "uninstallCommand": setup_facts.uninstall_command(view, config.folder_name),
            "installationBehaviorType": "InstallForSystem",
            "logonRequirementType": "WhetherOrNotUserLoggedOn",
            "userInteractionMode": "Hidden",
            "maximumRuntimeMins": 15,
            "estimatedRuntimeMins": 1,
            "detectionClause": {
                "kind": "RegistryKeyValue",
                "hive": "LocalMachine",
                "keyName": setup_facts.view_key(config.folder_name),
                "valueName": "DisplayVersion",
                # Not 64-bit: the 32-bit product's entry lies in the 32-bit
                # view of a 64-bit Windows.
                "is64Bit": not view.entry_in_32bit_view,
                "propertyType": "String",
                "expressionOperator": "IsEquals",
                "expectedValue": config.version,
            },
            "returnCodes": [
                {"returnCode": code.code, "codeType": CODE_TYPES[code.kind], "description": code.meaning}
                for code in setup_facts.EXIT_CODES],
        },
    }
