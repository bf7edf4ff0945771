// Resource modules: the program and each library that brings resources of
// its own (an extension library) are modules holding dialog templates and
// strings by ID. A lookup tries the module asked for first and then every
// other module, so a library's dialog is found from the program's handle,
// as the framework searches its extension libraries.
#pragma once

#include "platform/app/AppTypes.h"
#include "platform/core/CString.h"

#include <string>
#include <vector>

// The framework's own prompts, in the program module's string table.
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 0xF10C;
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;

namespace qr::app {

enum class ControlKind { Button, CheckBox, RadioButton, GroupBox, Edit, Static, ComboBox };

struct DialogControl {
    UINT id = 0; // (UINT)-1 for labels nobody addresses
    ControlKind kind = ControlKind::Static;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
};

struct DialogTemplate {
    std::string caption;
    std::string fontFace;
    int fontPoints = 8;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    DWORD style = 0;
    std::vector<DialogControl> controls;
};

// The program's own module (AfxGetInstanceHandle).
HINSTANCE ProgramModule();
// A module for a library; the name only helps reading diagnostics.
HINSTANCE CreateModule(const std::string& name);

// Adds or replaces a dialog template (by integer ID) or a string.
void AddDialogTemplate(HINSTANCE module, UINT id, DialogTemplate dialog);
void AddString(HINSTANCE module, UINT id, std::string text);

// Null when no module has it. `name` is an integer resource (MAKEINTRESOURCE).
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name);
bool LoadString(HINSTANCE module, UINT id, CString& text);

} // namespace qr::app

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
