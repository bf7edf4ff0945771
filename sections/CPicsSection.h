// The PICS section: the spectrum found at each sample's peak beside the
// compound's library reference, with the peak's forward and reverse fit.
// By compound, a compound heading with the reference, then one cell per
// sample; by sample, a sample heading, then one cell per compound holding
// both spectra head to head. Peaks below the compound's report limit are
// left out when the format asks for it.
#pragma once

#include "sections/CReportSection.h"
#include "sections/ChartCells.h"

#include <memory>

class CMethodData;
class CPeakData;
class CQuanSpectrumCtrl;
class CQuanSpectrumGraph;

class CPicsSection : public CReportSection {
public:
    CPicsSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                 const qr::sections::RequestLists* request);
    ~CPicsSection() override;

    // Prints the section from context.y and returns it; 0 without a report
    // format or a screen to size the cells from. Reads no summary output.
    int Print(const qr::sections::SectionContext& context) override;
    // By sample, the current sample's heading; by compound nothing (0).
    int Header(int y) override;

    const qr::sections::ChartCells& Cells() const { return m_cells; }

private:
    // Wherever a page may break: the pending titles (after a page break
    // when newPage), and the current cell under them.
    void titleStep(bool newPage);
    void printGroup(bool& first);
    void printItem(int item, bool& first);
    // Whether an item lays out any cell: an item with none prints nothing,
    // not even its heading or a page of its own.
    bool compoundHasCell(int compound);
    bool sampleHasCell(int sample);
    void printCompound(int compound);
    void printSampleCell(int sample, bool& rowHasChart);
    void printSample(int sample);
    void printCompoundCell(int compound, bool& rowHasChart);
    // Past the printable right, the cell goes to the next row: a cell
    // height down after a row with a chart, else three bold lines.
    void wrapIfBeyond(bool& rowHasChart);
    // The peak is left out: the format drops unreportable peaks and the
    // compound is not always printed.
    bool suppressed(const CMethodData& method, const CPeakData& peak) const;
    bool readMethodCompound(int compound, CMethodData& out) const;
    // The spectrum graphs, each owning its spectrum; null when the dataset
    // has no such spectrum.
    std::unique_ptr<CQuanSpectrumGraph> referenceGraph(int compound) const;
    std::unique_ptr<CQuanSpectrumGraph> picsGraph(int sample, int compound) const;
    // Draws the graphs inserted so far into area and frees them.
    void drawChart(CRect area);
    void textAt(int dy, const CString& text, bool bold);

    qr::sections::ChartCells m_cells;
    std::unique_ptr<CQuanSpectrumCtrl> m_pControl;
    bool m_bByCompound = true;
};
