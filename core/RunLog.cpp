#include "core/RunLog.h"

#include <utility>

bool CRunLog::Open(const wchar_t* path)
{
    win::File file(::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsNull())
        return false;
    m_file = std::move(file);
    return true;
}

void CRunLog::Line(const std::wstring& text)
{
    if (m_file.IsNull())
        return;
    const std::wstring line = text + L"\r\n";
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
