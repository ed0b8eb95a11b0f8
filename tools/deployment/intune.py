"""The Intune Win32 app of one distribution, as the body of Microsoft
Graph's request that creates it (a win32LobApp): the commands, install as
System, a registry rule that detects the entry's DisplayVersion in the view
the build writes to, and the return codes. The content, setup.intunewin,
is made on Windows from the distribution folder (see the deploy folder's
README)."""

import setup_facts

RETURN_CODE_TYPES = {"success": "success", "cancelled": "failed", "failure": "failed", "retry": "retry"}
# What the Microsoft Win32 Content Prep Tool names the content for setup.exe.
CONTENT_FILE = "setup.intunewin"


def app(config, view):
    return {
        "@odata.type": "#microsoft.graph.win32LobApp",
        "displayName": config.app_name,
        "description": f"{config.app_name} {config.version}, installed by its setup.exe without any window.",
        "publisher": config.company_name,
        "fileName": CONTENT_FILE,
        "setupFilePath": setup_facts.SETUP_FILE,
        "installCommandLine": setup_facts.install_command(),
        "uninstallCommandLine": setup_facts.uninstall_command(view, config.folder_name),
        "applicableArchitectures": "x86,x64" if view.arch == "x86" else "x64",
        "minimumSupportedWindowsRelease": "1607",
        "installExperience": {
            "@odata.type": "#microsoft.graph.win32LobAppInstallExperience",
            "runAsAccount": "system",
            "deviceRestartBehavior": "basedOnReturnCode",
        },
        "rules": [{
            "@odata.type": "#microsoft.graph.win32LobAppRegistryRule",
            "ruleType": "detection",
            # The 32-bit product's entry lies in the 32-bit view of a 64-bit
            # Windows: without the switch Intune never finds it.
            "check32BitOn64System": view.entry_in_32bit_view,
            "keyPath": "HKEY_LOCAL_MACHINE\\" + setup_facts.view_key(config.folder_name),
            "valueName": "DisplayVersion",
            "operationType": "string",
            "operator": "equal",
            "comparisonValue": config.version,
        }],
        "returnCodes": [
            {"@odata.type": "#microsoft.graph.win32LobAppReturnCode", "returnCode": code.code,
             "type": RETURN_CODE_TYPES[code.kind]}
            for code in setup_facts.EXIT_CODES],
    }
