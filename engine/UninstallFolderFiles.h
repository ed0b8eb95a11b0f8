#pragma once
#include <vector>

// The files the install places in {install}\Uninstall: the uninstaller
// (setup.exe), its setup.ini and the installed language libraries. This is
// the one list of them: the uninstaller removes these at its end, and nothing
// else in that folder.
constexpr wchar_t kUninstallerFileName[] = L"setup.exe";

// The names of the files beside the uninstaller.
std::vector<const wchar_t*> UninstallerCompanionFiles();
