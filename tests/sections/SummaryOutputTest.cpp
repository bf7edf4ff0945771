// The summary output printing its table in page pieces: down every row of a
// band of columns, then across to the next band, with the print range and
// the row-number setting.
#include "host/quan/CSummaryTable.h"
#include "outputs/CSummaryOutput.h"
#include "platform/app/CPrintInfo.h"
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/sections/SectionFixture.h"

#include <regex>

using qr::test::DrawnText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// What one PrintTable call put on its page.
struct Piece {
    std::vector<std::string> samples; // sample names, in printed order
    std::vector<std::string> areas;   // areas of compound 1, in printed order
    std::vector<std::string> texts;
    bool done = false;
    long height = 0;

    bool Has(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

class SummaryOutput : public SectionFixture {
protected:
    SummaryOutput() : m_page(2480, 3508, kDpi) {}

    void Make(int samples) {
        SmallDataset data;
        data.samplesPerGroup = samples;
        Use(data);
        m_output = std::make_unique<CSummaryOutput>(&m_manager, &m_formatInfo, true, 0, nullptr);
        CUIntArray ids;
        m_manager.GetSampleIDList(1, ids);
        m_output->SetGroupID(1);
        m_output->SetSampleIDList(ids);
    }
    Piece Print(int height, bool summarySection = true, unsigned compound = 1) {
        m_info.m_rectDraw.SetRect(0, 0, 2480, height);
        Piece piece;
        piece.height =
            m_output->PrintTable(&m_page.dc, &m_info, summarySection, compound, piece.done);
        static const std::regex sample("G1S[0-9]{3}");
        static const std::regex area("[12][0-9]{5}");
        for (const DrawnText& text : qr::test::TextsOf(m_page.Close())) {
            piece.texts.push_back(text.text);
            if (std::regex_match(text.text, sample)) {
                piece.samples.push_back(text.text);
            }
            if (std::regex_match(text.text, area)) {
                piece.areas.push_back(text.text);
            }
        }
        return piece;
    }
    // The height of a piece of n rows: the heading, then n rows.
    int PieceHeight(double rows) {
        const long row = m_output->GetRowHeight(&m_page.dc);
        CUIntArray one;
        one.Add(1);
        CUIntArray all;
        m_output->GetIDList(all);
        m_output->SetSampleIDList(one);
        // Every band of the one-row table, so the next table starts afresh.
        const Piece single = Print(100000);
        bool done = single.done;
        for (int band = 0; band < 20 && !done; ++band) {
            done = Print(100000).done;
        }
        EXPECT_TRUE(done) << "every band of a one-row table prints";
        m_output->SetSampleIDList(all);
        return static_cast<int>(single.height + (rows - 1) * row);
    }

    qr::test::RecordedChartPage m_page;
    CPrintInfo m_info;
    std::unique_ptr<CSummaryOutput> m_output;
};

std::string name(int sample) {
    return SmallDataset::SampleName(1, sample);
}

} // namespace

TEST_F(SummaryOutput, PiecesGoDownEveryRowOfABandThenAcross) {
    struct Case {
        const char* what;
        int columnWidth; // screen pixels; 0 keeps the default columns
        int bands;
        size_t pieces;
    } cases[] = {{"default columns", 0, 1, 3},
                 // A band follows the last rows of the band before on
                 // their page: 20 rows leave room for 29 more.
                 {"every column, 100 px each, area last", 100, 3, 7}};
    for (const Case& c : cases) {
        if (c.columnWidth > 0) {
            m_format.m_CompoundSummaryColumns = qr::test::AllSummaryColumns(true, c.columnWidth);
        }
        Make(120);
        const int height = PieceHeight(50.5); // 50 rows fit, 51 do not
        std::vector<Piece> pieces;
        for (int call = 0; call < 12 && (pieces.empty() || !pieces.back().done); ++call) {
            pieces.push_back(Print(height));
        }
        ASSERT_EQ(pieces.size(), c.pieces) << c.what;
        // Every band goes down every row from the first; the name column
        // names the rows in every band, the area column ends the last.
        std::vector<std::string> names, areas, allNames, allAreas;
        for (int s = 1; s <= 120; ++s) {
            names.push_back(name(s));
            areas.push_back(std::to_string(100000 + 1000 * s + 37));
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            EXPECT_EQ(piece.done, i + 1 == pieces.size()) << c.what << " piece " << i;
            EXPECT_TRUE(piece.Has("Sample Name")) << c.what << " piece " << i;
            EXPECT_LE(piece.samples.size(), 50u * c.bands) << c.what << " piece " << i;
            allNames.insert(allNames.end(), piece.samples.begin(), piece.samples.end());
            allAreas.insert(allAreas.end(), piece.areas.begin(), piece.areas.end());
        }
        std::vector<std::string> expectedNames;
        for (int band = 0; band < c.bands; ++band) {
            expectedNames.insert(expectedNames.end(), names.begin(), names.end());
        }
        EXPECT_EQ(allNames, expectedNames) << c.what;
        EXPECT_EQ(allAreas, areas) << c.what;
        EXPECT_TRUE(pieces.back().Has("Area")) << c.what;
        EXPECT_TRUE(CSummaryOutput::s_bRestart) << "a finished table starts the next from the top";
        EXPECT_EQ(m_output->GetTable()->GetPrintRow(), 1);
    }
}

TEST_F(SummaryOutput, PrintRangeLimitsRowsAndColumns) {
    struct Case {
        long firstRow, lastRow, firstColumn, lastColumn;
        int first, last; // sample rows printed
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {0, 0, 0, 0, 1, 12, {"Sample Name", "Area", "Flags"}, {}},
        {3, 7, 0, 0, 3, 7, {"Sample Name", "Flags"}, {}},
        {0, 0, 2, 3, 0, 0, {"Sample ID", "Type"}, {"Sample Name", "Area"}},
        {11, 0, 1, 1, 11, 12, {"Sample Name"}, {"Sample ID", "Flags"}},
    };
    for (const Case& c : cases) {
        Make(12);
        m_output->SetPrintRange(c.firstRow, c.lastRow, c.firstColumn, c.lastColumn);
        const Piece piece = Print(100000);
        EXPECT_TRUE(piece.done) << c.firstRow << "-" << c.lastRow;
        std::vector<std::string> expected;
        for (int s = c.first; s >= 1 && s <= c.last; ++s) {
            expected.push_back(name(s));
        }
        EXPECT_EQ(piece.samples, expected) << c.firstRow << "-" << c.lastRow;
        for (const std::string& heading : c.shown) {
            EXPECT_TRUE(piece.Has(heading)) << heading;
        }
        for (const std::string& heading : c.hidden) {
            EXPECT_FALSE(piece.Has(heading)) << heading;
        }
    }
}

TEST_F(SummaryOutput, RowNumbersFollowTheirBitOfTheSetting) {
    struct Case {
        int mask;
        bool summarySection;
        bool byCompound;
        bool numbers;
    } cases[] = {
        {2, true, false, true},  {2, true, true, false},  {2, false, false, false},
        {2, false, true, false}, {4, true, true, true},   {4, true, false, false},
        {8, false, true, true},  {1, false, false, true}, {65535, true, true, true},
        {0, true, false, false},
    };
    for (const Case& c : cases) {
        m_format.m_nReportPrintRowNumberColumn = c.mask;
        Make(3);
        CUIntArray ids;
        if (c.byCompound) {
            m_manager.GetSampleIDList(1, ids);
            m_output->SetSampleIDList(ids);
        } else {
            m_manager.GetMethodCompoundIDList(1, ids);
            m_output->SetCompoundIDList(ids);
        }
        const Piece piece = Print(100000, c.summarySection, 1);
        EXPECT_EQ(piece.Has("1") && piece.Has("2") && piece.Has("3"), c.numbers)
            << "mask " << c.mask << " summary " << c.summarySection << " by compound "
            << c.byCompound;
    }
}

// A piece goes on with the rows the last piece printed only when it prints
// the same table: another list of samples or another compound is read
// afresh, and goes on from the same row.
TEST_F(SummaryOutput, APieceOfAnotherListOrCompoundReadsItsRowsAfresh) {
    struct Case {
        const char* what;
        int firstSample; // the list after the first piece: this sample to 120
        unsigned compound;
    } cases[] = {{"same table", 1, 1}, {"other samples", 61, 1}, {"other compound", 1, 2}};
    for (const Case& c : cases) {
        Make(120);
        const int height = PieceHeight(50.5); // 50 rows fit, 51 do not
        ASSERT_FALSE(Print(height).done) << c.what;
        CUIntArray ids;
        for (int s = c.firstSample; s <= 120; ++s) {
            ids.Add(static_cast<UINT>(s));
        }
        m_output->SetSampleIDList(ids);
        const Piece piece = Print(height, true, c.compound);
        std::vector<std::string> names, areas;
        for (int row = 51; row <= std::min(100, 121 - c.firstSample); ++row) {
            const int s = c.firstSample + row - 1;
            names.push_back(name(s));
            areas.push_back(std::to_string(100000 + 1000 * s + 37 * static_cast<int>(c.compound)));
        }
        EXPECT_EQ(piece.samples, names) << c.what;
        EXPECT_EQ(piece.areas, areas) << c.what;
    }
}
