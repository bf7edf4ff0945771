// The Calibration section: per group, one row per calibrated compound with
// its residuals chart and its response curve.
#pragma once

#include "sections/CReportSection.h"
#include "sections/ChartCells.h"

class CQuanCalibrationCtrl;

class CCalibrationSection : public CReportSection {
public:
    CCalibrationSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                        const qr::sections::RequestLists* request);
    ~CCalibrationSection() override = default;

    // The engine's Generate on this section.
    int Print(const qr::sections::SectionContext& context) override;

    // Prints the whole section from y; returns y.
    int Generate(CDC* dc, CPrintInfo* info, int y, CKROOutputBase* output) override;
    void PrintPendingTitles(bool& newPage) override;

    const qr::sections::ChartCells& Cells() const { return m_cells; }

private:
    void placeTemplate(CDC* dc);
    void printCompound(CQuanCalibrationCtrl& control, int compound, bool first);
    // False, with the line to print instead, when the compound's method
    // entry or calibration cannot be read.
    bool setUpControl(CQuanCalibrationCtrl& control, int compound, CString& missing);
    void drawChart(CQuanCalibrationCtrl& control, int graph, bool enabled);

    qr::sections::ChartCells m_cells;
};
