// The Totals section through the driver: per group its title block once,
// per sample its heading and a table per totals compound under its totals
// group line; pages broken as AllowSplit and PerPage say; "No totals to
// report" under the title block of a group without any, with no name or
// heading left over from before; long headings wrapped, also over a page.
#include "tests/sections/SectionFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using qr::test::DrawnText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// Compounds 1 to members in totals group "Panel", compound 1 its totals
// entry; with solo, compound members + 1 in "Solo" and its entry too.
SmallDataset totalsData(int samples, int members, bool solo = false) {
    SmallDataset data;
    data.samplesPerGroup = samples;
    data.compounds = members + (solo ? 1 : 0);
    data.totalsGroups.assign(static_cast<size_t>(members), "Panel");
    data.totalsEntries = {1};
    if (solo) {
        data.totalsGroups.push_back("Solo");
        data.totalsEntries.push_back(members + 1);
    }
    return data;
}

// A heading column of the sample information fields (1 name, 4 ID) with
// this label.
CColumn headingColumn(const std::string& label, LONG field) {
    return CColumn(label.c_str(), field, true, label.c_str(), CColumn::eAlignLeft, 0,
                   CColumn::eAlignLeft, CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                   CColumn::eFormatGeneral, "", true);
}

// One totals table as laid out: the pages its first member row and its
// total are on, and the member rows it printed.
struct LaidTable {
    int firstPage = 0;
    int totalPage = 0;
    int members = 0;
};

} // namespace

class TotalsSection : public SectionFixture {
protected:
    TotalsSection() {
        OnlySections({SectionType::Totals});
        m_format.m_TotalsHeadingColumns.RemoveAll();
        m_format.m_TotalsHeadingColumns.Add(headingColumn("Name", 1));
        m_format.m_TotalsHeadingColumns.Add(headingColumn("ID", 4));
    }

    // Every "Panel" table of the layout, in order: its rows are the member
    // names up to the "Total" row.
    std::vector<LaidTable> PanelTables() const {
        std::vector<LaidTable> tables;
        bool inTable = false;
        for (int page = 1; page <= LaidOutPages(); ++page) {
            for (const DrawnText& text : PageTexts(page)) {
                if (text.text == "Panel") {
                    if (!inTable) {
                        tables.emplace_back();
                    }
                    inTable = true;
                } else if (inTable && text.text.rfind(SmallDataset::CompoundName(1), 0) == 0 &&
                           tables.back().firstPage == 0) {
                    tables.back().firstPage = page;
                }
                if (inTable && std::find(kNames.begin(), kNames.end(), text.text) != kNames.end()) {
                    ++tables.back().members;
                }
                if (inTable && text.text == "Total") {
                    tables.back().totalPage = page;
                    inTable = false;
                }
            }
        }
        return tables;
    }
    // The drawn texts of a page below its page header (which ends with the
    // "Printed:" line), without the stamp at the foot.
    std::vector<DrawnText> Body(int page) const {
        std::vector<DrawnText> texts = PageTexts(page);
        const auto printed = std::find_if(texts.begin(), texts.end(),
                                          [](const DrawnText& t) { return t.text == "Printed:"; });
        const int below = printed == texts.end() ? 0 : printed->baseline;
        std::erase_if(texts, [below](const DrawnText& t) {
            return t.baseline <= below || t.text.rfind("Accepted:", 0) == 0 ||
                   t.text.rfind("Reviewed:", 0) == 0;
        });
        return texts;
    }
    // Whether every body text is drawn at or below the one drawn before it:
    // nothing printed over what is above it.
    bool BodyGoesDown(int page) const {
        const std::vector<DrawnText> body = Body(page);
        for (size_t i = 1; i < body.size(); ++i) {
            if (body[i].baseline < body[i - 1].baseline) {
                ADD_FAILURE() << "page " << page << ": \"" << body[i].text << "\" at "
                              << body[i].baseline << " above \"" << body[i - 1].text << "\" at "
                              << body[i - 1].baseline;
                return false;
            }
        }
        return true;
    }

    std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (int c = 1; c <= 8; ++c) {
            names.push_back(SmallDataset::CompoundName(c));
        }
        return names;
    }();
};

TEST_F(TotalsSection, EachSampleHasItsHeadingAndATablePerTotalsCompound) {
    SmallDataset data = totalsData(2, 3, true);
    data.groupNames = {"Batch A", "Batch B"};
    data.accepted = true;
    Use(data);
    // The compound selection does not narrow a total: every member prints.
    for (const std::vector<UINT>& compounds : {std::vector<UINT>{}, {2}}) {
        const int pages = Layout(false, {}, compounds);
        SCOPED_TRACE(compounds.size());
        EXPECT_EQ(CountTexts("Group 1 - Batch A", true), 1) << "the title block once a group";
        EXPECT_EQ(CountTexts("Group 2 - Batch B", true), 1);
        for (int sample = 1; sample <= 4; ++sample) {
            const int group = (sample - 1) / 2 + 1;
            const std::string name =
                "Name: " + SmallDataset::SampleName(group, (sample - 1) % 2 + 1);
            EXPECT_EQ(CountTexts(name + ", ID: ID-" + std::to_string(sample), true), 1) << name;
        }
        EXPECT_EQ(CountTexts("Panel", true), 4);
        EXPECT_EQ(CountTexts("Solo", true), 4);
        EXPECT_EQ(CountTexts("Total", true), 8);
        EXPECT_EQ(CountTexts(SmallDataset::CompoundName(2), true), 4);
        // Sample s's amount of compound c is 100 + s + 0.047 c: Panel sums
        // 3 (100 + s) + 0.047 (1 + 2 + 3), 303.282 for sample 1 and 312.282
        // for sample 4; Solo's total is its one amount, 101.188 for sample 1.
        EXPECT_EQ(CountTexts("303.28", true), 1);
        EXPECT_EQ(CountTexts("312.28", true), 1);
        EXPECT_EQ(CountTexts("101.19", true), 2) << "Solo's row and its total";
        EXPECT_EQ(CountTexts("Not Found"), 0) << "every sample's peaks, in every group";
        EXPECT_EQ(CountTexts("No totals to report"), 0);
        EXPECT_EQ(CountTexts("Accepted:"), pages);
        for (const LaidTable& table : PanelTables()) {
            EXPECT_EQ(table.members, 3) << "each table from its first row";
        }
    }
}

TEST_F(TotalsSection, AllowSplitLetsATableStartWithTwoRowsWithoutItStartsWhole) {
    // Tables of ever more members: a page ends inside one of them with
    // room for two rows or more.
    bool split = false;
    for (int members = 3; members <= 8 && !split; ++members) {
        Use(totalsData(12, members));
        m_format.m_bReportTotalsAllowSplit = true;
        Layout();
        const std::vector<LaidTable> splitTables = PanelTables();
        ASSERT_EQ(splitTables.size(), 12u);
        for (const LaidTable& table : splitTables) {
            split = split || table.firstPage != table.totalPage;
            EXPECT_EQ(table.members, members);
        }
        if (!split) {
            continue;
        }
        m_format.m_bReportTotalsAllowSplit = false;
        Layout();
        const std::vector<LaidTable> wholeTables = PanelTables();
        ASSERT_EQ(wholeTables.size(), 12u);
        for (const LaidTable& table : wholeTables) {
            EXPECT_EQ(table.firstPage, table.totalPage) << members << " members";
            EXPECT_EQ(table.members, members);
        }
        for (int page = 1; page <= LaidOutPages(); ++page) {
            EXPECT_TRUE(BodyGoesDown(page));
        }
    }
    EXPECT_TRUE(split);
}

TEST_F(TotalsSection, PerPageStartsEverySampleAfterTheSectionsFirstOnANewPage) {
    SmallDataset data = totalsData(2, 2);
    data.groupNames = {"Batch A", "Batch B"};
    Use(data);
    const struct {
        bool perPage;
        int pages;
        std::vector<int> headingPages; // of samples 1 to 4
        int secondGroupPage;
    } cases[] = {
        {true, 4, {1, 2, 3, 4}, 3},
        {false, 1, {1, 1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        m_format.m_bReportTotalsPerPage = c.perPage;
        EXPECT_EQ(Layout(), c.pages);
        for (int sample = 1; sample <= 4; ++sample) {
            const std::string name =
                "Name: " + SmallDataset::SampleName((sample - 1) / 2 + 1, (sample - 1) % 2 + 1);
            EXPECT_EQ(PagesWith(name), std::vector<int>{c.headingPages[sample - 1]}) << name;
        }
        EXPECT_EQ(PagesWith("Group 2 - Batch B"), std::vector<int>{c.secondGroupPage});
    }
}

TEST_F(TotalsSection, AGroupWithoutTotalsPrintsItsTitleBlockAndTheMessageAlone) {
    const struct {
        const char* name;
        std::vector<int> entries;
        std::vector<int> samplesInGroup;
        int messages;
        int panelLines;
    } cases[] = {
        {"no totals compound", {}, {2, 2}, 2, 0},
        // Group 1's "Panel" does not carry into group 2's titles.
        {"a group without samples after one with totals", {1}, {2, 0}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDataset data = totalsData(2, 2);
        data.groupNames = {"Batch A", "Batch B"};
        data.totalsEntries = c.entries;
        data.samplesInGroup = c.samplesInGroup;
        Use(data);
        EXPECT_EQ(Layout(), 1);
        EXPECT_EQ(CountTexts("No totals to report", true), c.messages);
        EXPECT_EQ(CountTexts("Panel", true), c.panelLines);
        EXPECT_EQ(CountTexts("Group 2 - Batch B", true), 1);
        // Right under the title block: no group line, no sample heading.
        const std::vector<DrawnText> texts = PageTexts(1);
        for (size_t i = 1; i < texts.size(); ++i) {
            if (texts[i].text == "No totals to report") {
                EXPECT_EQ(texts[i - 1].text, "Calibration: Curve A");
            }
        }
    }
}

TEST_F(TotalsSection, TheMessageOnANewPageHasNoSampleHeadingAboveIt) {
    // More and more samples in group 1 until group 2's message goes over
    // to a page of its own.
    bool overPage = false;
    for (int samples = 4; samples <= 40 && !overPage; ++samples) {
        SmallDataset data = totalsData(0, 3);
        data.groupNames = {"Batch A", "Batch B"};
        data.samplesInGroup = {samples, 0};
        Use(data);
        const int pages = Layout();
        const std::vector<int> message = PagesWith("No totals to report");
        ASSERT_EQ(message.size(), 1u);
        if (message[0] == 1 || PagesWith("Group 2 - Batch B") != message) {
            continue;
        }
        const std::vector<DrawnText> body = Body(message[0]);
        const bool tableOnPage = std::any_of(body.begin(), body.end(),
                                             [](const DrawnText& t) { return t.text == "Total"; });
        if (tableOnPage) {
            continue;
        }
        overPage = true;
        EXPECT_EQ(pages, message[0]);
        ASSERT_FALSE(body.empty());
        EXPECT_EQ(body.front().text, "Group 2 - Batch B");
        for (const DrawnText& text : body) {
            EXPECT_NE(text.text.rfind("Name: ", 0), 0u) << "a stale heading: " << text.text;
            EXPECT_NE(text.text, "Panel");
        }
    }
    EXPECT_TRUE(overPage);
}

TEST_F(TotalsSection, HeadingFieldsOneALineOrRunOnParted) {
    Use(totalsData(1, 2));
    const std::string longLabel(260, 'W');
    const struct {
        const char* name;
        bool newLine;
        std::vector<CColumn> columns;
        std::vector<std::string> lines; // "~": the lines of the long label
    } cases[] = {
        {"one a line",
         true,
         {headingColumn("Name", 1), headingColumn("ID", 4)},
         {"Name: G1S001", "ID: ID-1"}},
        {"run on",
         false,
         {headingColumn("Name", 1), headingColumn("ID", 4)},
         {"Name: G1S001, ID: ID-1"}},
        // The heading of a set whose first column is hidden starts with the
        // first shown one.
        {"first column hidden",
         false,
         {headingColumn("Name", 1), headingColumn("ID", 4)},
         {"ID: ID-1"}},
        // Wider than the page: wrapped, never a line of ", " alone.
        {"a field wider than the page after another",
         false,
         {headingColumn("ID", 4), headingColumn(longLabel, 1)},
         {"ID: ID-1,", "~"}},
        {"a field wider than the page first",
         false,
         {headingColumn(longLabel, 1), headingColumn("ID", 4)},
         {"~"}},
        {"a field wider than the page, one a line",
         true,
         {headingColumn(longLabel, 1), headingColumn("ID", 4)},
         {"~", "ID: ID-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_format.m_bReportTotalsHeadingNewLine = c.newLine;
        m_format.m_TotalsHeadingColumns.RemoveAll();
        for (const CColumn& column : c.columns) {
            m_format.m_TotalsHeadingColumns.Add(column);
        }
        if (std::string(c.name) == "first column hidden") {
            CColumn hidden = c.columns[0];
            hidden.SetShown(false);
            m_format.m_TotalsHeadingColumns.RemoveAll();
            m_format.m_TotalsHeadingColumns.Add(hidden);
            m_format.m_TotalsHeadingColumns.Add(c.columns[1]);
        }
        EXPECT_EQ(Layout(), 1);
        std::vector<std::string> lines;
        std::string longText;
        for (const DrawnText& text : Body(1)) {
            if (text.text == "Panel") {
                break;
            }
            if (text.text.rfind("Group ", 0) == 0 || text.text.rfind("Method: ", 0) == 0 ||
                text.text.rfind("Calibration: ", 0) == 0) {
                continue;
            }
            EXPECT_TRUE(text.bold) << text.text;
            const bool part = text.text.find("WWW") != std::string::npos;
            EXPECT_NE(text.text.rfind(",", 0), 0u) << "a line starting with \", \"";
            if (!part || lines.empty() || lines.back() != "~") {
                lines.push_back(part ? "~" : text.text);
            }
            longText += part ? text.text : "";
        }
        EXPECT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < std::min(lines.size(), c.lines.size()); ++i) {
            EXPECT_EQ(lines[i], c.lines[i]) << "line " << i;
        }
        if (!longText.empty()) {
            EXPECT_NE(longText.find(longLabel.substr(0, 200)), std::string::npos);
        }
    }
}

TEST_F(TotalsSection, AHeadingGoingOverThePageFootGoesOnAtTheTopAndTheTableBelowIt) {
    // Headings of more lines than a page holds: each is broken by the page
    // foot, and what follows it must print below it on the next page.
    // Longer than a page: about 80 lines of 62.
    const std::string longLabel(5000, 'W');
    m_format.m_TotalsHeadingColumns.RemoveAll();
    m_format.m_TotalsHeadingColumns.Add(headingColumn(longLabel, 1));
    Use(totalsData(6, 3));
    const int pages = Layout();
    ASSERT_GT(pages, 1);
    bool brokenHeading = false;
    for (int page = 2; page <= pages; ++page) {
        const std::vector<DrawnText> body = Body(page);
        brokenHeading =
            brokenHeading || (!body.empty() && body.front().text.find("WWW") != std::string::npos &&
                              Body(page - 1).back().text.find("WWW") != std::string::npos);
    }
    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(BodyGoesDown(page));
    }
    EXPECT_EQ(PanelTables().size(), 6u);
    for (const LaidTable& table : PanelTables()) {
        EXPECT_EQ(table.members, 3);
    }
    EXPECT_TRUE(brokenHeading);
}
