// Reading setup.ini with one open: the values the system's profile functions
// would give for the same file, in each encoding the file may have.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/IniFile.h"
#include "support/ini_folder.h"

namespace {

// The file read both ways: by CIniFile and by GetPrivateProfileStringW.
class BothReaders {
public:
    // Loads the file once; the system reader opens it again by path on each call.
    explicit BothReaders(const IniFolder& folder) : m_path(std::wstring(folder.Dir()) + L"setup.ini")
    {
        m_loaded = m_ini.Load(m_path.c_str());
    }
    bool Loaded() const { return m_loaded; }
    // Both readers get the same "<default>", so a key that one finds and the other misses shows as
    // a difference.
    std::wstring Ours(const wchar_t* section, const wchar_t* key) const { return m_ini.Text(section, key, L"<default>"); }
    std::wstring System(const wchar_t* section, const wchar_t* key) const
    {
        // Values longer than 1023 characters would be cut here; those in kText are short.
        wchar_t value[1024] = {};
        ::GetPrivateProfileStringW(section, key, L"<default>", value, 1024, m_path.c_str());
        return value;
    }
    // Both number readers fall back to 7.
    int OurNumber(const wchar_t* section, const wchar_t* key) const { return m_ini.Number(section, key, 7); }
    int SystemNumber(const wchar_t* section, const wchar_t* key) const
    {
        return static_cast<int>(::GetPrivateProfileIntW(section, key, 7, m_path.c_str()));
    }

private:
    std::wstring m_path;
    CIniFile m_ini;
    bool m_loaded = false;
};

// Each line probes one rule: a comment, a key before any section, blanks around key and value, the
// same key again in another case, quotes matched and unmatched, a line without '=', '=' inside a
// value, a number followed by letters, a section name with blanks, a second section of the same
// name and line ends without CR.
const char kText[] =
    "; a comment line\r\n"
    "Before=any section\r\n"
    "[Startup]\r\n"
    "  AppName  =  Spaced Name  \r\n"
    "appname=second of the name\r\n"
    "Quoted=\"in quotes\"\r\n"
    "Single='single'\r\n"
    "Unmatched=\"open\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Equals=a=b\r\n"
    "Number=  -12abc\r\n"
    "Word=yes\r\n"
    "[ startup ]\r\n"
    "Later=in a section with blanks\r\n"
    "[STARTUP]\r\n"
    "Third=in a second section of the name\r\n"
    "[Other]\n"
    "Unix=line ends\n";

TEST(IniFile, GivesWhatTheProfileFunctionsGive)
{
    IniFolder folder(kText);
    BothReaders readers(folder);
    ASSERT_TRUE(readers.Loaded());
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"Startup", L"AppName", L"Spaced Name"},
        {L"startup", L" APPNAME ", L"Spaced Name"},
        {L"Startup", L"Quoted", L"in quotes"},
        {L"Startup", L"Single", L"single"},
        {L"Startup", L"Unmatched", L"\"open"},
        {L"Startup", L"Empty", L""},
        {L"Startup", L"NoEquals", L"<default>"},
        {L"Startup", L"Equals", L"a=b"},
        {L"Startup", L"Missing", L"<default>"},
        {L"Startup", L"Before", L"<default>"},
        {L"Startup", L"Third", L"<default>"},
        {L"startup", L"Later", L"<default>"},
        {L" startup ", L"Later", L"<default>"},
        {L"Other", L"Unix", L"line ends"},
        {L"Missing", L"AppName", L"<default>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.section << "] " << c.key);
        EXPECT_EQ(c.expected, readers.Ours(c.section, c.key));
        // Besides the fixed answer, each value must equal what GetPrivateProfileStringW gives for
        // the same file.
        EXPECT_EQ(readers.System(c.section, c.key), readers.Ours(c.section, c.key));
    }
    // Covers a number with trailing letters, plain text, an empty value, a missing key and a
    // duplicated one.
    for (const wchar_t* key : {L"Number", L"Word", L"Empty", L"Missing", L"AppName"}) {
        SCOPED_TRACE(testing::Message() << key);
        EXPECT_EQ(readers.SystemNumber(L"Startup", key), readers.OurNumber(L"Startup", key));
    }
    EXPECT_EQ(-12, readers.OurNumber(L"Startup", L"Number"));
}

// The text as UTF-16 bytes after their byte-order mark.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    // The mark is FF FE for little-endian and FE FF for big-endian; each 16-bit unit is then split
    // into bytes in that order, so U+00E9 becomes E9 00 in little-endian and 00 E9 in big-endian.
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (wchar_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(IniFile, ReadsEachEncodingByItsMark)
{
    // The non-ASCII é shows whether each encoding was decoded; in UTF-8 it is the bytes C3 A9.
    const std::wstring text = L"[Startup]\r\nAppName=Caf\u00e9\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"UTF-8 with its mark", "\xef\xbb\xbf[Startup]\r\nAppName=Caf\xc3\xa9\r\n"},
        {"UTF-16 little-endian", Utf16(text, false)},
        {"UTF-16 big-endian", Utf16(text, true)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        IniFolder folder("");
        const std::wstring path = std::wstring(folder.Dir()) + L"setup.ini";
        FILE* out = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(nullptr, out);
        // Binary mode writes the bytes unchanged, with no line-end translation.
        std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
        std::fclose(out);
        CIniFile ini;
        ASSERT_TRUE(ini.Load(path.c_str()));
        EXPECT_EQ(L"Caf\u00e9", ini.Text(L"Startup", L"AppName", L""));
    }
}

TEST(IniFile, AMissingFileHoldsNoKey)
{
    IniFolder folder(nullptr);
    CIniFile ini;
    // A missing file makes Load fail, and both readers then return the caller's default.
    EXPECT_FALSE(ini.Load((std::wstring(folder.Dir()) + L"setup.ini").c_str()));
    EXPECT_EQ(L"default", ini.Text(L"Startup", L"AppName", L"default"));
    EXPECT_EQ(3, ini.Number(L"Startup", L"Version", 3));
}

}  // namespace
