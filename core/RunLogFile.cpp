#include "core/RunLogFile.h"

#include <cwchar>
#include <string>

#include "core/NumberText.h"
#include "core/PathText.h"

namespace {

// Runs started within one second try this many names before going without a log.
constexpr int kMaximumAttempts = 100;

// Keeps a product name from leading the log into another folder or failing
// to name a file; a long name is shortened, an empty one replaced.
std::wstring FileNamePart(const wchar_t* productName)
{
    constexpr size_t kMaximumLength = 64;
    std::wstring part;
    for (const wchar_t* c = productName; *c != L'\0' && part.size() < kMaximumLength; ++c)
        part += (*c < L' ' || std::wcschr(L"\\/:*?\"<>|", *c) != nullptr) ? L'_' : *c;
    while (!part.empty() && (part.back() == L'.' || part.back() == L' '))
        part.pop_back();
    return part.empty() ? std::wstring(L"Setup") : part;
}

}  // namespace

bool ComposeDefaultLogPath(const wchar_t* tempDir, const wchar_t* productName, const SYSTEMTIME& time,
                           int attempt, wchar_t (&path)[MAX_PATH])
{
    const std::wstring stamp = DateTimeText(time, L'-');
    const std::wstring number = attempt > 1 ? L"-" + DecimalText(attempt) : std::wstring();
    const std::wstring name = FileNamePart(productName);
    const size_t length = std::wcslen(tempDir);
    const wchar_t* separator = (length > 0 && tempDir[length - 1] != L'\\') ? L"\\" : L"";
    return ComposeText(path, {tempDir, separator, name.c_str(), L" setup ", stamp.c_str(), number.c_str(), L".log"});
}

bool OpenRunLog(CRunLog& log, const wchar_t* givenPath, const wchar_t* productName)
{
    if (givenPath != nullptr && givenPath[0] != L'\0')
        return log.OpenAppending(givenPath);

    wchar_t tempDir[MAX_PATH] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, tempDir);
    if (length == 0 || length >= MAX_PATH)
        return false;
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    for (int attempt = 1; attempt <= kMaximumAttempts; ++attempt) {
        wchar_t path[MAX_PATH] = {};
        if (!ComposeDefaultLogPath(tempDir, productName, now, attempt, path))
            return false;
        if (log.OpenNew(path))
            return true;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;  // a temporary folder that cannot be written to
    }
    return false;
}
