// The Sample section: per sample of a group its heading, one cell of
// chromatograms per compound (labelled with the compound's name or its
// alias) in blocks that page-break entries end, and the sample's summary
// table over those compounds.
#pragma once

#include "sections/CChromatogramSection.h"

class CSampleChromatogramSection : public CChromatogramSection {
public:
    CSampleChromatogramSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                               const qr::sections::RequestLists* request);

    // The sample heading, in bold; returns its height.
    int Header(int y) override;

private:
    Settings settings(const CReportFormat& format) const override;
    void itemsAndMembers(int group, CUIntArray& items, CUIntArray& members) override;
    void narrow(int item, CUIntArray& members) const override;
    bool startsNewPage(bool first, bool fits, bool breakBefore) const override;
    void printCells(int item, const CUIntArray& members) override;
    CString cellLabel(const CQuanChromatogram& chromatogram) const override;
};
