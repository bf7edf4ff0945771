// Objects that receive commands and control notifications through a message
// map: a table of (notification code, control ID, handler) per class, each
// table chained to its base class's.
//
//   // in the class:   DECLARE_MESSAGE_MAP()
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_BN_CLICKED(2000, &CMyDialog::OnClickAll)
//   END_MESSAGE_MAP()
#pragma once

#include "platform/app/AppTypes.h"
#include "platform/core/CObject.h"

class CCmdTarget;

namespace qr::app {
// Code comes before ID here, while OnCmdMsg takes the ID first; keep the order in mind when
// writing an entry by hand.
struct MessageEntry {
    UINT code;
    UINT id;
    void (*handler)(CCmdTarget&); // null ends a table
};
// One class's table and the link to its base class's map; a null base marks the root of the chain.
struct MessageMap {
    const MessageMap* base;
    const MessageEntry* entries;
};
} // namespace qr::app

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Virtual, so that OnCmdMsg starts at the map of the object's actual class. The static
    // GetThisMessageMap names one given class's map without an object, which is what chaining to a
    // base needs.
    virtual const qr::app::MessageMap* GetMessageMap() const;
    static const qr::app::MessageMap* GetThisMessageMap();

    // Runs the first handler for (id, code) up the class chain; FALSE when none.
    virtual BOOL OnCmdMsg(UINT id, UINT code);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
};

// Leaves the class in its public section, so members declared after it need their own access
// specifier.
#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const qr::app::MessageMap* GetThisMessageMap();                                         \
    const qr::app::MessageMap* GetMessageMap() const override;

// Opens a function body and an array that END_MESSAGE_MAP closes, so the two must be used together
// with only entries between them. The aliases let the entry macros and the closing macro name the
// classes without being given them again.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const qr::app::MessageMap* theClass::GetMessageMap() const {                                   \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const qr::app::MessageMap* theClass::GetThisMessageMap() {                                     \
        using QrThisClass = theClass;                                                              \
        using QrBaseClass = baseClass;                                                             \
        static_assert(sizeof(QrThisClass) > 0, "a map may have no entries of its own");            \
        static const qr::app::MessageEntry entries[] = {

// The lambda captures nothing and so converts to the plain function pointer in MessageEntry. The
// downcast holds because OnCmdMsg only walks maps of the target's own class chain. The handler is
// called without arguments, and the trailing comma is part of the macro, so entries are listed
// without separators.
#define ON_CONTROL(code, id, memberFn)                                                             \
    {(code), static_cast<UINT>(id),                                                                \
     [](CCmdTarget& target) { (static_cast<QrThisClass&>(target).*(memberFn))(); }},

#define ON_BN_CLICKED(id, memberFn) ON_CONTROL(BN_CLICKED, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) ON_CONTROL(EN_CHANGE, id, memberFn)

// Adds the null handler that stops the scan of the entries, then links to the base. A base class
// without a map of its own inherits GetThisMessageMap, so the link goes to its nearest ancestor
// that has one.
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, nullptr }                                                                              \
    }                                                                                              \
    ;                                                                                              \
    static const qr::app::MessageMap map = {QrBaseClass::GetThisMessageMap(), entries};            \
    return &map;                                                                                   \
    }
