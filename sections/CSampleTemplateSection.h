// The Sample Template section: for every sample, one page per sample
// template page of the format, its compound windows laid out by the page's
// XML layout scaled to the space under the titles, each window's traces
// drawn over the window's print range, overlaid or stacked.
#pragma once

#include "sections/CReportSection.h"
#include "sections/ChartStyleWords.h"

#include <list>

class CChromatograms;
class CCompoundTemplate;
class CCompoundWindowTemplate;
class CQuanChromatogramCtrl;
class CQuanDataChromatograms;

class CSampleTemplateSection : public CReportSection {
public:
    CSampleTemplateSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                           const qr::sections::RequestLists* request);

    int Print(const qr::sections::SectionContext& context) override;
    // Prints every requested sample's pages from y; returns y, or 0 when the
    // format information holds no report format or there is no screen to
    // read the resolution of.
    int PrintSection(CDC* dc, CPrintInfo* info, int y);
    // The sample heading in bold, wrapped at the section's width; returns
    // its height.
    int Header(int y) override;
    // The sample heading goes on every page.
    void PrintPendingTitles(bool& newPage) override;

private:
    void printSamples(std::list<CCompoundTemplate>& pages);
    void printPage(CCompoundTemplate& page);
    void printWindow(const CCompoundTemplate& page, const CCompoundWindowTemplate& window,
                     const CRect& area);
    // The group's method compound of the name in any case; false for none.
    bool findCompound(const CString& name, int& compound) const;
    // Copies of the sample's chromatograms of compound that the window's
    // traces name, in trace order.
    void gather(int compound, const CCompoundWindowTemplate& window, CChromatograms& set) const;
    void addGraphs(const CChromatograms& set);
    // The window's time range over set; false for the control's own.
    bool printRange(const CCompoundWindowTemplate& window, const CChromatograms& set, double& start,
                    double& end) const;

    CKROOutputBase* m_pOutput = nullptr;
    CQuanChromatogramCtrl* m_pControl = nullptr;
    CQuanDataChromatograms* m_pSource = nullptr;
    qr::sections::ChromatogramLook m_look;
};
