// The CSV record splitter both table readers use: quoting as spreadsheets
// write it, and the delimiter a header line chooses.
#include "host/import/mzml/CsvRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvRecord, SplitsQuotedFieldsAsSpreadsheetsWriteThem) {
    const struct {
        const char* line;
        char delimiter;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {"", ',', {""}},
        {"\"x, y\",z", ',', {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",2", ',', {"say \"hi\"", "2"}},
        // A quote after a field's start is an ordinary character.
        {"5\" vial,b", ',', {"5\" vial", "b"}},
        {"a\tb,c\td", '\t', {"a", "b,c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> fields;
        EXPECT_TRUE(qr::mzml::SplitCsvRecord(c.line, c.delimiter, fields));
        EXPECT_EQ(fields, c.fields);
    }
    std::vector<std::string> fields;
    EXPECT_FALSE(qr::mzml::SplitCsvRecord("a,\"open", ',', fields));
}

TEST(CsvRecord, AHeaderWithTabsAndNoCommaIsTabSeparated) {
    EXPECT_EQ(qr::mzml::CsvDelimiter("name\trt\tmz"), '\t');
    EXPECT_EQ(qr::mzml::CsvDelimiter("name,rt\tmz"), ',');
    EXPECT_EQ(qr::mzml::CsvDelimiter("name"), ',');
}

} // namespace
