// Stand-in for the service setup program NorSrvSetup.exe: records each
// argument it is given ("-i", "-k", "-u") and ends.
//
// A copy with a mark appended to its file ("STANDIN-VERSION:" and a word,
// after the program's own bytes) adds that word to its record ("NorSrvSetup
// -i v2"), so a test tells which version's program ran. With the environment
// variable STANDIN_SLOW_STOP=N, "-k" stops as a slow service does: it holds
// mingwm10.dll beside it (as a loaded library is held: readable, not
// replaceable) for N seconds before it ends. With STANDIN_SLOW_UNINSTALL=N,
// "-u" takes N seconds, and records its end ("NorSrvSetup -u ended").
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "standin_log.h"

namespace {

const char kVersionMark[] = "STANDIN-VERSION:";

// The word after the mark at the end of this program's file; empty without one.
std::wstring VersionMark(const wchar_t* program)
{
    HANDLE file = ::CreateFileW(program, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    char tail[64] = {};
    LARGE_INTEGER size = {};
    DWORD read = 0;
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 63) {
        LARGE_INTEGER position = {};
        position.QuadPart = size.QuadPart - 63;
        ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
        ::ReadFile(file, tail, 63, &read, nullptr);
    }
    ::CloseHandle(file);
    const char* mark = nullptr;
    for (size_t i = 0; i + sizeof(kVersionMark) - 1 <= read; ++i) {
        if (std::memcmp(tail + i, kVersionMark, sizeof(kVersionMark) - 1) == 0)
            mark = tail + i + sizeof(kVersionMark) - 1;
    }
    std::wstring word;
    for (; mark != nullptr && mark < tail + read && *mark > ' '; ++mark)
        word += static_cast<wchar_t>(*mark);
    return word;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = L"NorSrvSetup ";
    line += commandLine;
    const std::wstring version = VersionMark(program);
    if (!version.empty())
        line += L" " + version;
    AppendStandinLog(line.c_str());

    wchar_t seconds[16] = {};
    if (std::wcscmp(commandLine, L"-k") == 0 && ::GetEnvironmentVariableW(L"STANDIN_SLOW_STOP", seconds, 16) > 0) {
        std::wstring library(program);
        library = library.substr(0, library.find_last_of(L'\\') + 1) + L"mingwm10.dll";
        HANDLE held = ::CreateFileW(library.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ::Sleep(static_cast<DWORD>(std::wcstoul(seconds, nullptr, 10)) * 1000);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        AppendStandinLog(L"NorSrvSetup -k ended");
    }
    if (std::wcscmp(commandLine, L"-u") == 0 &&
        ::GetEnvironmentVariableW(L"STANDIN_SLOW_UNINSTALL", seconds, 16) > 0) {
        ::Sleep(static_cast<DWORD>(std::wcstoul(seconds, nullptr, 10)) * 1000);
        AppendStandinLog(L"NorSrvSetup -u ended");
    }
    return 0;
}
