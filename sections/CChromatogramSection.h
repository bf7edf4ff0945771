// What the Compound and Sample chromatogram sections share: per item of a
// group (a compound or a sample) its heading, a grid of labelled cells of
// chromatograms of its members (the samples or the compounds), confirmatory
// traces stacked in their quantitation trace's cell, and the summary table
// of the item over its members.
#pragma once

#include "platform/core/CString.h"
#include "sections/CReportSection.h"
#include "sections/ChartCellLayout.h"
#include "sections/ChartStyleWords.h"

class CChromatograms;
class CColumns;
class CCompoundOption;
class CCompoundOptions;
class CMethodRecord;
class CQuanChromatogram;
class CQuanChromatogramCtrl;
class CQuanChromatogramGraph;
class CQuanDataChromatograms;
class CSamplesAndCompounds;
class CSummaryOutput;

class CChromatogramSection : public CReportSection {
public:
    // Not owned; null prints every member.
    void SetSamplesAndCompounds(CSamplesAndCompounds* selection) { m_pSelection = selection; }

    // The selection and the summary output from the context, then
    // PrintSection.
    int Print(const qr::sections::SectionContext& context) override;
    // Prints every requested group's items from y; returns y, or 0 when
    // the format information holds no report format or the screen's
    // resolution cannot be read. A null summary prints no summary tables.
    int PrintSection(CDC* dc, CPrintInfo* info, int y, CSummaryOutput* summary);
    // A page break first when newPage, the pending titles and the item
    // heading; the current cell then starts at the print position.
    void PrintPendingTitles(bool& newPage) override;

    const qr::sections::ChartCells& Cells() const { return m_cells; }

protected:
    // The settings of one section's keys.
    struct Settings {
        qr::sections::CellKeys cellKeys;
        qr::sections::ChroKeys chroKeys;
        // The compounds come from the compound options.
        bool useOptions;
        const CCompoundOptions* options;
        bool stackConfirmatory;
        bool linkVertical;
        int displayRange;
        bool fitPage;
        bool showSummary;
        bool allowSplit;
        bool groups;
        bool traces;
    };

    CChromatogramSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                         const qr::sections::RequestLists* request, bool byCompound);

    virtual Settings settings(const CReportFormat& format) const = 0;
    // The group's items and every item's members before the selection.
    virtual void itemsAndMembers(int group, CUIntArray& items, CUIntArray& members) = 0;
    // The members of item that the selection keeps.
    virtual void narrow(int item, CUIntArray& members) const = 0;
    // Whether item starts on a new page: fits says whether it fits below
    // the print position, breakBefore whether a page-break entry stood
    // before it.
    virtual bool startsNewPage(bool first, bool fits, bool breakBefore) const = 0;
    // Prints the cells of item over members.
    virtual void printCells(int item, const CUIntArray& members) = 0;
    // The bold line above a cell of chromatogram; empty for none.
    virtual CString cellLabel(const CQuanChromatogram& chromatogram) const = 0;
    // The largest intensity the set's cells are drawn up to; 0 or less for
    // none.
    virtual double setMaximum(const CChromatograms& set, int item, const CUIntArray& members);

    // Appends the chromatograms of sample and compound to set.
    void gather(int sample, int compound, CChromatograms& set) const;
    // Draws the set's cells in the grid.
    void drawCells(const CChromatograms& set, double maximum);
    // The largest intensity of the chromatograms of set (of sample only
    // when it is not 0) over the set's time window.
    double maximumOver(const CChromatograms& set, int sample) const;
    // The group's method compound of the ID; false when there is none.
    bool methodCompound(int compound, CMethodRecord& out) const;
    // The compound option of the compound; null when the compounds do not
    // come from the options or none names it.
    const CCompoundOption* optionOf(int compound) const;
    // The compound options as a list of compound IDs and page-break
    // entries, in the options' order.
    void optionsList(int group, CUIntArray& out) const;
    // The heading of columns with the field texts, wrapped at the window
    // extent; its height measured from the print position.
    int printHeading(int y, const CColumns& columns, const qr::sections::FieldText& text,
                     bool fieldPerLine);

    CSamplesAndCompounds* m_pSelection = nullptr;
    CSummaryOutput* m_pSummary = nullptr;
    int m_nCurrentItemID = 0;
    Settings m_settings{};

private:
    void printGroups();
    void printItem(int item, CUIntArray& members, bool first, bool breakBefore);
    bool stacked(const CQuanChromatogram& chromatogram) const;
    int cellCount(const CChromatograms& set) const;
    void fitCells(int count);
    CQuanChromatogramGraph* buildGraph(const CQuanChromatogram& chromatogram, int index) const;
    void timeWindow(const CQuanChromatogram& chromatogram, double& start, double& end) const;
    void applyTimeOverride(int compound, double& start, double& end) const;
    void drawCell(const CQuanChromatogram& last, int stackedCount, double maximum);
    void printSummary(int item, const CUIntArray& members);
    // In place of a summary table not one row of which fits an empty page.
    void printUnfitNotice();

    bool m_bByCompound;
    CKROOutputBase* m_pOutput = nullptr;
    CQuanChromatogramCtrl* m_pControl = nullptr;
    CQuanDataChromatograms* m_pSource = nullptr;
    qr::sections::ChromatogramLook m_look;
    qr::sections::ChartCells m_cells;
};
