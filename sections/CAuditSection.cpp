/*
 * Prints the audit table piece by piece until the output reports that it is done, starting a new
 * page when too little room is left. Print sets the context and begins the section before
 * measuring or drawing, and ends with the footer on the last page.
 */
#include "sections/CAuditSection.h"

#include "host/quan/CAuditTable.h"
#include "outputs/CAuditOutput.h"
#include "platform/app/CPrintInfo.h"

#include <memory>

CAuditSection::CAuditSection(CQuanDataManager* manager, CFormatInfo* formatInfo)
    : CReportSection(manager, formatInfo, nullptr) {
}

int CAuditSection::Print(const qr::sections::SectionContext& context) {
    SetContext(context.dc, context.info, context.output);
    BeginSection(context.y);
    const auto output = std::make_unique<CAuditOutput>(m_pDataManager, m_pFormatInfo, true, 0);
    CAuditTable* table = output->GetAuditTable();
    if (table && !table->InitialiseTable()) {
        Footer(printRect().bottom);
        return 0;
    }
    printTable(*output);
    Footer(printRect().bottom);
    return context.y;
}

void CAuditSection::printTable(CAuditOutput& output) {
    CAuditTable* table = output.GetAuditTable();
    // The height every row of the table has at least, also when it has no
    // rows: the room a heading and one row need decides a page break.
    const int rowHeight = static_cast<int>(output.GetRowHeight(m_pDC));
    const int pending = GetPendingTitlesHeight();
    // With rows 40 high and no titles waiting, 120 must be free; with titles of 90 waiting, 90 +
    // 80 = 170.
    const int need = (pending != 0 ? pending : rowHeight) + 2 * rowHeight;
    const long rows = table ? table->GetNumberOfRows() : 0;
    bool done = false;
    while (true) {
        // The arguments stay the same on each call, so the output itself has to remember where the
        // last piece ended.
        const long height = output.PrintTable(m_pDC, m_pInfo, 1, rows, done);
        printRect().top += static_cast<int>(height) + BoldHeight();
        if (done) {
            return;
        }
        if (printRect().top + need > printRect().bottom) {
            NewPage(printRect().bottom);
            // The new page offers the section's full area again; without this the position would
            // stay at the foot of the old page.
            printRect() = m_rectSection;
        }
    }
}
