// The Audit section through the driver: every entry of the audit trail once,
// over pages and column bands, page breaks that fall just before the last
// row, and the footer on every page, also without an audit trail.
#include "host/quan/CAuditTable.h"
#include "tests/sections/SectionFixture.h"

#include <set>
#include <sstream>
#include <string>

using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// Shown columns of the audit table, each widthPixels wide.
CColumns auditColumns(int widthPixels) {
    CAuditTable table;
    CColumns columns;
    table.GetDefaultColumns(columns);
    for (int i = 0; i < columns.GetTotal(); ++i) {
        CColumn column;
        columns.Get(i, column);
        column.SetWidth(widthPixels);
        columns.Set(i, column);
    }
    return columns;
}

} // namespace

class AuditSection : public SectionFixture {
protected:
    void lay(int entries, int columnWidth = 0) {
        SmallDataset data;
        data.auditEntries = entries;
        data.accepted = true;
        Use(data);
        OnlySections({SectionType::Audit});
        m_format.m_AuditColumns = columnWidth ? auditColumns(columnWidth) : CColumns();
        m_pages = Layout();
    }

    // Pages (from 1) the step's row prints on, by its action and its reason.
    std::set<int> pagesOf(int step, const char* field) const {
        const std::string text = std::string(field) + " " + std::to_string(step);
        std::set<int> pages;
        for (int page = 1; page <= m_pages; ++page) {
            for (const auto& drawn : PageTexts(page)) {
                if (drawn.text == text) {
                    pages.insert(page);
                }
            }
        }
        return pages;
    }

    int rowsOnFirstPage(int entries) {
        lay(entries);
        int rows = 0;
        for (const auto& drawn : PageTexts(1)) {
            rows += drawn.text.rfind("Step ", 0) == 0 ? 1 : 0;
        }
        return rows;
    }

    int m_pages = 0;
};

TEST_F(AuditSection, EveryEntryPrintsOnceOverPagesAndBands) {
    const int perPage = rowsOnFirstPage(300);
    ASSERT_GT(perPage, 10);
    struct Case {
        const char* name;
        int entries;
        int columnWidth; // 0: fitted, one band
        bool banded;
    };
    const Case cases[] = {
        {"one page", 5, 0, false},
        {"a break exactly before the last row", perPage + 1, 0, false},
        {"pages filled exactly", 2 * perPage, 0, false},
        {"bands over pages", 2 * perPage + 3, 300, true},
        {"each band on a page of its own", perPage, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.entries, c.columnWidth);
        EXPECT_EQ(CountTexts("Step "), c.entries);
        EXPECT_EQ(CountTexts("Reason "), c.entries);
        // The first and the last band, each under its heading on every page
        // of its rows.
        const int pagesPerBand = (c.entries + perPage - 1) / perPage;
        EXPECT_EQ(CountTexts("Time (UTC)", true), pagesPerBand);
        EXPECT_EQ(CountTexts("Reason", true), pagesPerBand);
        for (int step : {1, c.entries}) {
            EXPECT_EQ(pagesOf(step, "Step").size(), 1u) << "step " << step;
            EXPECT_EQ(pagesOf(step, "Reason").size(), 1u) << "step " << step;
        }
        if (c.banded) {
            EXPECT_LT(*pagesOf(c.entries, "Step").begin(), *pagesOf(1, "Reason").begin())
                << "the last band follows the first";
        }
        EXPECT_EQ(CountTexts("Accepted: "), m_pages) << "a footer on every page";
    }
}

TEST_F(AuditSection, WithoutAnAuditTrailOnlyTheFooterPrints) {
    lay(0);
    EXPECT_EQ(m_pages, 1);
    EXPECT_EQ(CountTexts("Time (UTC)", true), 0);
    EXPECT_EQ(CountTexts("Accepted: "), 1);
}

TEST_F(AuditSection, ThePdfHoldsEveryEntryOnce) {
    SmallDataset data;
    data.auditEntries = 130;
    Use(data);
    OnlySections({SectionType::Audit});
    const std::string pdf = PrintPdf(Request());
    ASSERT_FALSE(pdf.empty());
    EXPECT_GT(PageCount(pdf), 1);
    std::set<std::string> steps;
    int rows = 0;
    for (int page = 1; page <= PageCount(pdf); ++page) {
        std::istringstream text(PageText(pdf, page));
        for (std::string line; std::getline(text, line);) {
            const size_t at = line.find("Step ");
            if (at != std::string::npos) {
                ++rows;
                steps.insert(line.substr(at, line.find(' ', at + 5) - at));
            }
        }
    }
    EXPECT_EQ(rows, 130);
    EXPECT_EQ(steps.size(), 130u);
}
