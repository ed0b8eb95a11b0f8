// Copies one payload folder's files by each way setup.exe could copy them,
// and prints the median time of each, so that the product keeps the fastest
// (make bench runs it at the sample's size and at a hundred times it).
//
//   copy_benchmark.exe SOURCE_FOLDER TARGET_ROOT [ROUNDS]
//
// Every round copies the whole folder once by each way in turn, each into a
// fresh folder under TARGET_ROOT that is removed again afterwards; each round
// starts with the next way, so that none is always the one that reads the
// source first.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win/OwnedHandle.h"

namespace {

const DWORD kChunk = 1 << 20;

struct Copy {
    std::wstring from;
    std::wstring to;
};

void ListFiles(const std::wstring& source, const std::wstring& relative, std::vector<std::wstring>& files,
               std::vector<std::wstring>& folders)
{
    WIN32_FIND_DATAW found = {};
    const win::FileSearch search(::FindFirstFileW((source + relative + L"\\*").c_str(), &found));
    if (search.IsNull())
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders.push_back(relative + L"\\" + name);
            ListFiles(source, relative + L"\\" + name, files, folders);
        } else {
            files.push_back(relative + L"\\" + name);
        }
    } while (::FindNextFileW(search.Get(), &found));
}

bool ByCopyFile(const Copy& copy)
{
    return ::CopyFileW(copy.from.c_str(), copy.to.c_str(), TRUE) != FALSE;
}

// Reads and writes through the cache, a large chunk at a time.
bool ByLargeChunks(const Copy& copy)
{
    static std::vector<char> buffer(kChunk);
    const win::File in(::CreateFileW(copy.from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const win::File out(::CreateFileW(copy.to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    bool copied = !in.IsNull() && !out.IsNull();
    DWORD read = 0;
    while (copied && ::ReadFile(in.Get(), buffer.data(), kChunk, &read, nullptr) && read > 0) {
        DWORD written = 0;
        copied = ::WriteFile(out.Get(), buffer.data(), read, &written, nullptr) && written == read;
    }
    return copied;
}

// Writes around the cache: whole aligned chunks, the file cut to its size
// at the end.
bool ByUnbufferedWrites(const Copy& copy)
{
    static char* buffer = static_cast<char*>(::VirtualAlloc(nullptr, kChunk, MEM_COMMIT, PAGE_READWRITE));
    const win::File in(::CreateFileW(copy.from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const win::File out(::CreateFileW(copy.to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH, nullptr));
    bool copied = !in.IsNull() && !out.IsNull() && buffer != nullptr;
    LONGLONG size = 0;
    DWORD read = 0;
    while (copied && ::ReadFile(in.Get(), buffer, kChunk, &read, nullptr) && read > 0) {
        const DWORD whole = (read + 4095) & ~4095u;
        std::fill(buffer + read, buffer + whole, '\0');
        DWORD written = 0;
        copied = ::WriteFile(out.Get(), buffer, whole, &written, nullptr) && written == whole;
        size += read;
    }
    if (copied) {
        FILE_END_OF_FILE_INFO end = {};
        end.EndOfFile.QuadPart = size;
        copied = ::SetFileInformationByHandle(out.Get(), FileEndOfFileInfo, &end, sizeof(end)) != FALSE;
    }
    return copied;
}

// Reads the next chunk while the last one is written: two buffers, the
// read overlapped with the write.
bool ByOverlappedReads(const Copy& copy)
{
    static std::vector<char> buffers[2] = {std::vector<char>(kChunk), std::vector<char>(kChunk)};
    const win::File in(::CreateFileW(copy.from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const win::File out(::CreateFileW(copy.to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    const win::KernelObject event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    bool copied = !in.IsNull() && !out.IsNull() && !event.IsNull();
    ULONGLONG offset = 0;
    int current = 0;
    OVERLAPPED pending = {};
    auto startRead = [&](int index) {
        pending = OVERLAPPED{};
        pending.Offset = static_cast<DWORD>(offset);
        pending.OffsetHigh = static_cast<DWORD>(offset >> 32);
        pending.hEvent = event.Get();
        return ::ReadFile(in.Get(), buffers[index].data(), kChunk, nullptr, &pending) ||
               ::GetLastError() == ERROR_IO_PENDING || ::GetLastError() == ERROR_HANDLE_EOF;
    };
    copied = copied && startRead(current);
    while (copied) {
        DWORD read = 0;
        if (!::GetOverlappedResult(in.Get(), &pending, &read, TRUE) || read == 0)
            break;  // the end of the file
        offset += read;
        const int full = current;
        current = 1 - current;
        copied = startRead(current);
        DWORD written = 0;
        copied = copied && ::WriteFile(out.Get(), buffers[full].data(), read, &written, nullptr) && written == read;
    }
    if (!in.IsNull())
        ::CancelIo(in.Get());
    return copied;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void RemoveCopy(const std::wstring& target, const std::vector<std::wstring>& files,
                const std::vector<std::wstring>& folders)
{
    for (const std::wstring& file : files)
        ::DeleteFileW((target + file).c_str());
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        ::RemoveDirectoryW((target + *folder).c_str());
    ::RemoveDirectoryW(target.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: copy_benchmark SOURCE_FOLDER TARGET_ROOT [ROUNDS]\n");
        return 2;
    }
    const std::wstring source = argv[1];
    const std::wstring root = argv[2];
    const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 5;
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    ListFiles(source, L"", files, folders);

    struct Way {
        const wchar_t* name;
        bool (*copy)(const Copy&);
        std::vector<double> times;
    };
    Way ways[] = {{L"CopyFileW (the product's)", ByCopyFile, {}},
                  {L"1 MB chunks through the cache", ByLargeChunks, {}},
                  {L"1 MB unbuffered, written through", ByUnbufferedWrites, {}},
                  {L"1 MB, next read overlapping the write", ByOverlappedReads, {}}};
    for (int round = 0; round < rounds; ++round) {
        const size_t count = sizeof(ways) / sizeof(ways[0]);
        for (size_t turn = 0; turn < count; ++turn) {
            const size_t index = (static_cast<size_t>(round) + turn) % count;
            Way& way = ways[index];
            const std::wstring target = root + L"\\copy-" + std::to_wstring(index);
            RemoveCopy(target, files, folders);
            ::CreateDirectoryW(target.c_str(), nullptr);
            for (const std::wstring& folder : folders)
                ::CreateDirectoryW((target + folder).c_str(), nullptr);
            LARGE_INTEGER start, end;
            ::QueryPerformanceCounter(&start);
            bool copied = true;
            for (const std::wstring& file : files)
                copied = way.copy({source + file, target + file}) && copied;
            ::QueryPerformanceCounter(&end);
            RemoveCopy(target, files, folders);
            if (!copied) {
                std::fwprintf(stderr, L"%ls: a copy failed (error %lu)\n", way.name, ::GetLastError());
                return 1;
            }
            way.times.push_back(Seconds(start, end));
        }
    }
    for (Way& way : ways) {
        std::sort(way.times.begin(), way.times.end());
        std::wprintf(L"%ls\t%.4f\n", way.name, way.times[way.times.size() / 2]);
    }
    return 0;
}
