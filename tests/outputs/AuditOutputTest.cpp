// The audit output: the pieces it prints a table in (down a band of
// columns, then across), when it says the table is done, the restart of a
// new output after an unfinished one, and the soft copy.
#include "format/CFormatInfo.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CAuditTable.h"
#include "outputs/CAuditOutput.h"
#include "tests/host/table/TableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Id = CAuditTable::eColumnIdentifiers;

constexpr int kColumnWidth = 160;                 // every cell on one line
// This makes 370 units: two columns need 320 and fit, a third would need 480 and goes to the next
// band.
constexpr int kPageWidth = 2 * kColumnWidth + 50; // two columns a band

class AuditOutputTest : public testing::Test {
protected:
    // Builds a fresh dataset on each call, so one test can attach different row counts in turn.
    // Entries are numbered from 1, which lets a test look for the last one by name.
    void attach(int entries) {
        auto dataset = std::make_shared<qr::dataset::Dataset>();
        for (int i = 0; i < entries; ++i) {
            dataset->audit.push_back(
                {1764572400 + 60 * i, "ana", "Entry " + std::to_string(i + 1), "", "", "", ""});
        }
        dataset->Index();
        m_manager.Attach(dataset);
    }

    // The first `columns` of time, user, action, fixed widths.
    void useColumns(int columns) {
        const Id ids[] = {Id::eColTime, Id::eColUser, Id::eColAction};
        m_info.m_Audit.m_Columns.RemoveAll();
        for (int c = 0; c < columns; ++c) {
            m_info.m_Audit.m_Columns.Add(qr::test::MakeColumn("H", ids[c], kColumnWidth));
        }
    }

    // Call attach() and useColumns() first: the output works on the fixture's manager and format,
    // and its table is initialised here, before any printing.
    std::unique_ptr<CAuditOutput> makeOutput() {
        auto output = std::make_unique<CAuditOutput>(&m_manager, &m_info, false, 0);
        EXPECT_TRUE(output->GetAuditTable()->InitialiseTable());
        return output;
    }

    // Heights of the heading row and of a row, as a table of one and of two
    // rows prints them.
    void measure(int& heading, int& row) {
        // With one row the height is heading + row, with two it is heading + 2 * row, so the
        // difference is a row: 50 and 80 would give a row of 30 and a heading of 20. The page is
        // tall enough for both to fit in one piece. Two rows and two columns stay set afterwards,
        // so a test has to choose its own data after measuring.
        useColumns(2);
        qr::test::TablePage page(kPageWidth, 2000);
        const auto heightOf = [&](int rows) {
            attach(rows);
            bool done = false;
            return static_cast<int>(
                makeOutput()->PrintTable(&page.dc(), &page.info(), 1, rows, done));
        };
        const int one = heightOf(1);
        row = heightOf(2) - one;
        heading = one - row;
    }

    CQuanDataManager m_manager;
    CFormatInfo m_info;
};

TEST_F(AuditOutputTest, EveryRowOfEveryBandPrintsAndDoneComesWithTheLastPiece) {
    int heading = 0;
    int row = 0;
    measure(heading, row);
    // The height of a row is a divisor further on, so zero has to stop the test here.
    ASSERT_GT(row, 0);
    struct Case {
        const char* name;
        int rows;
        int rowsPerPage;
        int columns;
    };
    const Case cases[] = {
        {"one page, one band", 3, 4, 2},
        {"a break exactly before the last row", 5, 4, 2},
        {"a break exactly before the last band", 4, 4, 3},
        {"both", 5, 4, 3},
        {"rows filling pages exactly", 8, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attach(c.rows);
        useColumns(c.columns);
        auto output = makeOutput();
        // The page fits the heading and exactly rowsPerPage rows, which puts each break where the
        // case name says.
        qr::test::TablePage page(kPageWidth, heading + c.rowsPerPage * row);
        std::vector<int> rowsPrinted;
        bool done = false;
        // The limit of 20 calls ends the loop if done is never set; the count check after it then
        // fails.
        for (int call = 0; !done && call < 20; ++call) {
            const long height = output->PrintTable(&page.dc(), &page.info(), 1, c.rows, done);
            // Each piece prints the heading again, so it is taken off before the height is turned
            // into rows.
            rowsPrinted.push_back(static_cast<int>((height - heading) / row));
        }
        // Both divisions round up: 5 rows at 4 a page make (5 + 3) / 4 = 2 pages, and 3 columns
        // make (3 + 1) / 2 = 2 bands, so the case "both" needs four pieces. An exact match shows
        // that done comes neither early nor late.
        const int pagesPerBand = (c.rows + c.rowsPerPage - 1) / c.rowsPerPage;
        const int bands = (c.columns + 1) / 2;
        ASSERT_EQ(static_cast<int>(rowsPrinted.size()), pagesPerBand * bands);
        for (int band = 0; band < bands; ++band) {
            int total = 0;
            for (int p = 0; p < pagesPerBand; ++p) {
                // Pieces come down one band before the next begins, so a band's pages lie side by
                // side in the list.
                total += rowsPrinted[static_cast<size_t>(band * pagesPerBand + p)];
            }
            EXPECT_EQ(total, c.rows) << "band " << band + 1;
        }
    }
}

TEST_F(AuditOutputTest, ANewOutputStartsAtTheFirstRowAfterOneLeftUnfinished) {
    int heading = 0;
    int row = 0;
    measure(heading, row);
    attach(6);
    useColumns(2);
    qr::test::TablePage page(kPageWidth, heading + 4 * row);
    bool done = false;
    // The temporary output is destroyed at the end of this statement with two of its six rows
    // unprinted.
    makeOutput()->PrintTable(&page.dc(), &page.info(), 1, 6, done);
    ASSERT_FALSE(done);
    // Abandoned after its first page; the next job's table starts over.
    auto output = makeOutput();
    // Four rows again, not the two left over, show that the new output began at row 1; the next
    // call prints rows 5 and 6 and finishes.
    EXPECT_EQ(output->PrintTable(&page.dc(), &page.info(), 1, 6, done), heading + 4 * row);
    EXPECT_FALSE(done);
    EXPECT_EQ(output->PrintTable(&page.dc(), &page.info(), 1, 6, done), heading + 2 * row);
    EXPECT_TRUE(done);
}

TEST_F(AuditOutputTest, WithoutATableNothingPrintsAndTheTableIsDone) {
    attach(2);
    CAuditOutput output(&m_manager, &m_info, false, 0);
    output.SetAuditTable(nullptr);
    qr::test::TablePage page(kPageWidth, 400);
    bool done = false;
    // done must be set even though nothing is printed, or a caller looping until done would never
    // stop.
    EXPECT_EQ(output.PrintTable(&page.dc(), &page.info(), 1, 2, done), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(output.GetRowHeight(&page.dc()), 0);
}

TEST_F(AuditOutputTest, SoftCopyIsTitlePrintedLineAndTheWholeTable) {
    attach(3);
    CAuditOutput output(&m_manager, &m_info, false, 0);
    CUIntArray unused;
    const std::string text = output.FormOutput(unused).GetString();
    const std::string title = "Tallisor Audit Report \r\n\r\nPrinted ";
    ASSERT_EQ(text.substr(0, title.size()), title);
    CString table;
    // The -1 arguments ask for all rows and all columns, so this is the full table to compare
    // with.
    output.GetAuditTable()->AppendToString(table, 3, -1, -1);
    // The title has a blank line of its own, so the search starts after it. The text between
    // "Printed " and the next blank line is not compared; the table starts 4 characters on, past
    // the two line ends.
    const size_t body = text.find("\r\n\r\n", title.size());
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(text.substr(body + 4), std::string(table.GetString()) + "\r\n\r\n");
    EXPECT_NE(text.find("\tEntry 3"), std::string::npos);
    // GetText gives back the text that FormOutput last built.
    EXPECT_STREQ(output.GetText(), text.c_str());
}

} // namespace
