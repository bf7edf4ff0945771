// The Compound Summary and Sample Summary sections: what each table holds,
// where tables start and break, the headings above them.
#include "host/quan/CSummaryTable.h"
#include "outputs/ColumnText.h"
#include "tests/sections/SectionFixture.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using qr::test::DrawnText;
using qr::test::FindText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string token; in >> token;) {
        out.push_back(token);
    }
    return out;
}

std::string areaText(int sampleID, int compound) {
    return std::to_string(100000 + 1000 * sampleID + 37 * compound);
}

} // namespace

class SummarySection : public SectionFixture {
protected:
    // The cells of the compound's table as the summary table formats them:
    // how often each one-word text occurs, the name column's cells counted
    // once for each column band (the name repeats in every band).
    std::map<std::string, int> TableCells(int compound, int bands) {
        CSummaryTable table;
        table.SetDatasetManager(&m_manager);
        table.SetColumns(m_format.m_CompoundSummaryColumns,
                         m_format.m_lReportCompoundColumnSortColumn,
                         m_format.m_bReportCompoundColumnSortAscending, true);
        table.SetDisplayByCompound(true);
        table.SetGroupID(1, false);
        table.SetCompoundID(compound, false);
        CUIntArray ids;
        m_manager.GetSampleIDList(1, ids);
        table.InitialiseTable(ids);
        table.Refresh(true);
        std::map<std::string, int> cells;
        for (int r = 1; r <= table.GetNumberOfRows(); ++r) {
            for (int c = 1; c <= table.GetNumberOfColumns(); ++c) {
                const std::string text = table.GetCellText(r, c).str();
                if (!text.empty() && text.find(' ') == std::string::npos) {
                    cells[text] += c == 1 ? bands : 1;
                }
            }
        }
        return cells;
    }
};

// The PDF holds every value of each compound's table
// exactly once, under that compound's name line on every page it takes,
// however the table is cut into pages and column bands; only the sample
// name, which names the row in every band, repeats.
TEST_F(SummarySection, EveryValueOfEachCompoundTableIsInThePdfOnce) {
    struct Case {
        const char* what;
        int samples;
        int columnWidth; // 0: the default columns
        bool portrait;
        bool severalPages;
        int bands;
    } cases[] = {
        {"six samples, default columns", 6, 0, true, false, 1},
        {"seventy samples in three column bands", 70, 100, true, true, 3},
        {"seventy samples, every column, landscape", 70, 100, false, true, 2},
    };
    for (const Case& c : cases) {
        SmallDataset data;
        data.samplesPerGroup = c.samples;
        Use(data);
        OnlySections({SectionType::CompoundSummary});
        m_format.m_bReportSummaryByCompoundOrient = c.portrait;
        m_format.m_CompoundSummaryColumns =
            c.columnWidth ? qr::test::AllSummaryColumns(true, c.columnWidth) : CColumns();
        std::filesystem::remove_all(m_output.file("demo.pdf"));
        const std::string pdf = PrintPdf(Request());
        ASSERT_FALSE(pdf.empty());

        // Words of each compound's table, page by page; a page piece that
        // is not under its compound's name line lands in "".
        std::map<std::string, std::map<std::string, int>> seen;
        std::map<std::string, std::set<int>> pagesOf;
        for (int page = 1; page <= PageCount(pdf); ++page) {
            std::string compound;
            bool body = false;
            std::istringstream lines(PageText(pdf, page));
            for (std::string line; std::getline(lines, line);) {
                const auto words = tokens(line);
                if (words.empty()) {
                    continue;
                }
                if (words[0] == "Method:") {
                    body = true;
                    continue;
                }
                if (line.find("Compound name: ") != std::string::npos) {
                    body = true;
                    compound = line.substr(line.find(": ") + 2);
                    compound = compound.substr(0, compound.find("  ")); // before the units
                    pagesOf[compound].insert(page);
                    continue;
                }
                for (const std::string& word : body ? words : std::vector<std::string>{}) {
                    ++seen[compound][word];
                }
            }
        }
        for (int compound = 1; compound <= data.compounds; ++compound) {
            const std::string name = SmallDataset::CompoundName(compound);
            for (const auto& [cell, count] : TableCells(compound, c.bands)) {
                EXPECT_EQ(seen[name][cell], count) << c.what << ": " << name << " cell " << cell;
                EXPECT_EQ(seen[""][cell], 0) << c.what << ": " << cell << " outside a table";
            }
            EXPECT_EQ(pagesOf[name].size() > 1, c.severalPages) << c.what << ": " << name;
        }
    }
}

TEST_F(SummarySection, CompoundsStartOnTheirOwnPageWhenAskedOrWhenTheyDoNotFit) {
    struct Case {
        const char* what;
        int samples;
        bool perPage;
        bool allowSplit;
        bool secondSharesAPage; // compound 2 starts on the page compound 1 ends on
        bool secondWhole;       // compound 2's table is on one page
    } cases[] = {
        {"short tables", 5, false, false, true, true},
        {"short tables, one compound per page", 5, true, false, false, true},
        {"short tables, per page wins over splitting", 5, true, true, false, true},
        {"long tables kept whole", 35, false, false, false, true},
        {"long tables split after two rows fit", 35, false, true, true, false},
    };
    for (const Case& c : cases) {
        SmallDataset data;
        data.samplesPerGroup = c.samples;
        Use(data);
        OnlySections({SectionType::CompoundSummary});
        m_format.m_bReportCompoundPerPage = c.perPage;
        m_format.m_bReportCompoundAllowSplit = c.allowSplit;
        Layout();
        const auto first = PagesWith("Compound name: " + SmallDataset::CompoundName(1));
        const auto second = PagesWith("Compound name: " + SmallDataset::CompoundName(2));
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(first.front(), 1) << c.what;
        EXPECT_EQ(second.front() == first.back(), c.secondSharesAPage) << c.what;
        EXPECT_EQ(second.size() == 1, c.secondWhole) << c.what;
        if (c.perPage) {
            EXPECT_EQ(second.front(), first.back() + 1) << c.what;
        }
        // Every row of compound 2 is printed once, whatever the breaks.
        int rows = 0;
        for (int s = 1; s <= c.samples; ++s) {
            rows += CountTexts(areaText(s, 2), true) == 1;
        }
        EXPECT_EQ(rows, c.samples) << c.what;
    }
}

TEST_F(SummarySection, ATableKeptWholeStaysWholeWhenTheFirstSampleHasNothingToReport) {
    // With only reportable pairs printed, the first sample's table is empty;
    // the rows the next table needs are still measured from the font.
    for (const bool firstReportable : {true, false}) {
        SmallDataset data;
        data.samplesPerGroup = 36;
        if (!firstReportable) {
            data.unreportable = {1};
        }
        Use(data);
        OnlySections({SectionType::CompoundSummary});
        m_format.m_bReportGeneralDontPrint = true;
        m_format.m_bReportCompoundAllowSplit = false;
        Layout();
        const auto second = PagesWith("Compound name: " + SmallDataset::CompoundName(2));
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(second.size(), 1u) << "first sample reportable: " << firstReportable;
    }
}

TEST_F(SummarySection, ACompoundWithoutCalibrationBreaksNoPageForItsChart) {
    // Charts as tall as the page: each calibrated compound's chart takes a
    // page of its own under the compound's name; the uncalibrated one has
    // no chart to break for.
    SmallDataset data;
    data.uncalibrated = {2};
    Use(data);
    OnlySections({SectionType::CompoundSummary});
    m_format.m_bReportCompoundPlotEnable = true;
    m_format.m_bReportCompoundFitHeight = true;
    Layout();
    for (int compound = 1; compound <= data.compounds; ++compound) {
        for (int page : PagesWith("Compound name: " + SmallDataset::CompoundName(compound))) {
            const auto texts = PageTexts(page);
            const bool table = FindText(texts, areaText(1, compound)) != nullptr;
            const bool chart =
                FindText(texts, SmallDataset::CompoundName(compound) + ": ") != nullptr;
            EXPECT_TRUE(table || chart) << "compound " << compound << " is named on page " << page
                                        << " above nothing of its own";
        }
    }
}

TEST_F(SummarySection, ASampleHeadingBrokenOntoTheNextPageStaysBoldAndOnThePage) {
    // Fields joined on lines, or one field a line.
    for (const bool fieldPerLine : {false, true}) {
        SmallDataset data;
        data.samplesPerGroup = 2;
        Use(data);
        OnlySections({SectionType::SampleSummary});
        // Each field's text without a value ("Vial: "), as every field but
        // the name and the ID of this dataset prints.
        std::vector<std::string> fields;
        CColumns& heading = m_format.m_SampleSummaryHeadingColumns;
        for (int i = 0; i < heading.GetTotal(); ++i) {
            CColumn column;
            heading.Get(i, column);
            column.SetShown(true);
            heading.Set(i, column);
            fields.push_back(SampleInfoFieldText(column, CDatafileSampleInfo()).str());
        }
        m_format.m_bReportSampleHeadingNewLine = fieldPerLine;
        // Room for the first sample's first heading lines on page 1: the
        // rest of that heading goes on at the top of page 2.
        m_format.m_nReportTopMargin = 960;
        Layout();
        int continued = 0;
        for (int page = 1; page <= LaidOutPages(); ++page) {
            for (const DrawnText& text : PageTexts(page)) {
                EXPECT_LT(text.baseline, 3508) << "page " << page << ": " << text.text;
                const bool field = std::any_of(fields.begin(), fields.end(), [&](const auto& f) {
                    return text.text.rfind(f, 0) == 0;
                });
                if (field) {
                    EXPECT_TRUE(text.bold) << "page " << page << ": " << text.text;
                    continued += page == 2;
                }
            }
        }
        EXPECT_GE(continued, 1) << "field per line: " << fieldPerLine;
    }
}

TEST_F(SummarySection, ReportableSelectionNarrowsTablesButKeepsSampleHeadings) {
    SmallDataset data;
    data.samplesPerGroup = 4;
    data.unreportable = {2};
    Use(data);
    OnlySections({SectionType::CompoundSummary, SectionType::SampleSummary});
    m_format.m_bReportGeneralDontPrint = true;
    Layout();
    // Sample 2 has no reportable pair: no row and no table of its own, but
    // the Sample Summary still names it.
    EXPECT_EQ(CountTexts("Name: G1S002"), 1);
    EXPECT_EQ(CountTexts("Name: G1S003"), 1);
    for (int compound = 1; compound <= data.compounds; ++compound) {
        EXPECT_EQ(CountTexts(areaText(2, compound), true), 0) << compound;
        // Sample 3's value in its compound table and in its sample table.
        EXPECT_EQ(CountTexts(areaText(3, compound), true), 2) << compound;
    }
    EXPECT_EQ(CountTexts("G1S002", true), 0) << "no compound table lists sample 2";
    EXPECT_EQ(CountTexts("G1S003", true), data.compounds);
}

TEST_F(SummarySection, CalibrationDescriptionUnderTheCompoundNameOnlyWithoutThePlot) {
    struct Case {
        const char* what;
        bool info;
        bool plot;
        const char* description;
        int samples;
        bool lines;       // "second line" and "third line" printed as text
        bool chartHeader; // the chart's own header line
    } cases[] = {
        {"info on, plot off", true, false, "Linear fit\nsecond line\nthird line", 5, true, false},
        {"info off", false, false, "Linear fit\nsecond line\nthird line", 5, false, false},
        {"plot on", true, true, "Linear fit\nsecond line\nthird line", 5, false, true},
        {"plot on, info off", false, true, "Linear fit\nsecond line\nthird line", 5, false, false},
        {"one line only", true, false, "Linear fit", 5, false, false},
        {"long tables", true, false, "Linear fit\nsecond line\nthird line", 70, true, false},
    };
    for (const Case& c : cases) {
        SmallDataset data;
        data.samplesPerGroup = c.samples;
        data.description = c.description;
        Use(data);
        OnlySections({SectionType::CompoundSummary});
        m_format.m_bReportCompoundInfoEnable = c.info;
        m_format.m_bReportCompoundPlotEnable = c.plot;
        Layout();
        const int compounds = data.compounds;
        EXPECT_EQ(CountTexts("second line"), c.lines ? compounds : 0) << c.what;
        EXPECT_EQ(CountTexts("third line"), c.lines ? compounds : 0) << c.what;
        EXPECT_EQ(CountTexts("Linear fit"), 0) << c.what << ": the first line never prints";
        EXPECT_EQ(CountTexts("Alphazine: ") > 0, c.chartHeader) << c.what;
        const auto pages = PagesWith("Compound name: Alphazine");
        EXPECT_EQ(pages.size() > 1, c.samples > 50) << c.what;
        if (!c.lines) {
            continue;
        }
        // Under the name line, in the normal font, one line each.
        const auto texts = PageTexts(pages.front());
        const DrawnText* name = FindText(texts, "Compound name: Alphazine");
        const DrawnText* second = FindText(texts, "second line");
        const DrawnText* third = FindText(texts, "third line");
        ASSERT_TRUE(name && second && third) << c.what;
        EXPECT_EQ(name->text, "Compound name: Alphazine    Units: ng/mL")
            << "the table of one compound has no units column";
        EXPECT_TRUE(name->bold);
        EXPECT_FALSE(second->bold);
        EXPECT_EQ(second->x, 0);
        EXPECT_GT(second->baseline, name->baseline);
        EXPECT_EQ(third->baseline - second->baseline, m_driver->NormalHeight());
    }
}

TEST_F(SummarySection, RowNumbersOnlyInTheSampleSummaryWithBitTwo) {
    SmallDataset data;
    data.samplesPerGroup = 3;
    Use(data);
    OnlySections({SectionType::CompoundSummary, SectionType::SampleSummary});
    m_format.m_nReportPrintRowNumberColumn = 2;
    Layout();
    const int compoundPages = m_driver->GetSectionEndPage(SectionType::CompoundSummary);
    ASSERT_GE(compoundPages, 1);
    ASSERT_GT(LaidOutPages(), compoundPages);
    for (int page = 1; page <= LaidOutPages(); ++page) {
        int numbers = 0;
        for (const DrawnText& text : PageTexts(page)) {
            numbers += text.text == "1" || text.text == "2" || text.text == "3";
        }
        // Three compounds in each of the three sample tables.
        EXPECT_EQ(numbers, page > compoundPages ? 9 : 0) << "page " << page;
    }
}

TEST_F(SummarySection, ContinuationPagesStartAtTheSectionStart) {
    SmallDataset data;
    data.samplesPerGroup = 130;
    data.compounds = 1;
    Use(data);
    OnlySections({SectionType::CompoundSummary});
    Layout();
    ASSERT_GE(LaidOutPages(), 3);
    const auto firstPage = PageTexts(1);
    const DrawnText* method = FindText(firstPage, "Method:");
    ASSERT_NE(method, nullptr);
    // Page 1: a gap line, then the group title; the section started a bold
    // line above the method line's top.
    const int nameBaseline = method->baseline - m_driver->BoldHeight();
    for (int page = 2; page <= LaidOutPages(); ++page) {
        const auto texts = PageTexts(page);
        const DrawnText* name = FindText(texts, "Compound name: Alphazine");
        ASSERT_NE(name, nullptr) << "page " << page;
        EXPECT_EQ(name->baseline, nameBaseline) << "page " << page;
        EXPECT_EQ(FindText(texts, "Method:"), nullptr) << "the title block prints once per group";
    }
}

TEST_F(SummarySection, APageWithNoRoomForARowEndsTheTableInsteadOfPrintingPagesForever) {
    SmallDataset data;
    data.compounds = 2;
    Use(data);
    m_format.m_dwSectionMask = 0x0002;
    m_format.m_nReportTopMargin = 1000; // ten inches: the header fills what is left
    const int pages = Layout();
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 4 * data.compounds) << "a page or two per compound, not pages without end";
    // Each table left out says so in its place and to the user.
    for (int compound = 1; compound <= data.compounds; ++compound) {
        const std::string notice = "Table of " + SmallDataset::CompoundName(compound) +
                                   " does not fit the page: 5 rows not printed";
        EXPECT_EQ(CountTexts(notice, true), 1) << notice;
        const auto messages = Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), notice), 1) << notice;
    }
}

namespace {

// A word of a PDF page as pdftotext -bbox places it, in points.
struct PlacedWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<PlacedWord> words;
};

double attribute(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::stod(tag.substr(at + name.size() + 3));
}

std::vector<PdfPage> placedWords(const std::string& pdf) {
    std::vector<PdfPage> pages;
    std::istringstream lines(qr::test::RunCommand("pdftotext -bbox '" + pdf + "' -"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos) {
            pages.push_back({attribute(line, "width"), attribute(line, "height"), {}});
        } else if (line.find("<word ") != std::string::npos && !pages.empty()) {
            const size_t begin = line.find('>') + 1;
            pages.back().words.push_back({line.substr(begin, line.find("</word>") - begin),
                                          attribute(line, "xMin"), attribute(line, "yMin"),
                                          attribute(line, "xMax"), attribute(line, "yMax")});
        }
    }
    return pages;
}

} // namespace

// Sample names of 57 characters, compound names of 50 and a sample
// description longer than a line: tables wrap their names rather than split
// off a band of S/N and flags, and nothing runs off the page.
TEST_F(SummarySection, LongNamesWrapInsideThePageAndEveryValuePrintsOnce) {
    struct Case {
        SectionType type;
        const char* nameHeading;
        int tables;
    } cases[] = {{SectionType::CompoundSummary, "Sample Name", 3},
                 {SectionType::SampleSummary, "Compound", 5}};
    for (const Case& c : cases) {
        UseFile("long-names.json");
        OnlySections({c.type});
        for (const std::string& old : PdfFiles()) {
            std::filesystem::remove(m_output.file(old));
        }
        const std::string pdf = PrintPdf(Request());
        ASSERT_FALSE(pdf.empty());
        std::map<std::string, int> seen;
        for (const PdfPage& page : placedWords(m_output.file(pdf))) {
            for (const PlacedWord& word : page.words) {
                EXPECT_TRUE(word.xMin >= 0 && word.yMin >= 0 && word.xMax <= page.width &&
                            word.yMax <= page.height)
                    << c.nameHeading << ": \"" << word.text << "\" leaves the page at " << word.xMax
                    << ", " << word.yMax;
                ++seen[word.text];
            }
        }
        // One band a table: every piece's headings run from RT to the flags.
        EXPECT_GE(seen["(min)"], c.tables) << c.nameHeading;
        EXPECT_EQ(seen["Flags"], seen["(min)"]) << c.nameHeading;
        EXPECT_EQ(seen["S/N"], seen["(min)"]) << c.nameHeading;
        // Every area of the 5 samples and 3 compounds once.
        for (int sample = 1; sample <= 5; ++sample) {
            for (int compound = 1; compound <= 3; ++compound) {
                EXPECT_EQ(seen[areaText(sample, compound)], 1)
                    << c.nameHeading << ": sample " << sample << " compound " << compound;
            }
        }
        // The description goes on to its last words in every sample heading.
        EXPECT_EQ(seen["twice"], c.type == SectionType::SampleSummary ? 5 : 0) << c.nameHeading;
    }
}
