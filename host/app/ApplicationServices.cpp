/*
 * Looks up application strings in a table filled by the constructor, and builds the one shared
 * services object on the first call to Services().
 */
#include "host/app/ApplicationServices.h"

namespace qr::hostapp {

ApplicationServices::ApplicationServices() : m_strings{{IDS_PAGE_BREAK, "<Page Break>"}} {
}

CString ApplicationServices::LoadAppString(UINT id) const {
    CString text;
    // The result flag is dropped because a missing ID already leaves text empty.
    LoadAppString(id, text);
    return text;
}

bool ApplicationServices::LoadAppString(UINT id, CString& text) const {
    auto it = m_strings.find(id);
    if (it == m_strings.end()) {
        text.Empty();
        return false;
    }
    text = it->second;
    return true;
}

ApplicationServices& Services() {
    static ApplicationServices services;
    return services;
}

} // namespace qr::hostapp
