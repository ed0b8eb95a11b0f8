#pragma once
#include "win/ComFunctions.h"

namespace win {

// COM for the calling thread while this object lives, released on every way
// out. Nested ones are cheap and balanced: an inner one finds the apartment
// there (S_FALSE) and only counts. A thread that already runs another
// apartment model keeps it: CoInitialize then fails and is not matched by
// CoUninitialize.
class ComApartment {
public:
    ComApartment() : m_initialized(SUCCEEDED(win::CoInitialize(nullptr))) {}
    ~ComApartment()
    {
        if (m_initialized)
            win::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_initialized;
};

}  // namespace win
