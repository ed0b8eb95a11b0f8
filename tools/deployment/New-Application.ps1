<#
.SYNOPSIS
Makes the Configuration Manager application that application.json beside
this script describes: the application, its script installer deployment type
with the registry detection clause, and its return codes.

.DESCRIPTION
Run it in a PowerShell session of the Configuration Manager console, on the
site's drive (for example PS XYZ:\>), after unpacking the distribution into
the content location.

.PARAMETER ContentLocation
The folder on the content share that holds the distribution (setup.exe at
its root); application.json's contentLocation when left out.
#>
param(
    [string]$ContentLocation
)

$ErrorActionPreference = 'Stop'
$description = Get-Content -LiteralPath (Join-Path $PSScriptRoot 'application.json') -Raw -Encoding UTF8 |
    ConvertFrom-Json
$app = $description.application
$type = $description.deploymentType
if ($ContentLocation) {
    $type.contentLocation = $ContentLocation
}

$clause = $type.detectionClause
$detection = New-CMDetectionClauseRegistryKeyValue -Hive $clause.hive -KeyName $clause.keyName `
    -ValueName $clause.valueName -PropertyType $clause.propertyType `
    -ExpressionOperator $clause.expressionOperator -ExpectedValue $clause.expectedValue -Value `
    -Is64Bit:([bool]$clause.is64Bit)

New-CMApplication -Name $app.name -Publisher $app.publisher -SoftwareVersion $app.softwareVersion | Out-Null
Add-CMScriptDeploymentType -ApplicationName $app.name -DeploymentTypeName $type.name `
    -ContentLocation $type.contentLocation -InstallCommand $type.installCommand `
    -UninstallCommand $type.uninstallCommand -AddDetectionClause $detection `
    -InstallationBehaviorType $type.installationBehaviorType -LogonRequirementType $type.logonRequirementType `
    -UserInteractionMode $type.userInteractionMode -MaximumRuntimeMins $type.maximumRuntimeMins `
    -EstimatedRuntimeMins $type.estimatedRuntimeMins | Out-Null

# A new deployment type already knows some codes (0, 1618 among them):
# those are set, the others added.
$deploymentType = Get-CMDeploymentType -ApplicationName $app.name -DeploymentTypeName $type.name
foreach ($code in $type.returnCodes) {
    try {
        Add-CMDeploymentTypeReturnCode -InputObject $deploymentType -ReturnCode $code.returnCode `
            -CodeType $code.codeType -Name "setup.exe $($code.returnCode)" -Description $code.description | Out-Null
    }
    catch {
        Set-CMDeploymentTypeReturnCode -InputObject $deploymentType -ReturnCode $code.returnCode `
            -CodeType $code.codeType -Description $code.description | Out-Null
    }
}
Write-Output "Made the application '$($app.name)' with the deployment type '$($type.name)'."
