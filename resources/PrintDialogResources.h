// The report library's resource module and its print dialog template 200.
#pragma once

#include "platform/app/AppTypes.h"

namespace qr::resources {

constexpr UINT kPrintDialogId = 200;

// Control IDs of the report's own part of the dialog.
constexpr UINT kAllCheck = 2000;
constexpr UINT kCompoundsEdit = 2012;
constexpr UINT kSamplesEdit = 2013;
constexpr UINT kSeparateCheck = 2014;
constexpr UINT kGroupsEdit = 2015;

// The library's module, registered (with its templates) on first use, as
// an extension library registers when it is loaded.
HINSTANCE ReportResourceModule();

} // namespace qr::resources
