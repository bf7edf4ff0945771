// The statistics output: its walk over a group's replicate sets, the pieces
// it prints a set's tables in, the restart of a new output after an
// unfinished one, its refusal to print a table it could not set up, and the
// soft copy.
#include "format/CFormatInfo.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CStatsTable.h"
#include "outputs/CStatisticsOutput.h"
#include "platform/app/CPrintInfo.h"
#include "tests/host/quan/ReplicateDataset.h"
#include "tests/outputs/TablePiece.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One of the output's two tables, printed as the shared piece helper prints.
struct OneTable {
    CStatisticsOutput& output;
    bool compound;

    long PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done) {
        return output.PrintTable(dc, info, firstRow, lastRow, done, compound);
    }
};

using Piece = qr::test::TablePiece;

class StatisticsOutputTest : public testing::Test {
protected:
    static constexpr int kWidth = 1000;

    StatisticsOutputTest() : m_page(kWidth, 4000, 96) {
        m_manager.Attach(qr::test::ReplicateDataset());
    }

    std::unique_ptr<CStatisticsOutput> Make(int group) {
        return std::make_unique<CStatisticsOutput>(&m_manager, &m_format, false, group);
    }
    // Rows 1..rows of the sample table of the output's current set.
    Piece PrintSamples(CStatisticsOutput& output, long rows, int height) {
        OneTable table{output, false};
        return qr::test::PrintTablePiece(table, rows, m_page, m_print, kWidth, height, "QCL-");
    }

    CQuanDataManager m_manager;
    CFormatInfo m_format;
    qr::test::RecordedChartPage m_page;
    CPrintInfo m_print;
};

TEST_F(StatisticsOutputTest, TheWalkGivesEachReplicateSetInRunOrderAndStopsAtTheLast) {
    auto output = Make(1);
    ASSERT_EQ(output->GetNumberOfStatistics(), 2);
    struct Expected {
        const char* description;
        int compounds;
        int samples;
    };
    // QC Low holds Alpha, Beta and Gamma in three samples; Solo Alpha in
    // one of its two. Once, a level of one sample, is no replicate set.
    const Expected sets[] = {{"Replicates: QC Low (3 samples)", 3, 3},
                             {"Replicates: Solo (2 samples)", 1, 2}};
    for (size_t k = 0; k < 2; ++k) {
        if (k > 0) {
            output->NextStatistics();
        }
        CString description;
        output->GetDescription(description);
        EXPECT_STREQ(description, sets[k].description);
        EXPECT_EQ(output->GetCompoundCount(), sets[k].compounds);
        EXPECT_EQ(output->GetSampleCount(), sets[k].samples);
        EXPECT_EQ(output->GetStatsTable()->GetStatistics()->description, description);
    }
    // A step past the last set has no statistics, and the table keeps the
    // last set rather than being handed none.
    output->NextStatistics();
    EXPECT_EQ(output->GetCompoundCount(), 0);
    ASSERT_NE(output->GetStatsTable()->GetStatistics(), nullptr);
    EXPECT_EQ(output->GetStatsTable()->GetStatistics()->level, "Solo");

    // Group 2 (and 0, the first group, as group 1).
    output->SetGroupID(2);
    output->ResetStatistics();
    EXPECT_TRUE(output->GenerateStatistics());
    output->ApplyStatistics();
    EXPECT_EQ(output->GetStatsTable()->GetStatistics()->level, "QC High");
    EXPECT_EQ(Make(0)->GetNumberOfStatistics(), 2);
}

TEST_F(StatisticsOutputTest, PiecesEndWhereThePageEndsAndTheLastRowStillPrints) {
    auto output = Make(1);
    const auto heightOf = [&](long rows) {
        const Piece whole = PrintSamples(*output, rows, 4000);
        EXPECT_TRUE(whole.done);
        return whole.height;
    };
    // Half a row to spare below two rows: a break just before the last.
    const long room = heightOf(2) + (heightOf(3) - heightOf(2)) / 2;
    const std::vector<std::vector<std::string>> pieces = {{"QCL-1", "QCL-2"}, {"QCL-3"}};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece piece = PrintSamples(*output, 3, static_cast<int>(room));
        EXPECT_EQ(piece.names, pieces[i]) << "piece " << i;
        EXPECT_EQ(piece.done, i + 1 == pieces.size()) << "piece " << i;
        EXPECT_TRUE(piece.Has("Gamma")) << "every piece has the headings";
    }
    // The compound table after it starts at its first row.
    OneTable compounds{*output, true};
    const Piece piece = qr::test::PrintTablePiece(compounds, 3, m_page, m_print, kWidth, 4000, "");
    EXPECT_TRUE(piece.done);
    EXPECT_TRUE(piece.Has("Alpha") && piece.Has("Beta") && piece.Has("Gamma"));
    EXPECT_TRUE(piece.Has("10.10") && piece.Has("+1.0")) << "Alpha's mean and bias";
}

TEST_F(StatisticsOutputTest, ANewOutputStartsAtTheFirstRowAfterOneAbandonedMidway) {
    {
        auto abandoned = Make(1);
        const long oneRow = PrintSamples(*abandoned, 1, 4000).height;
        EXPECT_FALSE(PrintSamples(*abandoned, 3, static_cast<int>(oneRow)).done);
    }
    // A start from the beginning of the range: every row, numbered.
    auto output = Make(1);
    const Piece piece = PrintSamples(*output, 3, 4000);
    EXPECT_EQ(piece.names, (std::vector<std::string>{"QCL-1", "QCL-2", "QCL-3"}));
    EXPECT_TRUE(piece.Has("1") && piece.Has("3"));
    EXPECT_TRUE(piece.done);
}

TEST_F(StatisticsOutputTest, ATableWithoutItsWindowPrintsNothingAndIsDone) {
    // Without a data manager the output has no statistics and sets up no
    // window, even when the table is handed statistics from elsewhere.
    CQuanDataProcessing processing;
    processing.SetDataManager(&m_manager);
    CQuanStatsManager statistics(&m_manager, &processing);
    ASSERT_TRUE(statistics.GenerateNewStatistics());
    CStatisticsOutput output(nullptr, &m_format, false, 1);
    ASSERT_NE(output.GetStatsTable(), nullptr);
    output.GetStatsTable()->ApplyStatistics(statistics.GetCurrentStats());
    EXPECT_EQ(output.GetNumberOfStatistics(), 0);
    const Piece piece = PrintSamples(output, 3, 4000);
    EXPECT_TRUE(piece.done);
    EXPECT_EQ(piece.height, 0);
    EXPECT_TRUE(piece.texts.empty());
    EXPECT_TRUE(output.FormOutput().IsEmpty());
}

TEST_F(StatisticsOutputTest, RowHeightIsARowsHeightAlsoBeforeTheTableHasRows) {
    auto output = Make(1);
    const long row = output->GetRowHeight(&m_page.dc);
    EXPECT_GT(row, 0);
    const long two = PrintSamples(*output, 2, 4000).height;
    const long three = PrintSamples(*output, 3, 4000).height;
    EXPECT_NEAR(row, three - two, 1);
    EXPECT_EQ(output->GetRowHeight(nullptr), 0);
}

TEST_F(StatisticsOutputTest, TheSoftCopyListsEverySetWithBothTables) {
    auto output = Make(1);
    const std::string text = output->FormOutput().GetString();
    ASSERT_EQ(text.rfind("Tallisor Statistics Report \r\n\r\nPrinted ", 0), 0u) << text;
    const std::string expected[] = {
        "Replicates: QC Low (3 samples)\r\n\r\n"
        "Compound\tn\tMean\tSD\t%RSD\tBias %\tMin\tMax\tExp. Conc.\r\n"
        "Alpha\t3\t10.10\t0.30\t3.0\t+1.0\t9.80\t10.40\t10.00\r\n",
        "Gamma\t1\t7.00\t\t\t\t7.00\t7.00\t\r\n\r\n\r\n"
        "Sample Name\tSample ID\tAlpha\tBeta\tGamma\r\n"
        "QCL-1\tID-1\t9.80\t4.00\t7.00\r\n",
        "QCL-3\tID-3\t10.40\t6.00\t\r\n\r\n\r\n"
        "Replicates: Solo (2 samples)\r\n\r\n",
        "SOLO-1\tID-4\t12.00\r\nSOLO-2\tID-8\t\r\n\r\n\r\n",
    };
    size_t at = 0;
    for (const std::string& part : expected) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\nin\n" << text;
        at = found + part.size();
    }
    EXPECT_EQ(at, text.size());
}

} // namespace
