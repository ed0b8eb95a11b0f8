#include "engine/TransactionJournal.h"

#include <cwchar>

#include "core/NumberText.h"
#include "core/Utf8Text.h"

namespace {

using Step = CMachineTransaction::Step;

const wchar_t kHeader[] = L"setup journal";
// A journal holds a few hundred lines; a file far beyond that is none.
constexpr size_t kLargestJournal = 16 * 1024 * 1024;

const wchar_t* KindName(Step::Kind kind)
{
    switch (kind) {
    case Step::Kind::Folder:
        return L"folder";
    case Step::Kind::File:
        return L"file";
    case Step::Kind::Value:
        return L"value";
    case Step::Kind::KeyMade:
        return L"key-made";
    case Step::Kind::KeyRemoved:
        return L"key-removed";
    case Step::Kind::ServiceDown:
        return L"service-down";
    case Step::Kind::ServiceUp:
        return L"service-up";
    }
    return L"";
}

std::wstring Hex(const std::vector<BYTE>& data)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (BYTE byte : data) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

bool FromHex(const std::wstring& text, std::vector<BYTE>& data)
{
    if (text.size() % 2 != 0)
        return false;
    data.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return true;
}

std::vector<std::wstring> Fields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParseStep(const std::vector<std::wstring>& fields, Step& step)
{
    const std::wstring& kind = fields[0];
    if (fields.size() < 2)
        return false;
    step.path = fields[1];
    if (kind == L"folder") {
        step.kind = Step::Kind::Folder;
        return true;
    }
    if (kind == L"file") {
        step.kind = Step::Kind::File;
        step.bHadPrevious = fields.size() > 2 && fields[2] == L"1";
        return fields.size() == 3;
    }
    if (kind == L"value") {
        step.kind = Step::Kind::Value;
        if (fields.size() == 4 && fields[3] == L"absent") {
            step.name = fields[2];
            return true;
        }
        if (fields.size() != 5)
            return false;
        step.name = fields[2];
        step.bHadPrevious = true;
        step.type = static_cast<DWORD>(std::wcstoul(fields[3].c_str(), nullptr, 10));
        return FromHex(fields[4], step.data);
    }
    const struct {
        const wchar_t* name;
        Step::Kind kind;
    } simple[] = {{L"key-made", Step::Kind::KeyMade},
                  {L"key-removed", Step::Kind::KeyRemoved},
                  {L"service-down", Step::Kind::ServiceDown},
                  {L"service-up", Step::Kind::ServiceUp}};
    for (const auto& candidate : simple) {
        if (kind == candidate.name) {
            step.kind = candidate.kind;
            return fields.size() == 2;
        }
    }
    return false;
}

}  // namespace

std::string JournalHeader(const wchar_t* course)
{
    return ToUtf8(std::wstring(kHeader) + L"\t" + course + L"\r\n");
}

std::string JournalLine(const Step& step)
{
    std::wstring line = std::wstring(KindName(step.kind)) + L"\t" + step.path;
    if (step.kind == Step::Kind::File)
        line += step.bHadPrevious ? L"\t1" : L"\t0";
    if (step.kind == Step::Kind::Value) {
        line += L"\t" + step.name;
        line += step.bHadPrevious ? L"\t" + DecimalText(step.type) + L"\t" + Hex(step.data) : L"\tabsent";
    }
    return ToUtf8(line + L"\r\n");
}

std::string JournalCommitLine()
{
    return "commit\r\n";
}

bool ReadJournal(const wchar_t* path, JournalContents& contents)
{
    std::string bytes;
    if (!ReadFileBytes(path, kLargestJournal, bytes))
        return false;
    const std::wstring text = FromUtf8(bytes);
    // A run ended while it made the journal, before its first line was
    // whole, had journalled no step, so it had changed nothing yet.
    if (text.find(L'\n') == std::wstring::npos)
        return true;
    size_t position = 0;
    if (Fields(NextLine(text, position))[0] != kHeader)
        return false;
    // Only whole lines count: one without its line end was cut short.
    while (text.find(L'\n', position) != std::wstring::npos) {
        const std::wstring line = NextLine(text, position);
        if (line == L"commit") {
            contents.bCommitted = true;
            continue;
        }
        Step step{Step::Kind::Folder, std::wstring()};
        if (!line.empty() && ParseStep(Fields(line), step))
            contents.steps.push_back(step);
    }
    return true;
}
