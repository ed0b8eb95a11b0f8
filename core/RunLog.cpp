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

void CRunLog::Line(std::initializer_list<CTextPart> parts)
{
    Write(parts, "");
}

void CRunLog::Result(std::initializer_list<CTextPart> step, DWORD error)
{
    if (error == ERROR_SUCCESS)
        Write(step, ": done");
    else if (!m_file.IsNull())  // the system's message is not asked for a line that goes nowhere
        Write(step, L": failed, " + ErrorText(error));
}

void CRunLog::Write(std::initializer_list<CTextPart> parts, const CTextPart& ending)
{
    if (m_file.IsNull())
        return;
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    std::string text;
    CTextPart(TimeStamp(now)).AppendUtf8To(text);
    text += "  ";
    for (const CTextPart& part : parts)
        part.AppendUtf8To(text);
    ending.AppendUtf8To(text);
    text += "\r\n";
    // A line that cannot be written is lost: the log must never stop the run.
    DWORD written = 0;
    ::WriteFile(m_file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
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
