/*
 * Checks how a saved column order is merged into the set an object already holds. Loading puts the
 * recognised saved columns first and appends the remaining ones as hidden; if it recognises none,
 * the set stays as it was. The helpers serve both ends: props builds the ini value for a column,
 * and describe turns a whole set into one line to compare.
 */
#include "format/CHeadingOrderColumns.h"
#include "format/DefaultColumns.h"
#include "host/controls/CMemIniFile.h"

#include <gtest/gtest.h>

namespace {

std::string props(const char* name) {
    CColumn column;
    CHeadingOrderColumns defaults(qr::format::ReportHeaderColumns());
    defaults.Get(name, column);
    // Set after the lookup so that the string carries the requested name even if the defaults lack
    // it, as with "Obsolete" or "printed".
    column.SetName(name);
    return column.GetProperties().str();
}

// "Name+" for a shown column, "Name-" for a hidden one.
std::string describe(const CColumns& set) {
    std::string out;
    CColumn column;
    for (int i = 0; i < set.GetTotal(); ++i) {
        set.Get(i, column);
        out += (out.empty() ? "" : ", ") + column.GetName().str() + (column.GetShown() ? "+" : "-");
    }
    return out;
}

// The set before any load, and so the expected text of the unchanged cases. Signature and the
// blank line start hidden.
const char* const kDefaults = "Report Title+, Report Header+, Dataset+, Last Altered+, "
                              "Signature-, Printed+, <Blank Line>-";

TEST(CHeadingOrderColumns, LoadMergesTheSavedOrderWithTheKnownItems) {
    struct Case {
        const char* what;
        std::string section;
        std::string expected;
    };
    // A column missing from the section turns hidden even if it was shown before: Report Header
    // goes from + to - in the first case. In the version 0 case, Column2 holds a string in the
    // newer form, which is not accepted there, so Printed ends up hidden among the rest.
    const Case cases[] = {
        {"saved order first, the rest hidden",
         "Version=1\nColumn1=" + props("Printed") + "\nColumn2=" + props("Report Title") + "\n",
         "Printed+, Report Title+, Report Header-, Dataset-, Last Altered-, Signature-, "
         "<Blank Line>-"},
        {"unknown names are dropped, later columns still read",
         "Version=1\nColumn1=" + props("Obsolete") + "\nColumn2=" + props("Dataset") + "\n",
         "Dataset+, Report Title-, Report Header-, Last Altered-, Signature-, Printed-, "
         "<Blank Line>-"},
        {"reading stops at a gap",
         "Version=1\nColumn1=" + props("Dataset") + "\nColumn2=" + props("Printed") +
             "\nColumn4=" + props("Signature") + "\n",
         "Dataset+, Printed+, Report Title-, Report Header-, Last Altered-, Signature-, "
         "<Blank Line>-"},
        {"a repeated name keeps both copies",
         "Version=1\nColumn1=" + props("Dataset") + "\nColumn2=" + props("Dataset") + "\n",
         "Dataset+, Dataset+, Report Title-, Report Header-, Last Altered-, Signature-, "
         "Printed-, <Blank Line>-"},
        {"no Column1: unchanged", "Version=1\nColumn2=" + props("Printed") + "\n", kDefaults},
        {"missing Version reads version 0 strings",
         "Column1=\"Signature\",0,1,\"Signature\"\nColumn2=" + props("Printed") + "\n",
         "Signature+, Report Title-, Report Header-, Dataset-, Last Altered-, Printed-, "
         "<Blank Line>-"},
        {"names match case-sensitively; nothing known read: unchanged",
         "Version=1\nColumn1=" + props("printed") + "\n", kDefaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemIniFile ini;
        ASSERT_TRUE(ini.ReadText("[H]\n" + c.section, "h.ini"));
        CHeadingOrderColumns order(qr::format::ReportHeaderColumns());
        const int total = order.LoadColumnsFromFile(ini, "H");
        EXPECT_EQ(describe(order), c.expected);
        // The result counts the merged set and not the entries read: 7 for two distinct saved
        // names, 8 when Dataset is saved twice.
        EXPECT_EQ(total, order.GetTotal());
    }
}

TEST(CHeadingOrderColumns, TheCurrentContentIsTheDefaultOfTheNextLoad) {
    CHeadingOrderColumns order(qr::format::ReportHeaderColumns());
    CMemIniFile ini;
    ASSERT_TRUE(ini.ReadText("[H]\nVersion=1\nColumn1=" + props("Printed") + "\n", "h.ini"));
    order.LoadColumnsFromFile(ini, "H");
    const std::string reordered = describe(order);
    // A missing section still returns the full count of 7 and keeps the order loaded before,
    // without going back to the constructor's set.
    EXPECT_EQ(order.LoadColumnsFromFile(ini, "Missing"), 7);
    EXPECT_EQ(describe(order), reordered);

    CMemIniFile saved;
    ASSERT_TRUE(order.SaveColumnsToFile(saved, "S"));
    // Starts from the default order, which differs from the reordered one, so the equality below
    // has to come from the saved section.
    CHeadingOrderColumns other(qr::format::ReportHeaderColumns());
    other.LoadColumnsFromFile(saved, "S");
    EXPECT_TRUE(other == order);
    EXPECT_EQ(describe(other), reordered);

    CHeadingOrderColumns copy;
    copy = order;
    EXPECT_TRUE(copy == order);
    // A fresh object still shows the defaults, so the loads above changed only their own object
    // and not the set that ReportHeaderColumns supplies.
    EXPECT_EQ(describe(CHeadingOrderColumns(qr::format::ReportHeaderColumns())), kDefaults);
}

} // namespace
