// The export module: which cell texts become numbers and in what number
// format, how CSV quotes its fields, how a soft copy's tables join under
// one header row, and what a workbook sheet name may be.
#include "host/export/CellNumber.h"
#include "host/export/CsvWriter.h"
#include "host/export/ExportTable.h"
#include "host/export/XlsxWorkbook.h"

#include <gtest/gtest.h>

using qr::exporter::CsvField;
using qr::exporter::ReadCellNumber;

namespace {

// A cell becomes a number only with a format that shows its text again: as many decimals, the same
// sign, percent or exponent style.
TEST(CellNumber, NumbersAndTheirFormats) {
    // The three parts of a format are for positive, negative and zero values. \"-0.00\" has the
    // value 0, so its minus survives only in the zero part. \"12.5%\" is stored as 0.125 because a
    // percent format multiplies by 100 for display.
    const struct {
        const char* text;
        double value;
        const char* format;
    } numbers[] = {
        {"0", 0, "0"},
        {"5138", 5138, "0"},
        {"-12.345", -12.345, "0.000"},
        {"0.0002", 0.0002, "0.0000"},
        {"+2.5", 2.5, "+0.0;-0.0;+0.0"},
        {"+0.0", 0, "+0.0;-0.0;+0.0"},
        {"-0.00", 0, "0.00;-0.00;-0.00"},
        {"12.5%", 0.125, "0.0%"},
        {"1.23E+04", 12300, "0.00E+00"},
        {"4e-3", 0.004, "0E+00"},
        {"123456789012345", 123456789012345, "0"},
        {"0.000123456789012345", 0.000123456789012345, "0.000000000000000000"},
    };
    for (const auto& n : numbers) {
        const auto number = ReadCellNumber(n.text);
        ASSERT_TRUE(number) << n.text;
        EXPECT_DOUBLE_EQ(number->value, n.value) << n.text;
        EXPECT_EQ(number->format, n.format) << n.text;
    }
    // Texts a number would change, or that are not numbers at all.
    for (const char* text : {"",
                             "007",
                             "-",
                             "1.",
                             ".5",
                             " 1",
                             "1 ",
                             "1,5",
                             "ND",
                             "1e",
                             "0x1F",
                             "inf",
                             "nan",
                             "1e999",
                             "12%%",
                             "m/z 211.8",
                             "G1-S001",
                             "1234567890123456",
                             "20251201123456789",
                             "1.234567890123456"}) {
        // Digits set one limit: 15 significant ones pass, 16 do not, and leading zeros after the
        // point are not counted. \"007\" would lose its zeros and \"1e999\" overflows a double.
        // \"0x1F\", \"inf\" and \"nan\" are texts that strtod would take, so they are listed to be
        // refused here.
        EXPECT_FALSE(ReadCellNumber(text)) << text;
    }
}

// A comma, a quote, a carriage return or a line feed brings on quoting, and quotes inside are
// doubled. Spaces and UTF-8 letters leave the field bare.
TEST(Csv, FieldsQuotedOnlyWhereNeeded) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},
        {"50.00", "50.00"},
        {"plain text", "plain text"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"\xC3\x96l", "\xC3\x96l"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    }
}

// Builds a column in which just the heading and the information type vary; the type is what the
// join turns into the numeric mark.
CColumn column(const char* heading, CColumn::eInformationTypes type) {
    return CColumn(heading, 1, true, heading, CColumn::eAlignCentre, 0, CColumn::eAlignLeft, type,
                   0, 0, CColumn::eEditNone, "", "", 0, CColumn::eFormatGeneral, "", true);
}

// Two samples' tables in a soft copy, the second with a column more, and a
// table the soft copy does not show.
TEST(ExportTable, JoinsTablesUnderOneHeaderRowWithTheirItems) {
    qr::table::CapturedTable first{
        {column("Compound", CColumn::eInfoText), column("Conc.", CColumn::eInfoReal)},
        {{"Caffeine", "5.00"}, {"Diazepam", ""}},
        "Compound\tConc.\r\nCaffeine\t5.00\r\nDiazepam\t\r\n"};
    // The extra column stands in the middle here, so cells joined by position instead of heading
    // would put the date under \"Conc.\".
    qr::table::CapturedTable second{{column("Compound", CColumn::eInfoText),
                                     column("When", CColumn::eInfoDateTime),
                                     column("Conc.", CColumn::eInfoReal)},
                                    {{"Caffeine", "2025-12-01", "7.50"}},
                                    "Compound\tWhen\tConc.\r\nCaffeine\t2025-12-01\t7.50\r\n"};
    qr::table::CapturedTable unseen{{column("X", CColumn::eInfoText)}, {{"x"}}, "X\r\nx\r\n"};
    // The soft copy is put together from the tables' own texts, so each shown table occurs in it
    // word for word, with the line naming its sample ahead of it. The text of the unseen table
    // occurs nowhere.
    const std::string softCopy = "Tallisor Sample Summary Report \r\n\r\nPrinted Fri Dec 25 "
                                 "07:26:01 2026\r\n\r\nSample Name: A, \"1\"\r\n\r\n" +
                                 first.text + "\r\n\r\nSample Name: B\r\n\r\n" + second.text +
                                 "\r\n\r\n" + second.text;
    // The second table is listed twice because the soft copy shows it twice; the unseen one sits
    // between shown ones, so skipping it must not upset the search for those after it.
    const std::vector<qr::table::CapturedTable> tables{first, unseen, second, second};
    const qr::exporter::ExportTable joined =
        qr::exporter::JoinSoftCopyTables("Summary", "Sample", softCopy, tables);
    ASSERT_EQ(joined.columns.size(), 4u);
    EXPECT_EQ(joined.columns[0].title, "Sample");
    EXPECT_EQ(joined.columns[2].title, "Conc.");
    // Headings keep the order in which they are first met, after the item column, so \"When\"
    // comes last although its own table has it second.
    EXPECT_EQ(joined.columns[3].title, "When");
    EXPECT_TRUE(joined.columns[2].numeric);
    EXPECT_FALSE(joined.columns[3].numeric);
    // Rows of the first table get an empty cell for \"When\", which that table lacks.
    const std::vector<std::vector<std::string>> rows{
        {"Sample Name: A, \"1\"", "Caffeine", "5.00", ""},
        {"Sample Name: A, \"1\"", "Diazepam", "", ""},
        {"Sample Name: B", "Caffeine", "7.50", "2025-12-01"},
        {"Sample Name: B", "Caffeine", "7.50", "2025-12-01"}, // no text between: still B's
    };
    EXPECT_EQ(joined.rows, rows);
    // The header row with its line end takes 28 characters; the 29th is the quote that opens the
    // first item, quoted for its comma and its own quotes.
    EXPECT_EQ(qr::exporter::CsvText(joined, {}).substr(0, 29), "Sample,Compound,Conc.,When\r\n\"");
}

TEST(ExportTable, OneTableWithoutItemsHasNoItemColumn) {
    qr::table::CapturedTable only{
        {column("Sample", CColumn::eInfoText)}, {{"QR1_001"}}, "Sample\r\nQR1_001\r\n"};
    // Nothing but the report's title and print line precedes the table, and neither may be taken
    // for an item name.
    const std::string softCopy =
        "Tallisor Overview Report \r\n\r\nPrinted now\r\n\r\n" + only.text + "\r\n\r\n";
    const auto joined =
        qr::exporter::JoinSoftCopyTables("Overview", "Item", softCopy, std::vector{only});
    ASSERT_EQ(joined.columns.size(), 1u);
    EXPECT_EQ(joined.rows, (std::vector<std::vector<std::string>>{{"QR1_001"}}));
    // With the option set, the text starts with the UTF-8 byte order mark; the join test above
    // leaves it unset and starts straight at the header.
    EXPECT_EQ(qr::exporter::CsvText(joined, {true}), "\xEF\xBB\xBFSample\r\nQR1_001\r\n");
}

// The width is the longest line's character count plus 2, held between 8 and 62.
// \"Carbamazepine-d4\" has 16 characters and gives 18, while \"Conc.\" would give 7 and is raised
// to 8.
TEST(XlsxWorkbook, FittedWidthsCountCharactersOfTheLongestLine) {
    using qr::exporter::XlsxWorkbook;
    EXPECT_EQ(XlsxWorkbook::FittedWidth({}), 8);
    EXPECT_EQ(XlsxWorkbook::FittedWidth({"Conc.", "50.00"}), 8);
    EXPECT_EQ(XlsxWorkbook::FittedWidth({"Carbamazepine-d4"}), 18);
    // Characters, not bytes; a cell's lines apart.
    EXPECT_EQ(XlsxWorkbook::FittedWidth({"\xE5\x92\x96\xE5\x95\xA1\xE5\x92\x96\xE5\x95\xA1"
                                         "\xE5\x92\x96\xE5\x95\xA1\xE5\x92\x96"}),
              9);
    // The second line has 15 characters and decides the width, 17; the first line and the break
    // add nothing.
    EXPECT_EQ(XlsxWorkbook::FittedWidth({"short\nthe longer line"}), 17);
    EXPECT_EQ(XlsxWorkbook::FittedWidth({std::string(500, 'x')}), 62);
}

TEST(XlsxWorkbook, SaveReportsAFolderItCannotWrite) {
    qr::exporter::XlsxWorkbook workbook;
    workbook.AddTableSheet({"Overview", {{"Sample", false}}, {{"QR1_001"}}});
    std::string error;
    // Adding a sheet touches no file, so the unwritable folder shows up at Save, whose message has
    // to name the path.
    EXPECT_FALSE(workbook.Save("/nonexistent-folder/book.xlsx", error));
    EXPECT_NE(error.find("/nonexistent-folder/book.xlsx"), std::string::npos) << error;
}

} // namespace
