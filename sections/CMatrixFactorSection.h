// The Matrix Factor section: per group, under the group title block, every
// analyte's matrix factors as its title, its solvent table and its matrix
// table, the analytes parted by a line.
#pragma once

#include "sections/CReportSection.h"

class CMatrixFactorOutput;

class CMatrixFactorSection : public CReportSection {
public:
    CMatrixFactorSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                         const qr::sections::RequestLists* request);
    ~CMatrixFactorSection() override = default;

    // Prints every requested group through a matrix factor output of its
    // own, each group after the first from a new page; returns y, or 0 when
    // the output has no table.
    int Print(const qr::sections::SectionContext& context) override;
    // The title block only: the section has no header of its own.
    void PrintPendingTitles(bool& newPage) override;
    // The pending titles and the item title's two bold lines.
    int GetPendingTitlesHeight() override;
    // The current item's title in bold at the print position; its height,
    // the print position unchanged.
    int PrintItemTitle(const CMatrixFactorOutput& output);

private:
    void printItem(CMatrixFactorOutput& output, int rowHeight);
    // Room a table of count samples needs below the print position.
    int keepNeed(int count, int rowHeight, int need) const;
    void printTable(CMatrixFactorOutput& output, bool solvent, int need);
    // A new page; with item, its title again at the top.
    void breakPage(const CMatrixFactorOutput* item);
};
