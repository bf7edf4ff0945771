/*
 * Adapts the shared chromatogram section to samples: the samples of a group are the items, and
 * compounds are the members drawn for each. The settings chosen here decide whether the compounds
 * come from the format's options or from the request. Narrowing, page breaks, cell drawing, labels
 * and the heading then work on one sample at a time.
 */
#include "sections/CSampleChromatogramSection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanChromatogram.h"
#include "host/dataset/CQuanDataManager.h"
#include "sections/SelectionFilter.h"

using qr::sections::kPageBreakEntry;

CSampleChromatogramSection::CSampleChromatogramSection(CQuanDataManager* manager,
                                                       CFormatInfo* formatInfo,
                                                       const qr::sections::RequestLists* request)
    : CChromatogramSection(manager, formatInfo, request, false) {
}

CChromatogramSection::Settings
CSampleChromatogramSection::settings(const CReportFormat& format) const {
    return {qr::sections::CellKeys::Samples,
            qr::sections::ChroKeys::Samples,
            format.m_bReportSamplesCompounds,
            &format.m_SamplesCompoundOptions,
            format.m_bReportSamplesStackConfirmatory,
            format.m_bReportSamplesChroNormalizeLinkVertAxes,
            format.m_nReportSamplesChroDisplayRange,
            format.m_bReportSamplesFitPage,
            format.m_bReportSamplesShowSummary,
            format.m_bReportSamplesAllowSplit,
            format.m_bReportSamplesGroups,
            format.m_bReportSamplesTraces};
}

void CSampleChromatogramSection::itemsAndMembers(int group, CUIntArray& items,
                                                 CUIntArray& members) {
    GetReportSampleIDs(group, items);
    if (m_settings.useOptions) {
        optionsList(group, members);
    } else {
        GetReportCompoundIDs(group, members);
    }
}

void CSampleChromatogramSection::narrow(int item, CUIntArray& members) const {
    qr::sections::NarrowToSample(m_pSelection, item, members);
}

// The first item stays on the current page even when it does not fit. Later ones break when the
// format asks for a page per sample or the room is too small; the third argument has no say here.
bool CSampleChromatogramSection::startsNewPage(bool first, bool fits, bool) const {
    return !first && (reportFormat()->m_bReportSamplesPerPage || !fits);
}

void CSampleChromatogramSection::printCells(int item, const CUIntArray& members) {
    CChromatograms set;
    // With members 3, 5, break, 8, the cells of 3 and 5 are drawn at the break, and 8 is drawn
    // after the loop on the new page.
    for (UINT compound : members) {
        if (compound != kPageBreakEntry) {
            gather(item, static_cast<int>(compound), set);
            continue;
        }
        // A block that a page-break entry ends is followed by a new page,
        // even when it has no cells.
        drawCells(set, setMaximum(set, item, members));
        // Without this the next block would draw the finished block's cells again.
        set.RemoveAll();
        bool newPage = true;
        PrintPendingTitles(newPage);
    }
    drawCells(set, setMaximum(set, item, members));
}

CString CSampleChromatogramSection::cellLabel(const CQuanChromatogram& chromatogram) const {
    // A compound with an option entry is labelled with its alias; the method's name is looked up
    // for the others.
    if (const CCompoundOption* option = optionOf(chromatogram.GetCompoundID())) {
        return option->GetCompoundAlias();
    }
    CMethodRecord method;
    methodCompound(chromatogram.GetCompoundID(), method);
    return method.GetName();
}

int CSampleChromatogramSection::Header(int y) {
    CDatafileSampleInfo info;
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(m_nCurrentItemID, info);
    }
    const CReportFormat& format = *reportFormat();
    return printHeading(y, format.m_SamplesHeadingColumns, qr::sections::SampleInfoFields(info),
                        format.m_bReportSamplesHeadingNewLine);
}
