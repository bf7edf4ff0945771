// The Compound Summary and Sample Summary sections: one summary table per
// compound (rows: the group's samples, optionally followed by the compound's
// calibration curve) or per sample (rows: its compounds), each under its
// heading.
#pragma once

#include "sections/CReportSection.h"
#include "sections/ChartCells.h"

class CCalibrationData;
class CQuanCalibrationCtrl;
class CSamplesAndCompounds;
class CSummaryOutput;

class CSummarySection : public CReportSection {
public:
    CSummarySection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                    const qr::sections::RequestLists* request);
    ~CSummarySection() override = default;

    // By compound for the Compound Summary type, else by sample; returns
    // y, or 0 when the format information holds no report format (by
    // compound also when the screen's resolution cannot be read).
    int Print(const qr::sections::SectionContext& context) override;
    // The compound or sample heading, in bold; returns its height.
    int Header(int y) override;
    void PrintPendingTitles(bool& newPage) override;

private:
    struct Item {
        int id;
        CUIntArray members;
    };

    // Every requested group's compounds or samples.
    void printGroups();

    bool placeTemplate(CDC* dc);
    void members(int group, int item, CUIntArray& out) const;
    bool skipped(int item) const;
    void printItem(const Item& item, bool first);
    void printTable(const Item& item, int reserve);
    void printChart(int compound);
    // In place of a table not one row of which fits an empty page: a line
    // on the page and a message saying how many rows are left out.
    void printUnfitNotice(const Item& item);
    // The compound's or the sample's name.
    CString itemName(int id) const;
    bool readCalibration(int compound, CCalibrationData& data, int& calibration) const;
    int compoundHeading(int y);
    int sampleHeading(int y);

    bool m_bByCompound = true;
    CSamplesAndCompounds* m_pSelection = nullptr;
    CSummaryOutput* m_pSummary = nullptr;
    CQuanCalibrationCtrl* m_pControl = nullptr;
    int m_nCurrentItemID = 0;
    long m_lRowHeight = 0;
    qr::sections::ChartCells m_cells;

    // The calibration description of the current compound has printed.
    static bool s_bDescriptionPrinted;
};
