/*
 * Lays the chromatogram report out by compound: the items are a group's compounds and the members
 * its samples, and the base class calls these overrides for whatever depends on that choice. For a
 * group, itemsAndMembers fills both lists and stores the group's quality reference sample. For a
 * compound, printCells gathers one set over the samples and draws it up to the maximum that
 * setMaximum picks. That maximum reads the stored reference, so itemsAndMembers must have run for
 * the same group first.
 */
#include "sections/CCompoundChromatogramSection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanChromatogram.h"
#include "host/dataset/CQuanDataManager.h"
#include "sections/SelectionFilter.h"

#include <algorithm>

CCompoundChromatogramSection::CCompoundChromatogramSection(
    CQuanDataManager* manager, CFormatInfo* formatInfo, const qr::sections::RequestLists* request)
    : CChromatogramSection(manager, formatInfo, request, true) {
}

CChromatogramSection::Settings
CCompoundChromatogramSection::settings(const CReportFormat& format) const {
    // The values fill Settings by position, so their order must match its fields; two swapped
    // flags would still compile. The options pointer refers into format, which must outlive the
    // settings.
    return {qr::sections::CellKeys::Compounds,
            qr::sections::ChroKeys::Compounds,
            format.m_bReportCompoundsSamples,
            &format.m_CompoundsCompoundOptions,
            format.m_bReportCompoundsStackConfirmatory,
            format.m_bReportCompoundsChroNormalizeLinkVertAxes,
            format.m_nReportCompoundsChroDisplayRange,
            format.m_bReportCompoundsFitPage,
            format.m_bReportCompoundsShowSummary,
            format.m_bReportCompoundsAllowSplit,
            format.m_bReportCompoundsGroups,
            format.m_bReportCompoundsTraces};
}

void CCompoundChromatogramSection::itemsAndMembers(int group, CUIntArray& items,
                                                   CUIntArray& members) {
    if (m_settings.useOptions) {
        optionsList(group, items);
    } else {
        GetReportCompoundIDs(group, items);
    }
    GetReportSampleIDs(group, members);
    m_nQualityReference = qualityReferenceSample(group);
}

void CCompoundChromatogramSection::narrow(int item, CUIntArray& members) const {
    qr::sections::NarrowToCompound(m_pSelection, item, members);
}

bool CCompoundChromatogramSection::startsNewPage(bool first, bool fits, bool breakBefore) const {
    // Any compound after the first breaks the page, so fits and breakBefore decide only for the
    // first one: it stays on the current page when it fits and no page-break entry precedes it.
    return !first || !fits || breakBefore;
}

void CCompoundChromatogramSection::printCells(int item, const CUIntArray& members) {
    CChromatograms set;
    for (UINT sample : members) {
        gather(static_cast<int>(sample), item, set);
    }
    drawCells(set, setMaximum(set, item, members));
}

CString CCompoundChromatogramSection::cellLabel(const CQuanChromatogram& chromatogram) const {
    CQuanSampleData sample;
    if (!m_pDataManager || !m_pDataManager->GetSample(chromatogram.GetSampleID(), sample)) {
        return CString();
    }
    CString label;
    label.Format("Sample Name: %s", sample.GetRawDataFileName().GetString());
    return label;
}

double CCompoundChromatogramSection::setMaximum(const CChromatograms& set, int item,
                                                const CUIntArray& members) {
    const int reference = m_nQualityReference;
    if (!m_settings.linkVertical || !reportFormat()->m_bReportCompoundsUseQualRef ||
        reference == 0) {
        return CChromatogramSection::setMaximum(set, item, members);
    }
    // With members 3, 5, 7 and reference 5, the set already holds the reference's traces, so only
    // sample 5 is measured in it.
    if (std::find(members.begin(), members.end(), static_cast<UINT>(reference)) != members.end()) {
        return maximumOver(set, reference);
    }
    // A reference outside the members, say 9, still sets the scale: its traces are gathered apart
    // and get no cell.
    CChromatograms referenceSet;
    gather(reference, item, referenceSet);
    return maximumOver(referenceSet, reference);
}

int CCompoundChromatogramSection::qualityReferenceSample(int group) const {
    if (!m_pDataManager) {
        return 0;
    }
    CUIntArray samples;
    // Searches the dataset's whole group, not just the reported samples, so the reference may be
    // one that isn't printed.
    m_pDataManager->GetSampleIDList(group, samples);
    for (UINT id : samples) {
        CQuanSampleData sample;
        if (m_pDataManager->GetSample(static_cast<int>(id), sample) &&
            !sample.GetQualityReference().IsEmpty()) {
            return static_cast<int>(id);
        }
    }
    return 0;
}

int CCompoundChromatogramSection::Header(int y) {
    CMethodRecord method;
    methodCompound(m_nCurrentItemID, method);
    const CReportFormat& format = *reportFormat();
    return printHeading(y, format.m_CompoundsHeadingColumns, qr::sections::MethodFields(method),
                        format.m_bReportCompoundsHeadingNewLine);
}
