/*
 * Builds the print dialog's layout in code and registers it with a module made for the report
 * library. The first call of ReportResourceModule creates the module and adds the template under
 * kPrintDialogId; later calls return the same handle. The control IDs link the layout to the code
 * that fills and reads the dialog, so an ID changed here must change there too.
 */
#include "resources/PrintDialogResources.h"

#include "platform/app/Controls.h"
#include "platform/app/Resources.h"

namespace qr::resources {
namespace {

using qr::app::ControlKind;
using qr::app::DialogControl;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Shared by the three range labels, so a control cannot be looked up by this ID.
constexpr UINT kLabel = static_cast<UINT>(-1);

// Template 200: the printer part the print dialog fills (IDs 1025 to 1154,
// OK and Cancel) and the report's selection inside "Print range".
qr::app::DialogTemplate printDialogTemplate() {
    qr::app::DialogTemplate dialog;
    dialog.caption = "Print";
    dialog.fontFace = "MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.x = 32;
    dialog.y = 32;
    dialog.width = 288;
    dialog.height = 186;
    // DS_SETFONT makes the dialog use the face and point size given above. Positions and sizes are
    // in dialog units, which scale with that font, so another font resizes the whole layout.
    dialog.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK |
                   DS_CONTEXTHELP | DS_SETFONT;
    // The order of the entries is also the tab order, so moving one changes how the keyboard walks
    // the dialog. The four statics without text have SS_NOPREFIX, so an ampersand in a printer's
    // details shows as itself. The comment field is 152 wide, not 224, and ends at 204, which
    // leaves room for the check box at 212. The range edits stand 14 units apart (114, 128, 142),
    // each label one unit lower than its edit.
    dialog.controls = {
        {1075, ControlKind::GroupBox, "Printer", 8, 4, 272, 84, kChild | WS_GROUP},
        {1093, ControlKind::Static, "&Name:", 16, 20, 36, 8, kChild | WS_GROUP},
        {1139, ControlKind::ComboBox, "", 52, 18, 152, 152,
         kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
        {1025, ControlKind::Button, "&Properties", 212, 17, 60, 14, kChild | WS_GROUP | WS_TABSTOP},
        {1095, ControlKind::Static, "Status:", 16, 36, 36, 10, kChild | SS_NOPREFIX | WS_GROUP},
        {1099, ControlKind::Static, "", 52, 36, 224, 10,
         kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP},
        {1094, ControlKind::Static, "Type:", 16, 48, 36, 10, kChild | SS_NOPREFIX | WS_GROUP},
        {1098, ControlKind::Static, "", 52, 48, 224, 10,
         kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP},
        {1097, ControlKind::Static, "Where:", 16, 60, 36, 10, kChild | SS_NOPREFIX | WS_GROUP},
        {1101, ControlKind::Static, "", 52, 60, 224, 10,
         kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP},
        {1096, ControlKind::Static, "Comment:", 16, 72, 36, 10, kChild | SS_NOPREFIX | WS_GROUP},
        {1100, ControlKind::Static, "", 52, 72, 152, 10,
         kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP},
        {1040, ControlKind::CheckBox, "Print to fi&le", 212, 70, 64, 12,
         kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {1072, ControlKind::GroupBox, "Print range", 8, 92, 155, 68, kChild | WS_GROUP},
        {1073, ControlKind::GroupBox, "Copies", 168, 92, 112, 68, kChild | WS_GROUP},
        {1092, ControlKind::Static, "N&umber of copies:", 173, 108, 62, 8, kChild | WS_GROUP},
        {1154, ControlKind::Edit, "", 240, 106, 32, 12,
         kChild | ES_NUMBER | WS_BORDER | WS_GROUP | WS_TABSTOP},
        {IDOK, ControlKind::Button, "OK", 180, 164, 48, 14,
         kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 232, 164, 48, 14, kChild | WS_TABSTOP},
        {kCompoundsEdit, ControlKind::Edit, "", 71, 142, 86, 12,
         kChild | WS_BORDER | WS_GROUP | WS_TABSTOP},
        {kSamplesEdit, ControlKind::Edit, "", 71, 128, 86, 12,
         kChild | WS_BORDER | WS_GROUP | WS_TABSTOP},
        {kGroupsEdit, ControlKind::Edit, "", 71, 114, 86, 12,
         kChild | WS_BORDER | WS_GROUP | WS_TABSTOP},
        {kAllCheck, ControlKind::CheckBox, "&All", 12, 102, 23, 10,
         kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
        {kLabel, ControlKind::Static, "&Compounds", 23, 143, 43, 10, kChild | WS_GROUP},
        {kLabel, ControlKind::Static, "&Samples", 23, 129, 43, 10, kChild | WS_GROUP},
        {kLabel, ControlKind::Static, "&Groups", 23, 115, 43, 10, kChild | WS_GROUP},
        {kSeparateCheck, ControlKind::CheckBox, "P&rint Separate Samples", 71, 102, 90, 10,
         kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    };
    return dialog;
}

} // namespace

HINSTANCE ReportResourceModule() {
    // A local static is initialised once, even when several threads make the first call. The
    // template is added before the handle is returned, so no caller gets the module without its
    // dialog.
    static const HINSTANCE module = [] {
        const HINSTANCE created = qr::app::CreateModule("quanreport report library");
        qr::app::AddDialogTemplate(created, kPrintDialogId, printDialogTemplate());
        return created;
    }();
    return module;
}

} // namespace qr::resources
