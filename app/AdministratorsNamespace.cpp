#include "app/AdministratorsNamespace.h"

#include <string>

#include "core/AdministratorsSecurity.h"
#include "core/KernelFunction.h"
#include "win/OwnedHandle.h"

namespace {

constexpr wchar_t kNamespaceName[] = L"ZTA410";
// Made by one run and closed by it while another opens it: the other makes
// it afresh. Beyond a few turns of that, something else is at work.
constexpr int kOpenAttempts = 4;

using CreateBoundaryDescriptorFunction = HANDLE(WINAPI*)(LPCWSTR, ULONG);
using AddSidToBoundaryDescriptorFunction = BOOL(WINAPI*)(HANDLE*, PSID);
using DeleteBoundaryDescriptorFunction = VOID(WINAPI*)(HANDLE);
using CreatePrivateNamespaceFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR);
using OpenPrivateNamespaceFunction = HANDLE(WINAPI*)(LPVOID, LPCWSTR);

// The functions of private namespaces, looked up by name: the program also
// runs where kernel32 has none. Wine 8 exports CreateBoundaryDescriptorW
// alone, and as a stub; its other names are unimplemented (a call would end
// the process) and not found: all or nothing is used.
struct NamespaceFunctions {
    CreateBoundaryDescriptorFunction createBoundary = nullptr;
    AddSidToBoundaryDescriptorFunction addSid = nullptr;
    DeleteBoundaryDescriptorFunction deleteBoundary = nullptr;
    CreatePrivateNamespaceFunction create = nullptr;
    OpenPrivateNamespaceFunction open = nullptr;
    CAdministratorsNamespace::CloseFunction close = nullptr;

    bool Find()
    {
        createBoundary = FindKernelFunction<CreateBoundaryDescriptorFunction>("CreateBoundaryDescriptorW");
        addSid = FindKernelFunction<AddSidToBoundaryDescriptorFunction>("AddSIDToBoundaryDescriptor");
        deleteBoundary = FindKernelFunction<DeleteBoundaryDescriptorFunction>("DeleteBoundaryDescriptor");
        create = FindKernelFunction<CreatePrivateNamespaceFunction>("CreatePrivateNamespaceW");
        open = FindKernelFunction<OpenPrivateNamespaceFunction>("OpenPrivateNamespaceW");
        close = FindKernelFunction<CAdministratorsNamespace::CloseFunction>("ClosePrivateNamespace");
        return createBoundary && addSid && deleteBoundary && create && open && close;
    }
};

// A boundary descriptor, deleted when it goes: the namespace keeps what it needs.
class BoundaryDescriptor {
public:
    explicit BoundaryDescriptor(const NamespaceFunctions& functions)
        : m_delete(functions.deleteBoundary), m_handle(functions.createBoundary(kNamespaceName, 0))
    {
    }
    ~BoundaryDescriptor()
    {
        if (m_handle != nullptr)
            m_delete(m_handle);
    }
    BoundaryDescriptor(const BoundaryDescriptor&) = delete;
    BoundaryDescriptor& operator=(const BoundaryDescriptor&) = delete;

    HANDLE* Place() { return &m_handle; }
    HANDLE Get() const { return m_handle; }

private:
    DeleteBoundaryDescriptorFunction m_delete;
    HANDLE m_handle;
};

}  // namespace

bool CAdministratorsNamespace::Open(CRunLog& log)
{
    Close();
    NamespaceFunctions functions;
    if (!functions.Find()) {
        log.Line({"Private namespace: this system has none"});
        return false;
    }
    BoundaryDescriptor boundary(functions);
    if (boundary.Get() == nullptr) {
        log.Result({"Private namespace: create its boundary"}, ::GetLastError());
        return false;
    }
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) ||
        !functions.addSid(boundary.Place(), administrators)) {
        log.Result({"Private namespace: bind it to the Administrators"}, ::GetLastError());
        return false;
    }
    win::LocalMemory descriptor;
    if (!MakeAdministratorsOnlySecurity(L"", L"GA", descriptor)) {
        log.Result({"Private namespace: permissions for it"}, ::GetLastError());
        return false;
    }
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof(security);
    security.lpSecurityDescriptor = descriptor.Get();

    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        m_namespace = functions.create(&security, boundary.Get(), kNamespaceName);
        error = ::GetLastError();
        if (m_namespace == nullptr && error == ERROR_ALREADY_EXISTS) {
            m_namespace = functions.open(boundary.Get(), kNamespaceName);
            error = ::GetLastError();
            // Closed by its maker in between: made afresh on the next turn.
            if (m_namespace == nullptr && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
                continue;
        }
        break;
    }
    if (m_namespace == nullptr) {
        log.Result({"Private namespace: make or open it"}, error);
        return false;
    }
    m_close = functions.close;
    log.Result({"Private namespace: make or open it"}, ERROR_SUCCESS);
    return true;
}

void CAdministratorsNamespace::Close()
{
    if (m_namespace != nullptr)
        m_close(m_namespace, 0);
    m_namespace = nullptr;
}
