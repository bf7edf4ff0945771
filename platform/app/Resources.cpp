/*
 * Resources live in a list of modules, and a module handle is the address of its entry. Both kinds
 * of lookup go through search, which prefers the given module and then tries the others. The
 * program's module is created with the list and later ones are only appended, so the front entry
 * is always the program.
 */
#include "platform/app/Resources.h"

#include <deque>
#include <map>

// The maps do not move their entries, so a pointer from FindDialogTemplate stays valid while more
// resources are added. Adding under an existing ID overwrites the object it points to.
struct QrModule {
    std::string name;
    std::map<UINT, qr::app::DialogTemplate> dialogs;
    std::map<UINT, std::string> strings;
};

namespace qr::app {

namespace {
// Modules live as long as the program; a deque keeps their addresses stable.
std::deque<QrModule>& modules() {
    static std::deque<QrModule> all = {
        QrModule{"program",
                 {},
                 {{AFX_IDP_FAILED_TO_START_PRINT, "The print job could not be started."},
                  {AFX_IDP_PARSE_INT, "Please enter an integer."},
                  {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %ld and %ld."}}}};
    return all;
}
// Null stands for the program's module; AfxGetResourceHandle makes the substitution.
HINSTANCE g_resourceModule = nullptr;

// Find returns a pointer, null for a miss. With modules program, A and B, a search from B tries B,
// program, A. A null first simply tries them all in order of creation.
template <typename Find>
auto search(HINSTANCE first, Find find) -> decltype(find(*first)) {
    if (first) {
        if (auto found = find(*first)) {
            return found;
        }
    }
    for (QrModule& module : modules()) {
        // The preferred module has already been tried, so it is passed over here.
        if (&module != first) {
            if (auto found = find(module)) {
                return found;
            }
        }
    }
    return nullptr;
}
} // namespace

HINSTANCE ProgramModule() {
    return &modules().front();
}

HINSTANCE CreateModule(const std::string& name) {
    modules().push_back(QrModule{name, {}, {}});
    return &modules().back();
}

void AddDialogTemplate(HINSTANCE module, UINT id, DialogTemplate dialog) {
    if (module) {
        module->dialogs[id] = std::move(dialog);
    }
}

void AddString(HINSTANCE module, UINT id, std::string text) {
    if (module) {
        module->strings[id] = std::move(text);
    }
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
    if (!name || !IS_INTRESOURCE(name)) {
        return nullptr; // templates are known by number only
    }
    // The pointer carries the number itself and is never read as a string: MAKEINTRESOURCE(130)
    // gives 130.
    const auto id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
    return search(module, [id](QrModule& m) -> const DialogTemplate* {
        const auto it = m.dialogs.find(id);
        return it == m.dialogs.end() ? nullptr : &it->second;
    });
}

bool LoadString(HINSTANCE module, UINT id, CString& text) {
    const std::string* found = search(module, [id](QrModule& m) -> const std::string* {
        const auto it = m.strings.find(id);
        return it == m.strings.end() ? nullptr : &it->second;
    });
    // On a miss the caller's text keeps its old value, so a default can be set beforehand.
    if (found) {
        text = found->c_str();
    }
    return found != nullptr;
}

} // namespace qr::app

HINSTANCE AfxGetInstanceHandle() {
    return qr::app::ProgramModule();
}

HINSTANCE AfxGetResourceHandle() {
    return qr::app::g_resourceModule ? qr::app::g_resourceModule : qr::app::ProgramModule();
}

void AfxSetResourceHandle(HINSTANCE module) {
    qr::app::g_resourceModule = module;
}
