#pragma once
#include <windows.h>

#include "core/RunLog.h"

// The private object namespace "ZTA410" bound to the Administrators group:
// only a token that holds that group enabled (an elevated administrator,
// SYSTEM) can make it, and its permissions let only SYSTEM and the
// Administrators open it, so nobody else can make an object in it first, as
// anybody can in the global namespace. Systems before NT 6.0 have no private
// namespaces (nor has Wine 8): Open is then false and the log says so.
class CAdministratorsNamespace {
public:
    CAdministratorsNamespace() = default;
    CAdministratorsNamespace(const CAdministratorsNamespace&) = delete;
    CAdministratorsNamespace& operator=(const CAdministratorsNamespace&) = delete;
    ~CAdministratorsNamespace() { Close(); }

    // Makes the namespace, or opens it where another run has made it; true
    // when it is open. Objects named "ZTA410\<name>" are then made in it, and
    // their names last as long as the namespace is open here.
    bool Open(CRunLog& log);

    void Close();

    using CloseFunction = BOOLEAN(WINAPI*)(HANDLE, ULONG);

private:
    HANDLE m_namespace = nullptr;
    CloseFunction m_close = nullptr;
};
