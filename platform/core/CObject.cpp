/*
 * Keeps the table of run-time classes and answers type questions from it. Registration objects add
 * their class during static initialization, FromName searches the table by name, and IsKindOf
 * walks the chain of base pointers from the object's own class.
 */
#include "platform/core/CObject.h"

#include <cstring>
#include <vector>

namespace {
std::vector<const CRuntimeClass*>& registry() {
    // A function-local static is built on first use, so registrations from other source files can
    // run in any order.
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}
} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself. It compares
    // addresses, not names.
    for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->m_pBaseClass) {
        if (cls == base) {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    for (const CRuntimeClass* cls : registry()) {
        if (std::strcmp(cls->m_lpszClassName, className) == 0) {
            return cls;
        }
    }
    // CObject's descriptor is defined without a registration, so its name is matched here.
    return std::strcmp(className, "CObject") == 0 ? &CObject::classCObject : nullptr;
}

qr::core::RuntimeClassRegistration::RuntimeClassRegistration(const CRuntimeClass* cls) {
    registry().push_back(cls);
}
