/*
 * Dispatches commands by walking the message maps from the object's own class towards the root,
 * and forwards wait cursor requests to the application object, doing nothing when there is none.
 */
#include "platform/app/CCmdTarget.h"

#include "platform/app/CWinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const qr::app::MessageMap* CCmdTarget::GetThisMessageMap() {
    // Holds just the terminator, and the null base below ends the walk in OnCmdMsg.
    static const qr::app::MessageEntry entries[] = {{0, 0, nullptr}};
    static const qr::app::MessageMap map = {nullptr, entries};
    return &map;
}

const qr::app::MessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    for (const qr::app::MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const qr::app::MessageEntry* entry = map->entries; entry->handler; ++entry) {
            if (entry->id == id && entry->code == code) {
                // The first match ends the search, so a derived class's entry hides a base class's
                // entry for the same ID and code.
                entry->handler(*this);
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* app = AfxGetApp()) {
        // The steps +1 here and -1 in EndWaitCursor cancel out, so the two calls belong in pairs.
        app->DoWaitCursor(1);
    }
}

void CCmdTarget::EndWaitCursor() {
    if (CWinApp* app = AfxGetApp()) {
        app->DoWaitCursor(-1);
    }
}

void CCmdTarget::RestoreWaitCursor() {
    if (CWinApp* app = AfxGetApp()) {
        app->DoWaitCursor(0);
    }
}
