/*
 * Checks how the audit table turns a dataset's audit entries into ordered rows of text. Each test
 * builds a dataset in memory with attach(), which indexes it and gives it to the manager the table
 * reads from, then calls InitialiseTable() and reads the cells back by row and column, both
 * counted from 1. InitialiseTable() returns false and leaves a reason when there is nothing to
 * show, so its result is tested before the cells are. A column set, where one is used, is given
 * before InitialiseTable(), and ApplySort() follows it.
 */
#include "host/quan/CAuditTable.h"

#include "host/dataset/CQuanDataManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Id = CAuditTable::eColumnIdentifiers;

// 2025-12-01 07:00:00 UTC.
constexpr int64_t kMorning = 1764572400;

// Fixes the layout arguments that these tests don't vary. The heading is passed twice, as the
// first and as the fourth argument, so a test needs to give it only once.
CColumn column(Id identifier, const char* heading, bool shown = true) {
    return CColumn(heading, identifier, shown, heading, CColumn::eAlignCentre, 0,
                   CColumn::eAlignLeft, CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                   CColumn::eFormatGeneral, "", true);
}

class AuditTableTest : public testing::Test {
protected:
    // Takes the entries by value so that a test can write them as a braced list, which is then
    // moved into the dataset. Index() runs once the entries are in and before the manager gets the
    // dataset. The table is given the manager here too, so before the first attach() it has none.
    void attach(std::vector<qr::dataset::AuditEntry> audit) {
        auto dataset = std::make_shared<qr::dataset::Dataset>();
        dataset->path = "trail.json";
        dataset->audit = std::move(audit);
        dataset->Index();
        m_manager.Attach(dataset);
        m_table.SetDatasetManager(&m_manager);
    }

    // Finds the column by its identifier, so the result doesn't depend on where the column stands,
    // and returns its text from the top row down.
    std::vector<std::string> columnText(Id identifier) const {
        std::vector<std::string> texts;
        const int c = m_table.FindColumn(identifier);
        for (int row = 1; row <= m_table.GetNumberOfRows(); ++row) {
            texts.push_back(m_table.GetCellText(row, c).GetString());
        }
        return texts;
    }

    // Declared before the table that holds its address, so it is destroyed after the table.
    CQuanDataManager m_manager;
    CAuditTable m_table;
};

// The tied entries are "ben" then "ana", and "Second" then "First", so breaking the tie by user or
// by action would swap them and fail the test.
TEST_F(AuditTableTest, EveryEntryOnceInTimeOrderWithItsFields) {
    // Out of order in the file; the two entries at the same minute keep it.
    attach({{kMorning + 120, "ana", "Peak integrated manually", "S1 / Caffeine", "452.20", "484.84",
             "Baseline at the valley"},
            {kMorning, "ana", "Dataset created", "Demo", "", "", ""},
            {kMorning + 60, "ben", "Second at one minute", "", "", "", ""},
            {kMorning + 60, "ana", "First at one minute", "", "", "", ""}});
    ASSERT_TRUE(m_table.InitialiseTable()) << m_table.GetFailureReason().GetString();
    EXPECT_EQ(columnText(Id::eColAction),
              (std::vector<std::string>{"Dataset created", "Second at one minute",
                                        "First at one minute", "Peak integrated manually"}));
    EXPECT_EQ(columnText(Id::eColTime),
              (std::vector<std::string>{"2025-12-01 07:00:00", "2025-12-01 07:01:00",
                                        "2025-12-01 07:01:00", "2025-12-01 07:02:00"}));
    // The last row is the entry listed first, at 120 seconds past kMorning. It is the one entry
    // with every field filled and with different old and new values, so a swapped pair of columns
    // would show.
    const int last = m_table.GetNumberOfRows();
    EXPECT_STREQ(m_table.GetCellText(last, m_table.FindColumn(Id::eColUser)), "ana");
    EXPECT_STREQ(m_table.GetCellText(last, m_table.FindColumn(Id::eColItem)), "S1 / Caffeine");
    EXPECT_STREQ(m_table.GetCellText(last, m_table.FindColumn(Id::eColOldValue)), "452.20");
    EXPECT_STREQ(m_table.GetCellText(last, m_table.FindColumn(Id::eColNewValue)), "484.84");
    EXPECT_STREQ(m_table.GetCellText(last, m_table.FindColumn(Id::eColReason)),
                 "Baseline at the valley");
}

// SetColumns() is not called, so these are the table's own columns in their own order.
TEST_F(AuditTableTest, DefaultColumnsAreTheWholeEntry) {
    attach({{kMorning, "ana", "Dataset created", "Demo", "", "", ""}});
    ASSERT_TRUE(m_table.InitialiseTable());
    std::vector<std::string> headings;
    for (int c = 1; c <= m_table.GetNumberOfColumns(); ++c) {
        headings.push_back(m_table.GetColumn(c).GetHeading().GetString());
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Time (UTC)", "User", "Action", "Item",
                                                  "Old Value", "New Value", "Reason"}));
}

// The rows in time order are carl B, ana C, ben A, so each sort column gives a different order of
// users: by user ana, ben, carl, and by action downwards C, B, A, which is ana, carl, ben.
TEST_F(AuditTableTest, AColumnSetChoosesOrderShownColumnsAndSort) {
    attach({{kMorning, "carl", "B", "", "", "", ""},
            {kMorning + 60, "ana", "C", "", "", "", ""},
            {kMorning + 120, "ben", "A", "", "", "", ""}});
    CColumns columns;
    columns.Add(column(Id::eColAction, "What"));
    columns.Add(column(Id::eColUser, "Who"));
    columns.Add(column(Id::eColTime, "When", false));
    // An identifier the table doesn't know still makes a column: of the four added only the hidden
    // "When" drops out, which leaves 3, and the unknown one has empty cells.
    columns.Add(column(static_cast<Id>(99), "Unknown"));
    struct Case {
        long sortColumn;
        bool ascending;
        std::vector<std::string> users;
    };
    const Case cases[] = {
        {-1, true, {"carl", "ana", "ben"}},
        {Id::eColUser, true, {"ana", "ben", "carl"}},
        {Id::eColAction, false, {"ana", "carl", "ben"}},
        {Id::eColTime, true, {"carl", "ana", "ben"}}, // not shown: time order
    };
    for (const Case& c : cases) {
        // One table serves all the cases, so each call has to replace the columns and the sort
        // left by the case before.
        m_table.SetColumns(columns, c.sortColumn, c.ascending);
        ASSERT_TRUE(m_table.InitialiseTable());
        m_table.ApplySort();
        ASSERT_EQ(m_table.GetNumberOfColumns(), 3);
        EXPECT_STREQ(m_table.GetColumn(1).GetHeading(), "What");
        EXPECT_EQ(m_table.FindColumn(Id::eColTime), 0);
        EXPECT_EQ(columnText(Id::eColUser), c.users) << "sort column " << c.sortColumn;
        EXPECT_EQ(columnText(static_cast<Id>(99)), (std::vector<std::string>{"", "", ""}));
    }
}

// Covers two failures in turn: no dataset at all, then a dataset whose entry list is empty. The
// second reason begins with the path that attach() sets. Even after a failure the table has its
// seven columns, with no rows under them.
TEST_F(AuditTableTest, InitialiseFailsWithAReasonWithoutAnAuditTrail) {
    EXPECT_FALSE(m_table.InitialiseTable());
    EXPECT_STREQ(m_table.GetFailureReason(), "no dataset is loaded");
    attach({});
    EXPECT_FALSE(m_table.InitialiseTable());
    EXPECT_STREQ(m_table.GetFailureReason(), "trail.json: the dataset has no audit trail");
    EXPECT_EQ(m_table.GetNumberOfRows(), 0);
    EXPECT_EQ(m_table.GetNumberOfColumns(), 7);
}

} // namespace
