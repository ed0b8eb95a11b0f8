/*
 * Writes and reads the install record's text. InstallRecordText puts the header first, then one
 * line per item, grouped by kind in a fixed order, each line ending in CRLF, and converts the
 * whole to UTF-8. ReadOwnInstallRecord reads that file back from the Uninstall folder and keeps
 * each listed item only when CProductPlaces finds no refusal for it. It gives up on the whole
 * record when the record names another install folder. On every false return the record is left
 * empty.
 */
#include "engine/places/InstallRecord.h"

#include <windows.h>

#include "core/NumberText.h"
#include "core/PathIdentity.h"
#include "core/PathText.h"
#include "core/TextPart.h"
#include "core/Utf8Text.h"
#include "engine/places/InstallationContents.h"
#include "engine/places/PlainPath.h"
#include "engine/places/ProductPlaces.h"

namespace {

// The reader compares the entire first line with this text, so a record with any other header is
// not read.
const wchar_t kHeader[] = L"setup install record\t1";
constexpr size_t kLargestRecord = 4 * 1024 * 1024;

}  // namespace

std::string InstallRecordText(const InstallRecord& record)
{
    std::wstring text = JoinedText({kHeader, "\r\n"});
    text += JoinedText({"install folder\t", record.installDir, "\r\n"});
    text += JoinedText({"version\t", record.version, "\r\n"});
    for (const auto& folder : record.folders)
        text += JoinedText({"folder\t", folder, "\r\n"});
    for (const auto& file : record.files)
        text += JoinedText({"file\t", file, "\r\n"});
    for (const auto& link : record.links)
        text += JoinedText({"link\t", link, "\r\n"});
    for (const auto& group : record.groups)
        text += JoinedText({"group\t", group, "\r\n"});
    for (const auto& value : record.values)
        text += JoinedText({"value\t", value.first, "\t", value.second, "\r\n"});
    for (const auto& key : record.keys)
        text += JoinedText({"key\t", key, "\r\n"});
    return ToUtf8(text);
}

bool ReadOwnInstallRecord(const CProductPlaces& places, CRunLog& log, InstallRecord& record)
{
    // Cleared first; the false returns before the loop leave it empty, and the one after the loop
    // clears it again.
    record = InstallRecord();
    const wchar_t* installDir = places.InstallDir().c_str();
    wchar_t path[MAX_PATH];
    // A path that does not fit returns false with no log line.
    if (!ComposeText(path, {installDir, L"\\Uninstall\\", kInstallRecordFileName}))
        return false;
    std::string bytes;
    if (!ReadFileBytes(path, kLargestRecord, bytes)) {
        log.Line({"Install record ", path, ": none, the installation's own lists are used"});
        return false;
    }
    const std::wstring text = FromUtf8(bytes);
    size_t position = 0;
    if (NextLine(text, position) != kHeader) {
        log.Line({"Install record ", path, ": not a record, the installation's own lists are used"});
        return false;
    }
    while (position < text.size()) {
        const std::wstring line = NextLine(text, position);
        const size_t tab = line.find(L'\t');
        // Lines with no TAB, such as blank ones, are skipped without a log line.
        if (tab == std::wstring::npos)
            continue;
        const std::wstring kind = line.substr(0, tab);
        const std::wstring value = line.substr(tab + 1);
        std::wstring refusal;
        if (kind == L"install folder") {
            // Neither field is checked here; a second "install folder" line replaces the first,
            // and the last one is compared below.
            record.installDir = value;
        } else if (kind == L"version") {
            record.version = value;
        } else if (kind == L"folder" || kind == L"file") {
            refusal = places.RelativeRefusal(value);
            if (refusal.empty())
                (kind == L"file" ? record.files : record.folders).push_back(value);
        } else if (kind == L"link") {
            refusal = places.LinkRefusal(value);
            if (refusal.empty())
                record.links.push_back(value);
        } else if (kind == L"group") {
            refusal = places.GroupRefusal(value);
            if (refusal.empty())
                record.groups.push_back(value);
        } else if (kind == L"value") {
            const size_t second = value.find(L'\t');
            refusal = second == std::wstring::npos ? L"it names no value" : places.ValueKeyRefusal(value.substr(0, second));
            if (refusal.empty())
                record.values.emplace_back(value.substr(0, second), value.substr(second + 1));
        } else if (kind == L"key") {
            refusal = places.KeyRefusal(value);
            if (refusal.empty())
                record.keys.push_back(value);
        }
        // A kind not listed above leaves refusal empty and is dropped without a log line.
        if (!refusal.empty())
            log.Line({"Install record: ", kind, " ", value, " left out, ", refusal});
    }
    // A record copied from another installation names another folder: its
    // names would lead the removal there.
    if (!IsSamePath(record.installDir.c_str(), installDir)) {
        log.Line({"Install record ", path, ": names another install folder (", record.installDir,
                  "), the installation's own lists are used"});
        record = InstallRecord();
        return false;
    }
    log.Line({"Install record ", path, ": ", DecimalText(record.files.size()), " files"});
    return true;
}
