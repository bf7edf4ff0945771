// The Compound section: per compound of a group its heading, one cell of
// chromatograms per sample (labelled with the sample's raw data file) and
// the compound's summary table over those samples.
#pragma once

#include "sections/CChromatogramSection.h"

class CCompoundChromatogramSection : public CChromatogramSection {
public:
    CCompoundChromatogramSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                 const qr::sections::RequestLists* request);

    // The compound heading, in bold; returns its height.
    int Header(int y) override;

private:
    Settings settings(const CReportFormat& format) const override;
    void itemsAndMembers(int group, CUIntArray& items, CUIntArray& members) override;
    void narrow(int item, CUIntArray& members) const override;
    bool startsNewPage(bool first, bool fits, bool breakBefore) const override;
    void printCells(int item, const CUIntArray& members) override;
    CString cellLabel(const CQuanChromatogram& chromatogram) const override;
    // With the quality reference setting, the reference sample's maximum
    // stands for the linked one.
    double setMaximum(const CChromatograms& set, int item, const CUIntArray& members) override;
    // The first sample of the group, in the dataset's order, with a quality
    // reference; 0 for none.
    int qualityReferenceSample(int group) const;

    int m_nQualityReference = 0;
};
