// The totals output: its pieces (every row of a band of columns, then the
// next band; done only after the total of the last band, also when a piece
// ends just before it), each new table and each new output from the first
// row, the rows read again when a table starts, and the soft copy.
#include "format/CFormatInfo.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CTotalsTable.h"
#include "outputs/CTotalsOutput.h"
#include "platform/app/CPrintInfo.h"
#include "tests/host/table/TableTestSupport.h"
#include "tests/outputs/TablePiece.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Id = CTotalsTable::eColumnIdentifiers;

// Totals group "G" of R1..R4 (R1 its totals entry) and group "H" of R5 alone
// (a totals-group entry); samples S1 and S2 with every peak, R<n> in sample
// s at n + s / 4.
std::shared_ptr<qr::dataset::Dataset> dataset(bool flagged) {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    for (int id = 1; id <= 5; ++id) {
        qr::dataset::Compound compound;
        compound.id = id;
        compound.name = "R" + std::to_string(id);
        compound.units = "ng/mL";
        compound.totalsGroup = id < 5 ? "G" : "H";
        method.compounds.push_back(compound);
    }
    method.compounds[0].totalsEntry = flagged;
    method.compounds[4].totalsGroupEntry = flagged;
    dataset->methods.push_back(method);
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    for (int s = 1; s <= 2; ++s) {
        qr::dataset::Sample sample;
        sample.id = s;
        sample.rawFile = "S" + std::to_string(s) + ".raw";
        sample.sampleId = "ID-" + std::to_string(s);
        for (int id = 1; id <= 5; ++id) {
            qr::dataset::Peak peak;
            peak.compound = id;
            peak.area = 1000;
            peak.conc = id + s / 4.0;
            sample.peaks.push_back(peak);
        }
        group.samples.push_back(sample);
    }
    dataset->groups.push_back(group);
    dataset->Index();
    return dataset;
}

std::vector<std::string> names(int first, int last) {
    std::vector<std::string> out;
    for (int id = first; id <= last; ++id) {
        out.push_back("R" + std::to_string(id));
    }
    return out;
}

using Piece = qr::test::TablePiece;

class TotalsOutput : public testing::Test {
protected:
    static constexpr int kWidth = 1000;

    TotalsOutput() : m_page(kWidth, 4000, 96) {
        m_manager.Attach(dataset(true));
        for (const Id id : {Id::eColName, Id::eColAmount, Id::eColUnits}) {
            m_info.m_Totals.m_Columns.Add(
                qr::test::MakeColumn("H" + CString(std::to_string(id)), id, 200));
        }
    }

    // The output's table on sample and totals compound, read.
    std::unique_ptr<CTotalsOutput> Make(int sample = 1, int compound = 1) {
        auto output = std::make_unique<CTotalsOutput>(&m_manager, &m_info, false, 0);
        Show(*output, sample, compound);
        return output;
    }
    static void Show(CTotalsOutput& output, int sample, int compound) {
        output.GetTable()->SetSampleID(sample, false);
        output.GetTable()->SetCompoundID(compound, false);
        output.GetTable()->InitialiseTable();
    }
    Piece Print(CTotalsOutput& output, int height, int width = kWidth) {
        return qr::test::PrintTablePiece(output, output.GetTable()->GetNumberOfRows(), m_page,
                                         m_printInfo, width, height, "R");
    }
    // The height of group G's whole table of heading and rows rows.
    long TableHeight(int rows) {
        auto output = Make();
        const Piece whole = Print(*output, 4000);
        EXPECT_TRUE(whole.done);
        const long row = output->GetRowHeight(&m_page.dc);
        return whole.height - (output->GetTable()->GetNumberOfRows() - rows) * row;
    }

    CQuanDataManager m_manager;
    CFormatInfo m_info;
    qr::test::RecordedChartPage m_page;
    CPrintInfo m_printInfo;
};

TEST_F(TotalsOutput, PiecesEndWhereThePageEndsAndTheTotalStillPrints) {
    struct Case {
        int rowsPerPage;
        std::vector<std::vector<std::string>> pieces; // members; the total ends the last
    };
    const Case cases[] = {
        {5, {names(1, 4)}},
        {4, {names(1, 4), {}}}, // a break just before the total
        {2, {names(1, 2), names(3, 4), {}}},
    };
    for (const Case& c : cases) {
        // Half a row to spare: the page holds rowsPerPage rows, not one more.
        const long room = TableHeight(c.rowsPerPage) +
                          (TableHeight(c.rowsPerPage + 1) - TableHeight(c.rowsPerPage)) / 2;
        auto output = Make();
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Piece piece = Print(*output, static_cast<int>(room));
            const bool last = i + 1 == c.pieces.size();
            EXPECT_EQ(piece.names, c.pieces[i]) << c.rowsPerPage << " rows a page, piece " << i;
            EXPECT_EQ(piece.Has("Total"), last) << c.rowsPerPage << " rows a page, piece " << i;
            EXPECT_EQ(piece.done, last) << c.rowsPerPage << " rows a page, piece " << i;
        }
    }
}

TEST_F(TotalsOutput, EveryRowOfABandPrintsBeforeTheLastBand) {
    auto output = Make();
    // Two 200-pixel columns and the row numbers fit 500 pixels, three do
    // not: the last band is the units alone, beside the names again.
    const long room = TableHeight(4) + (TableHeight(5) - TableHeight(4)) / 2;
    struct Expected {
        std::vector<std::string> names;
        const char* text; // a cell of the band's last column
        bool total;
        bool done;
    };
    const Expected pieces[] = {
        {names(1, 4), "1.25", false, false},
        {{}, "11", true, false}, // 1.25 + 2.25 + 3.25 + 4.25 = 11; the total alone
        {names(1, 4), "ng/mL", false, false},
        {{}, "ng/mL", true, true},
    };
    for (const Expected& expected : pieces) {
        const Piece piece = Print(*output, static_cast<int>(room), 500);
        EXPECT_EQ(piece.names, expected.names) << expected.text;
        EXPECT_TRUE(piece.Has(expected.text)) << expected.text;
        EXPECT_EQ(piece.Has("Total"), expected.total) << expected.text;
        EXPECT_EQ(piece.done, expected.done) << expected.text;
        if (piece.done) {
            break;
        }
    }
}

TEST_F(TotalsOutput, EachTableAndEachNewOutputStartsAtTheFirstRow) {
    const long room = TableHeight(2) + (TableHeight(3) - TableHeight(2)) / 2;
    {
        auto abandoned = Make();
        EXPECT_FALSE(Print(*abandoned, static_cast<int>(room)).done);
    }
    auto output = Make();
    output->GetTable()->SetSampleID(2, false);
    // Started over: numbered, and read again (R1 of sample 2 is 1.5).
    const Piece first = Print(*output, 4000);
    EXPECT_EQ(first.names, names(1, 4)) << "after one left unfinished";
    EXPECT_TRUE(first.Has("5")) << "the total's row number";
    EXPECT_TRUE(first.Has("1.5"));
    Show(*output, 1, 5);
    const Piece next = Print(*output, 4000);
    EXPECT_EQ(next.names, names(5, 5)) << "the next table in a row";
    EXPECT_TRUE(next.done);
    EXPECT_TRUE(Print(*output, 4000).Has("R5")) << "and the same again";
}

TEST_F(TotalsOutput, ATableStartingReadsItsRowsAgain) {
    auto output = Make(1);
    output->GetTable()->SetSampleID(2, false);
    // R1..R4 in sample 2: 1.5 + 2.5 + 3.5 + 4.5 = 12.
    const Piece piece = Print(*output, 4000);
    EXPECT_TRUE(piece.Has("1.5"));
    EXPECT_TRUE(piece.Has("12"));
    EXPECT_FALSE(piece.Has("1.25"));
}

TEST_F(TotalsOutput, SoftCopyIsTheTitleThenEachSamplesNameLineAndItsTables) {
    // By hand: G in S1 is 1.25 + 2.25 + 3.25 + 4.25 = 11, in S2 12; H is R5.
    const std::string s1 = "Sample Name: S1.raw   Sample ID:  ID-1\r\n\r\n"
                           "H1\tH7\tH8\r\nR1\t1.25\tng/mL\r\nR2\t2.25\tng/mL\r\nR3\t3.25\tng/mL\r\n"
                           "R4\t4.25\tng/mL\r\nTotal\t11\tng/mL\r\n\r\n\r\n"
                           "H1\tH7\tH8\r\nR5\t5.25\tng/mL\r\nTotal\t5.25\tng/mL\r\n\r\n\r\n";
    const std::string s2 = "Sample Name: S2.raw   Sample ID:  ID-2\r\n\r\n"
                           "H1\tH7\tH8\r\nR1\t1.5\tng/mL\r\nR2\t2.5\tng/mL\r\nR3\t3.5\tng/mL\r\n"
                           "R4\t4.5\tng/mL\r\nTotal\t12\tng/mL\r\n\r\n\r\n"
                           "H1\tH7\tH8\r\nR5\t5.5\tng/mL\r\nTotal\t5.5\tng/mL\r\n\r\n\r\n";
    const struct {
        std::vector<UINT> ids;
        std::string body;
    } cases[] = {
        {{}, s1 + s2}, // none given: the group's samples
        {{2, 9}, s2},  // a sample the dataset lacks is left out
    };
    const std::string title = "Tallisor Totals Report \r\n\r\nPrinted ";
    for (const auto& c : cases) {
        auto output = Make();
        CUIntArray ids;
        for (UINT id : c.ids) {
            ids.Add(id);
        }
        const std::string text = output->FormOutput(ids).GetString();
        ASSERT_EQ(text.substr(0, title.size()), title);
        const size_t body = text.find("\r\n\r\n", title.size());
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(text.substr(body + 4), c.body);
        EXPECT_STREQ(output->GetText(), text.c_str());
    }
}

TEST_F(TotalsOutput, SoftCopyWithoutATotalsCompoundIsEmpty) {
    m_manager.Attach(dataset(false));
    auto output = Make();
    CUIntArray ids;
    EXPECT_EQ(std::string(output->FormOutput(ids)), "");
}

} // namespace
