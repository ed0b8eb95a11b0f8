// Test probe: reads back many things of the machine in one start, where a
// test would otherwise start reg.exe or a link reader once for each. Its arguments
// are requests, each a word and a name:
//   tree KEY     the key and every key below it, with their values
//   values KEY   the key's own values
//   link PATH    a shell link's target and arguments
// KEY is written as reg.exe takes it (HKLM\SOFTWARE\...) and read from the
// 64-bit registry, as "reg query KEY /reg:64" reads it. It prints in UTF-8,
// for each request its own line ("tree=KEY", "values=KEY", "link=PATH"), then
//   missing                          the key or the link is not there
//   key=SUBPATH                      a key below KEY ("" for KEY itself)
//   value=NAME<tab>REG_TYPE<tab>DATA  a value of the last key, its data as
//                                    reg.exe shows it (numbers as 0x..., bytes
//                                    in hex, the strings of a multi-string
//                                    joined by \0)
//   target=..., arguments=...        a link's fields, or "unreadable"
// and "end" once every request was answered, so that a start Wine lost is
// told apart from an empty answer.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr,
                              nullptr);
    return utf8;
}

void PrintField(const char* name, const std::wstring& value)
{
    std::printf("%s=%s\n", name, Utf8(value).c_str());
}

const wchar_t* TypeName(DWORD type)
{
    switch (type) {
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return L"REG_DWORD_BIG_ENDIAN";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_QWORD: return L"REG_QWORD";
    case REG_NONE: return L"REG_NONE";
    default: return L"REG_UNKNOWN";
    }
}

std::wstring Hex(unsigned long long number)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    do {
        text.insert(text.begin(), digits[number & 0xf]);
        number >>= 4;
    } while (number != 0);
    return L"0x" + text;
}

std::wstring DataText(DWORD type, const std::vector<BYTE>& data)
{
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(data.data());
    const size_t count = data.size() / sizeof(wchar_t);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        std::wstring text(chars, count);
        const size_t end = text.find(L'\0');
        return end == std::wstring::npos ? text : text.substr(0, end);
    }
    case REG_MULTI_SZ: {
        std::wstring text(chars, count);
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        std::wstring joined;
        for (wchar_t c : text)
            joined += c == L'\0' ? std::wstring(L"\\0") : std::wstring(1, c);
        return joined;
    }
    case REG_DWORD:
        if (data.size() == 4)
            return Hex(*reinterpret_cast<const DWORD*>(data.data()));
        break;
    case REG_QWORD:
        if (data.size() == 8)
            return Hex(*reinterpret_cast<const unsigned long long*>(data.data()));
        break;
    default:
        break;
    }
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring hex;
    for (BYTE byte : data) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

bool OpenKey(const std::wstring& path, HKEY* key)
{
    static const struct { const wchar_t* name; HKEY root; } roots[] = {
        {L"HKLM", HKEY_LOCAL_MACHINE}, {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKCU", HKEY_CURRENT_USER}, {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKU", HKEY_USERS}, {L"HKEY_USERS", HKEY_USERS},
        {L"HKCR", HKEY_CLASSES_ROOT}, {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    };
    const size_t slash = path.find(L'\\');
    const std::wstring rootName = path.substr(0, slash);
    const std::wstring below = slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
    for (const auto& root : roots) {
        if (::lstrcmpiW(root.name, rootName.c_str()) == 0)
            return ::RegOpenKeyExW(root.root, below.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, key) == ERROR_SUCCESS;
    }
    return false;
}

void PrintValues(HKEY key)
{
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = 16384;
        DWORD type = 0;
        DWORD size = 0;
        LONG status = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return;
        std::vector<BYTE> data(size);
        nameLength = 16384;
        status = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.empty() ? nullptr : data.data(),
                                 &size);
        if (status != ERROR_SUCCESS)
            return;
        data.resize(size);
        const std::wstring shown = nameLength == 0 ? std::wstring(L"(Default)") : std::wstring(name, nameLength);
        PrintField("value", shown + L"\t" + TypeName(type) + L"\t" + DataText(type, data));
    }
}

void PrintTree(HKEY key, const std::wstring& below)
{
    PrintField("key", below);
    PrintValues(key);
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (::RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return;
        HKEY subkey = nullptr;
        if (::RegOpenKeyExW(key, name, 0, KEY_READ | KEY_WOW64_64KEY, &subkey) != ERROR_SUCCESS)
            continue;
        const std::wstring path = below.empty() ? std::wstring(name, nameLength)
                                                : below + L"\\" + std::wstring(name, nameLength);
        PrintTree(subkey, path);
        ::RegCloseKey(subkey);
    }
}

void PrintKey(const std::wstring& path, bool recursive)
{
    HKEY key = nullptr;
    if (!OpenKey(path, &key)) {
        std::printf("missing\n");
        return;
    }
    if (recursive) {
        PrintTree(key, std::wstring());
    } else {
        PrintField("key", std::wstring());
        PrintValues(key);
    }
    ::RegCloseKey(key);
}

void PrintLink(const wchar_t* linkPath)
{
    if (::GetFileAttributesW(linkPath) == INVALID_FILE_ATTRIBUTES) {
        std::printf("missing\n");
        return;
    }
    IShellLinkW* link = nullptr;
    bool read = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t target[MAX_PATH] = {};
            wchar_t arguments[1024] = {};
            if (SUCCEEDED(file->Load(linkPath, STGM_READ)) &&
                SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                SUCCEEDED(link->GetArguments(arguments, 1024))) {
                PrintField("target", target);
                PrintField("arguments", arguments);
                read = true;
            }
            file->Release();
        }
        link->Release();
    }
    if (!read)
        std::printf("unreadable\n");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3 || argc % 2 == 0) {
        std::printf("usage: readback {tree KEY | values KEY | link PATH}...\n");
        return 2;
    }
    // COM (which starts Wine's services) only where a link is to be read.
    bool links = false;
    for (int index = 1; index + 1 < argc; index += 2)
        links = links || std::wstring(argv[index]) == L"link";
    const bool com = links && SUCCEEDED(::CoInitialize(nullptr));
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::wstring request = argv[index];
        if (request == L"tree" || request == L"values") {
            PrintField(request == L"tree" ? "tree" : "values", argv[index + 1]);
            PrintKey(argv[index + 1], request == L"tree");
        } else if (request == L"link") {
            PrintField("link", argv[index + 1]);
            if (com)
                PrintLink(argv[index + 1]);
            else
                std::printf("unreadable\n");
        } else {
            std::printf("unknown request\n");
            return 2;
        }
    }
    std::printf("end\n");
    std::fflush(stdout);
    if (com)
        ::CoUninitialize();
    return 0;
}
