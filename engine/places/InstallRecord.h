#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/RunLog.h"

// The record an install writes beside the uninstaller
// ({install}\Uninstall\install-record.txt): every file, folder, link and
// registry value it made, so that the uninstall and a later upgrade remove
// exactly those. UTF-8 text, written whole; the first line names it, then
// one line per item, fields split by a TAB:
//   setup install record  1
//   install folder        C:\Program Files\ZTA470
//   version               1.00.00
//   folder                Images                      (below the install folder)
//   file                  Images\busy.gif             (below the install folder)
//   link                  C:\...\Desktop\Quorvel HW RAID Manager.lnk
//   group                 C:\ProgramData\...\Programs\Quorvel HW RAID Manager
//   value                 KEY  NAME                   (below HKEY_LOCAL_MACHINE)
//   key                   KEY
struct InstallRecord {
    std::wstring installDir;
    std::wstring version;
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    std::vector<std::wstring> links;
    std::vector<std::wstring> groups;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    std::vector<std::wstring> keys;
};

std::string InstallRecordText(const InstallRecord& record);

class CProductPlaces;

// Reads {install folder}\Uninstall\install-record.txt. It is believed only
// when it names the install folder itself (compared as Windows compares
// paths), and only for the lines that name the installation's own places
// (see CProductPlaces); other lines are left out, with a line in the log.
// False when there is no record to believe.
bool ReadOwnInstallRecord(const CProductPlaces& places, CRunLog& log, InstallRecord& record);
