#include "sections/CMatrixFactorSection.h"

#include "host/dataset/CMatrixFactorData.h"
#include "host/quan/CMatrixTable.h"
#include "outputs/CMatrixFactorOutput.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <memory>

CMatrixFactorSection::CMatrixFactorSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                           const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CMatrixFactorSection::Print(const qr::sections::SectionContext& context) {
    auto output = std::make_unique<CMatrixFactorOutput>(m_pDataManager, m_pFormatInfo, true, 1);
    if (!output->GetTable()) {
        return 0;
    }
    SetContext(context.dc, context.info, context.output);
    BeginSection(context.y);
    // From the table's font: the first table has no rows yet.
    const int rowHeight = static_cast<int>(output->GetRowHeight(context.dc));
    m_bTitlePending = true;
    CUIntArray groups;
    GetReportGroups(groups);
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        m_nCurrentGroupID = static_cast<int>(groups[i]);
        output->SetGroupID(m_nCurrentGroupID);
        // A group without a method or an analyte prints its title block only.
        output->CalculateFactors();
        bool newPage = i > 0;
        PrintPendingTitles(newPage);
        for (int k = 0; k < output->GetItemCount(); ++k) {
            output->SetCurrentItem(k);
            printItem(*output, rowHeight);
        }
        m_bTitlePending = true;
    }
    output.reset();
    Footer(printRect().bottom);
    return context.y;
}

void CMatrixFactorSection::printItem(CMatrixFactorOutput& output, int rowHeight) {
    const int need = 2 * rowHeight;
    // The title goes with its first table, never alone at the foot of a
    // page; a table that fits a page is kept whole.
    const int firstCount = output.GetSolventCount() != CMatrixFactorData::kNoTable
                               ? output.GetSolventCount()
                               : output.GetMatrixCount();
    if (printRect().top + 2 * BoldHeight() + keepNeed(firstCount, rowHeight, need) >
        printRect().bottom) {
        breakPage(nullptr);
    }
    printRect().top += PrintItemTitle(output);
    printTable(output, true, need);
    printRect().top += GetPendingTitlesHeight();
    if (printRect().top + keepNeed(output.GetMatrixCount(), rowHeight, need) > printRect().bottom) {
        breakPage(&output);
    }
    printTable(output, false, need);
    printRect().top += BoldHeight();
    m_pDC->MoveTo(printRect().left, printRect().top);
    m_pDC->LineTo(printRect().right, printRect().top);
    printRect().top += BoldHeight();
}

int CMatrixFactorSection::keepNeed(int count, int rowHeight, int need) const {
    if (count == CMatrixFactorData::kNoTable) {
        return need;
    }
    // The heading and every row; a table longer than a page breaks where
    // it must.
    const int whole = (count + CMatrixTable::kSummaryRows + 1) * rowHeight;
    return whole <= m_rectSection.Height() ? std::max(whole, need) : need;
}

void CMatrixFactorSection::printTable(CMatrixFactorOutput& output, bool solvent, int need) {
    const auto count = [&] { return solvent ? output.GetSolventCount() : output.GetMatrixCount(); };
    bool freshPage = false;
    while (count() != CMatrixFactorData::kNoTable) {
        long first = 1;
        long last = count() + CMatrixTable::kSummaryRows;
        bool done = false;
        const long height = output.PrintTable(m_pDC, m_pInfo, first, last, done, solvent);
        if (height == 0 && freshPage && !done) {
            // Not even a row fits an empty page: more pages would not help.
            CString notice;
            notice.Format("Matrix factor table of %s does not fit the page",
                          output.GetCurrentTitle().GetString());
            printNotice(notice);
            return;
        }
        printRect().top += static_cast<int>(height) + BoldHeight();
        if (done) {
            return;
        }
        freshPage = printRect().top + need > printRect().bottom;
        if (freshPage) {
            breakPage(&output);
        }
    }
}

void CMatrixFactorSection::breakPage(const CMatrixFactorOutput* item) {
    bool newPage = true;
    PrintPendingTitles(newPage);
    // A table going on over the page says whose it is.
    if (item) {
        printRect().top += PrintItemTitle(*item);
    }
}

int CMatrixFactorSection::PrintItemTitle(const CMatrixFactorOutput& output) {
    BoldFont();
    TextOut(0, printRect().top, output.GetCurrentTitle());
    NormalFont();
    return 2 * BoldHeight();
}

void CMatrixFactorSection::PrintPendingTitles(bool& newPage) {
    printTitlesHeaderAfterBreak(newPage);
}

int CMatrixFactorSection::GetPendingTitlesHeight() {
    return CReportSection::GetPendingTitlesHeight() + 2 * BoldHeight();
}
