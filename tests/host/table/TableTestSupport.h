// A page to print tables on in tests: an image device at 96 dots per inch
// (so column widths in screen pixels are device units) behind a CDC, and
// the print information whose drawing rectangle the table fills.
#pragma once

#include "host/controls/CColumns.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"

#include <string>

namespace qr::test {

class TablePage {
public:
    TablePage(int width, int height, int dpi = 96) {
        m_image = gdi::CreateImageDC(width, height, dpi, dpi);
        m_dc.Attach(m_image);
        m_dc.m_bPrinting = TRUE;
        m_info.m_rectDraw = CRect(0, 0, width, height);
    }
    ~TablePage() {
        m_dc.Detach();
        ::DeleteDC(m_image);
    }
    TablePage(const TablePage&) = delete;
    TablePage& operator=(const TablePage&) = delete;

    CDC& dc() { return m_dc; }
    CPrintInfo& info() { return m_info; }
    HDC image() const { return m_image; }

private:
    HDC m_image = nullptr;
    CDC m_dc;
    CPrintInfo m_info;
};

// A column with the given heading, identifier and width (0: fitted).
inline CColumn MakeColumn(const CString& heading, LONG identifier, int width,
                          CColumn::eAlignments alignment = CColumn::eAlignLeft) {
    return CColumn(heading, identifier, true, heading, CColumn::eAlignCentre, width, alignment,
                   CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0, CColumn::eFormatGeneral,
                   "", true);
}

} // namespace qr::test
