#pragma once
#include <windows.h>

namespace win {

// Owner of one handle that is released by a call of its own kind (a kernel
// object, a registry key, a loaded module, a file search): it releases the
// handle exactly once, when it is destroyed or given another handle. It can
// be moved but not copied, so two owners never hold the same handle. Kind
// gives the handle's type, its empty value and its release; a handle a
// function only borrows stays a plain value.
template <typename Kind>
class OwnedHandle {
public:
    using Handle = typename Kind::Handle;

    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : m_handle(handle) {}
    ~OwnedHandle() { Reset(); }

    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : m_handle(other.Detach()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    Handle Get() const { return m_handle; }
    bool IsNull() const { return m_handle == Kind::Empty(); }

    // Releases the handle held so far and takes over the given one.
    void Reset(Handle handle = Kind::Empty())
    {
        // A failed release leaves nothing better to do than to let the handle go.
        if (m_handle != Kind::Empty() && m_handle != handle)
            Kind::Release(m_handle);
        m_handle = handle;
    }

    // Gives up ownership: the caller now owns the handle.
    Handle Detach()
    {
        Handle handle = m_handle;
        m_handle = Kind::Empty();
        return handle;
    }

    // For a function that fills in a handle through a pointer: releases the
    // handle held so far and hands out the place of the new one.
    Handle* Receive()
    {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle = Kind::Empty();
};

// A process, thread, mutex or event; empty is null.
struct KernelObjectKind {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static void Release(Handle handle) { ::CloseHandle(handle); }
};

// An open file, whose empty value is INVALID_HANDLE_VALUE, as CreateFile returns it.
struct FileKind {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Release(Handle handle) { ::CloseHandle(handle); }
};

// A search of FindFirstFile.
struct FileSearchKind {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Release(Handle handle) { ::FindClose(handle); }
};

struct RegistryKeyKind {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static void Release(Handle handle) { ::RegCloseKey(handle); }
};

// A library loaded with LoadLibrary.
struct ModuleKind {
    using Handle = HMODULE;
    static Handle Empty() { return nullptr; }
    static void Release(Handle handle) { ::FreeLibrary(handle); }
};

// Memory a system call allocated with LocalAlloc for its caller to free (a
// security descriptor, a SID's text).
struct LocalMemoryKind {
    using Handle = HLOCAL;
    static Handle Empty() { return nullptr; }
    static void Release(Handle handle) { ::LocalFree(handle); }
};

using KernelObject = OwnedHandle<KernelObjectKind>;
using File = OwnedHandle<FileKind>;
using FileSearch = OwnedHandle<FileSearchKind>;
using RegistryKey = OwnedHandle<RegistryKeyKind>;
using Module = OwnedHandle<ModuleKind>;
using LocalMemory = OwnedHandle<LocalMemoryKind>;

}  // namespace win
