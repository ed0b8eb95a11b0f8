#include "core/RunLog.h"

#include <utility>

#include "core/NumberText.h"

bool CRunLog::OpenAppending(const wchar_t* path)
{
    return Open(path, OPEN_ALWAYS);
}

bool CRunLog::OpenNew(const wchar_t* path)
{
    return Open(path, CREATE_NEW);
}

bool CRunLog::Open(const wchar_t* path, DWORD disposition)
{
    // Others may read the log while the run goes on, and another run given
    // the same path may append to it.
    win::File file(::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsNull())
        return false;
    m_file = std::move(file);
    m_path = path;
    return true;
}

void CRunLog::Line(const std::wstring& text)
{
    if (m_file.IsNull())
        return;
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    const std::wstring line = TimeStamp(now) + L"  " + text + L"\r\n";
    const int length = static_cast<int>(line.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::string encoded(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line.data(), length, &encoded[0], bytes, nullptr, nullptr);
    // A line that cannot be written is lost: the log must never stop the run.
    DWORD written = 0;
    ::WriteFile(m_file.Get(), encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr);
}

void CRunLog::Result(const std::wstring& step, DWORD error)
{
    if (error == ERROR_SUCCESS)
        Line(step + L": done");
    else
        Line(step + L": failed, " + ErrorText(error));
}

std::wstring CRunLog::ErrorText(DWORD error)
{
    std::wstring text = L"error " + DecimalText(error);
    wchar_t message[512] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          error, 0, message, 512, nullptr);
    // The system's messages end in a line break, which would split the log's line.
    std::wstring meaning(message, length);
    while (!meaning.empty() && (meaning.back() == L'\n' || meaning.back() == L'\r' || meaning.back() == L' '))
        meaning.pop_back();
    if (!meaning.empty())
        text += L": " + meaning;
    return text;
}

std::wstring CRunLog::TimeStamp(const SYSTEMTIME& time)
{
    std::wstring stamp = DateTimeText(time, L':');
    stamp += L'.';
    AppendZeroPadded(stamp, time.wMilliseconds, 3);
    return stamp;
}
