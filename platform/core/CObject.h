// Root of the framework's class tree: a virtual destructor and, for classes
// that declare it, a run-time class with a name and dynamic creation.
#pragma once

#include "platform/core/BaseTypes.h"

// Gives objects a run-time identity through one static CRuntimeClass descriptor per participating
// class. A class puts a DECLARE macro in its body and the matching IMPLEMENT macro in one source
// file; that pair supplies the descriptor, the GetRuntimeClass override and the registration.
// Descriptors link to their base's descriptor, which makes kind checks a walk up that chain, while
// lookup by name goes through the registered table.
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)(); // null unless the class is creatable

    // Returns null for a class without a creator. With the creator from IMPLEMENT_DYNCREATE the
    // object comes from new, so the caller must delete it.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // Returns null for an unknown name; className itself must not be null, as it goes to strcmp.
    static const CRuntimeClass* FromName(const char* className);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    // Construction and copying are protected, so they are available to derived classes only.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

namespace qr::core {
// Adds a class to the table that CRuntimeClass::FromName searches.
struct RuntimeClassRegistration {
    explicit RuntimeClassRegistration(const CRuntimeClass* cls);
};
} // namespace qr::core

// Pastes the name twice: RUNTIME_CLASS(CObject) becomes (&CObject::classCObject).
#define RUNTIME_CLASS(name) (&name::class##name)

// Leaves the access level at public, so members declared after the macro are public unless a new
// specifier follows.
#define DECLARE_DYNAMIC(name)                                                                      \
public:                                                                                            \
    static const CRuntimeClass class##name;                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name)                                                                    \
    DECLARE_DYNAMIC(name)                                                                          \
    static CObject* CreateObject();

// The base must have a descriptor of its own, because its address is stored here. Only that
// address is needed, so the order in which source files are initialized does not matter to the
// link.
#define QR_IMPLEMENT_RUNTIMECLASS(name, base, creator)                                             \
    const CRuntimeClass name::class##name = {#name, RUNTIME_CLASS(base), creator};                 \
    const CRuntimeClass* name::GetRuntimeClass() const {                                           \
        return RUNTIME_CLASS(name);                                                                \
    }                                                                                              \
    static const qr::core::RuntimeClassRegistration s_registration##name(RUNTIME_CLASS(name));

#define IMPLEMENT_DYNAMIC(name, base) QR_IMPLEMENT_RUNTIMECLASS(name, base, nullptr)

// Needs a default constructor, which the generated creator calls.
#define IMPLEMENT_DYNCREATE(name, base)                                                            \
    CObject* name::CreateObject() {                                                                \
        return new name;                                                                           \
    }                                                                                              \
    QR_IMPLEMENT_RUNTIMECLASS(name, base, name::CreateObject)
