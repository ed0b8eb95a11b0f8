#include "engine/transaction/TransactionJournal.h"

#include <cwchar>

#include "core/NumberText.h"
#include "core/TextPart.h"
#include "core/Utf8Text.h"

namespace {

using Step = TransactionStep;

const wchar_t kHeader[] = L"setup journal";
const wchar_t kVersion[] = L"2";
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

std::wstring Escaped(const std::wstring& text)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'%' || c < L' ') {
            escaped += L'%';
            escaped += digits[(c >> 4) & 0x0f];
            escaped += digits[c & 0x0f];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// False when a field holds a form the writer never makes: a "%" not followed
// by the two hex digits of "%" or of a character below a blank, or such a
// character unescaped.
bool Unescaped(const std::wstring& field, std::wstring& text)
{
    text.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] < L' ')
            return false;
        if (field[i] != L'%') {
            text += field[i];
            continue;
        }
        if (i + 2 >= field.size())
            return false;
        const int high = HexDigit(field[i + 1]);
        const int low = HexDigit(field[i + 2]);
        const wchar_t c = static_cast<wchar_t>(high * 16 + low);
        if (high < 0 || low < 0 || (c != L'%' && c >= L' '))
            return false;
        text += c;
        i += 2;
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

// A decimal number of at most 9 digits: a registry type.
bool ParseType(const std::wstring& text, DWORD& type)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    type = static_cast<DWORD>(std::wcstoul(text.c_str(), nullptr, 10));
    return true;
}

// False when the line is of no kind the journal holds, or not in its form.
bool ParseStep(const std::vector<std::wstring>& fields, Step& step)
{
    const std::wstring& kind = fields[0];
    if (fields.size() < 2 || !Unescaped(fields[1], step.path) || step.path.empty())
        return false;
    if (kind == L"folder") {
        step.kind = Step::Kind::Folder;
        return fields.size() == 2;
    }
    if (kind == L"file") {
        step.kind = Step::Kind::File;
        step.bHadPrevious = fields.size() == 3 && fields[2] == L"1";
        return fields.size() == 3 && (fields[2] == L"0" || fields[2] == L"1");
    }
    if (kind == L"value") {
        step.kind = Step::Kind::Value;
        if (fields.size() == 4 && fields[3] == L"absent")
            return Unescaped(fields[2], step.name);
        step.bHadPrevious = true;
        return fields.size() == 5 && Unescaped(fields[2], step.name) && ParseType(fields[3], step.type) &&
               FromHex(fields[4], step.data);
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
    return ToUtf8(JoinedText({kHeader, "\t", kVersion, "\t", Escaped(course), "\r\n"}));
}

std::wstring JournalLineText(const Step& step)
{
    std::wstring line = JoinedText({KindName(step.kind), "\t", Escaped(step.path)});
    if (step.kind == Step::Kind::File)
        line += step.bHadPrevious ? L"\t1" : L"\t0";
    if (step.kind == Step::Kind::Value) {
        line += L"\t" + Escaped(step.name);
        line += step.bHadPrevious ? JoinedText({"\t", DecimalText(step.type), "\t", Hex(step.data)}) : L"\tabsent";
    }
    return line;
}

std::string JournalLine(const Step& step)
{
    return ToUtf8(JournalLineText(step) + L"\r\n");
}

std::string JournalCommitLine()
{
    return "commit\r\n";
}

JournalReading ParseJournal(const std::wstring& text, JournalContents& contents)
{
    contents = JournalContents();
    // A run ended while it made the journal, before its first line was
    // whole, had journalled no step, so it had changed nothing yet.
    if (text.find(L'\n') == std::wstring::npos)
        return JournalReading::Read;
    size_t position = 0;
    const std::vector<std::wstring> header = Fields(NextLine(text, position));
    if (header.size() != 3 || header[0] != kHeader || header[1] != kVersion) {
        contents.refusal = L"line 1: not a journal of this setup's format";
        return JournalReading::NotUnderstood;
    }
    // Only whole lines count: one without its line end was cut short.
    for (unsigned number = 2; text.find(L'\n', position) != std::wstring::npos; ++number) {
        const std::wstring line = NextLine(text, position);
        Step step{Step::Kind::Folder, std::wstring()};
        if (line == L"commit" && !contents.bCommitted) {
            contents.bCommitted = true;
        } else if (!contents.bCommitted && ParseStep(Fields(line), step)) {
            contents.steps.push_back(step);
        } else {
            // Nothing follows the commit line; any other line is of a kind
            // the setup never writes.
            contents.refusal = JoinedText({"line ", DecimalText(number), ": ", Escaped(line)});
            return JournalReading::NotUnderstood;
        }
    }
    return JournalReading::Read;
}

JournalReading ReadJournal(const wchar_t* path, JournalContents& contents)
{
    std::string bytes;
    if (!ReadFileBytes(path, kLargestJournal, bytes))
        return JournalReading::Unreadable;
    return ParseJournal(FromUtf8(bytes), contents);
}
