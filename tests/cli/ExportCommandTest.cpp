// quanreport text --csv and quanreport export: the report's tables as data.
// The demo dataset's printed tables (the soft copies) are the reference:
// every value they show must come back with the same digits from the CSV
// and from the workbook, read back from its sheet XML.
#include "host/dataset/CQuanDataManager.h"
#include "tests/cli/CliProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

using qr::test::CliProgram;
using qr::test::ReadFile;
using qr::test::RunCommand;
using qr::test::RunResult;
using qr::test::WriteFile;

namespace {

// Compares the tables that the text and export commands produce, with the tab-separated printed
// text as the source of expected values. softCopyCells takes that text apart, while readCsv and
// readWorkbook turn the CSV and the workbook back into strings, so values are compared as shown,
// digit for digit. Workbook cells pass through a Python script run with python3, which marks
// numeric cells with "#number " so that a number stored as text is noticed. The comparisons over
// all sheets first need everyTableFormat, which writes a format file with the summaries switched
// on into the test's work folder.
const char* const kTables[] = {"sample-summary", "compound-summary", "audit",
                               "overview",       "method",           "totals",
                               "stats",          "matrix",           "experiment"};

// An RFC 4180 reader: records of fields, CR LF between records.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    // Starts with one empty record so that fields can be added at once. Every CR LF opens another,
    // so well-formed text leaves a spare empty record at the end: "a,b\r\n" gives {a, b} and {},
    // and the spare is removed before returning.
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    // Tells a quote that opens a field from one inside it: in x"y the quote comes after a
    // character and is kept as text.
    bool fieldStarted = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        if (quoted) {
            // A doubled quote must be tested before a single one, which would end the quoting:
            // "a""b" in the file reads as a"b. The second quote of the pair is skipped.
            if (ch == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                field += '"';
                ++at;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // Commas and line breaks inside quotes are part of the value, which is why the
                // quoted state is handled before the separators are looked at.
                field += ch;
            }
        } else if (ch == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (ch == ',') {
            records.back().push_back(field);
            field.clear();
            // Only the pair ends a record; a CR without its LF falls through to the last branch
            // and becomes part of the field.
            fieldStarted = false;
        } else if (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            records.back().push_back(field);
            field.clear();
            fieldStarted = false;
            records.emplace_back();
            ++at;
        } else {
            EXPECT_NE(ch, '\n') << "a bare line feed outside quotes at byte " << at;
            field += ch;
            fieldStarted = true;
        }
    }
    EXPECT_FALSE(quoted) << "the file ends inside a quoted field";
    // Without a final CR LF the last field is still in field and was never added, and the record
    // removed below would be a real one. Empty text passes this check and yields no records, so
    // callers check the count themselves.
    EXPECT_TRUE(records.back().empty() && field.empty()) << "the last record lacks its CR LF";
    records.pop_back();
    return records;
}

// The cells of a soft copy's tables: every field of a line with a tab.
std::vector<std::string> softCopyCells(const std::string& text) {
    std::vector<std::string> cells;
    for (const std::string& line : qr::test::SplitText(text, "\r\n")) {
        // Titles and other lines without a tab are not table rows.
        if (line.find('\t') == std::string::npos) {
            continue;
        }
        for (const std::string& cell : qr::test::SplitText(line, "\t")) {
            // An empty cell carries no value to look for in the other output.
            if (!cell.empty()) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// Prints every cell of every sheet as "sheet<TAB>text" with the text a
// spreadsheet shows: numbers through their number format (0, 0.00, 0.0%,
// 0.00E+00), strings as they are, line breaks as "\n".
const char* const kWorkbookReader = R"(
import re, sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
rel = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'
z = zipfile.ZipFile(sys.argv[1])
strings = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        strings.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
styles = ET.fromstring(z.read('xl/styles.xml'))
codes = {int(f.get('numFmtId')): f.get('formatCode') for f in styles.iter('{%s}numFmt' % ns['m'])}
codes.setdefault(1, '0'); codes.setdefault(2, '0.00'); codes.setdefault(10, '0.00%')
xfs = [int(x.get('numFmtId', 0)) for x in styles.find('m:cellXfs', ns).findall('m:xf', ns)]
def show(value, code):
    if code is None or code == 'General':
        return repr(value)
    if ';' in code:
        sections = code.split(';')
        code = sections[0] if value > 0 else sections[1] if value < 0 else sections[2]
        return code[0] + show(abs(value), code[1:]) if code[0] in '+-' else show(value, code)
    decimals = len(code.split('.')[1].rstrip('%').split('E')[0]) if '.' in code else 0
    if code.endswith('%'):
        return '%.*f%%' % (decimals, value * 100)
    if 'E' in code:
        return '%.*E' % (decimals, value)
    return '%.*f' % (decimals, value)
rels = ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))
targets = {r.get('Id'): r.get('Target') for r in rels}
book = ET.fromstring(z.read('xl/workbook.xml'))
for sheet in book.find('m:sheets', ns):
    data = ET.fromstring(z.read('xl/' + targets[sheet.get(rel)]))
    frozen = data.find('.//m:pane', ns)
    print('%s\t#frozen %s' % (sheet.get('name'), frozen is not None and frozen.get('ySplit')))
    for c in data.iter('{%s}c' % ns['m']):
        v = c.find('m:v', ns)
        if v is None:
            continue
        if c.get('t') == 's':
            text = strings[int(v.text)]
        else:
            text = '#number ' + show(float(v.text), codes.get(xfs[int(c.get('s', 0))]))
        print('%s\t%s' % (sheet.get('name'), text.replace('\n', '\\n')))
)";

// sheet name -> the texts its cells show; numbers marked "#number ".
std::map<std::string, std::vector<std::string>> readWorkbook(const CliProgram& program,
                                                             const std::string& path) {
    WriteFile(program.WorkFile("read-workbook.py"), kWorkbookReader);
    int status = -1;
    const std::string out =
        RunCommand("python3 " + program.WorkFile("read-workbook.py") + " " + path, &status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, std::vector<std::string>> sheets;
    for (const std::string& line : qr::test::SplitText(out, "\n")) {
        // Only the first tab separates the sheet's name from the text; later ones belong to the
        // cell. The script writes line breaks in cells as \n, so a cell with a line feed still
        // takes one line.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            // Cells keep the order of the script's output, so the first entry of a sheet is its
            // "#frozen" line and not a cell.
            sheets[line.substr(0, tab)].push_back(line.substr(tab + 1));
        }
    }
    return sheets;
}

// Matches a whole cell such as 50.00, -0.5 or 12.5%. A whole number like 15, an exponent form like
// 1.20E+03 and a leading zero as in 007.5 do not match, so those cells may be stored either as
// text or as a number.
const std::regex kDecimal("[+-]?(0|[1-9][0-9]*)\\.[0-9]+%?");

// The whole cell has to be equal: looking for 1.0 does not find 1.00, which is what makes the
// digit comparison strict.
bool contains(const std::vector<std::string>& cells, const std::string& value) {
    return std::find(cells.begin(), cells.end(), value) != cells.end();
}

// Each table the workbook has a sheet for, with the sheet's name.
const struct {
    const char* table;
    // The name when a single group is exported with -g. With both groups in the workbook, sheets
    // other than the audit trail have ", group 1" or ", group 2" after it.
    const char* sheet;
} kSheets[] = {{"sample-summary", "Summary by sample"},
               {"compound-summary", "Summary by compound"},
               {"audit", "Audit trail"},
               {"overview", "Overview"},
               {"method", "Method"},
               {"totals", "Totals"},
               {"stats", "Statistics"},
               {"matrix", "Matrix factors"}};

// The table-sections example with the two summaries on too: every table
// section the workbook has a sheet for.
std::string everyTableFormat(const CliProgram& program) {
    std::string format = ReadFile(qr::test::SourceDir() + "/examples/table-sections.ini");
    for (const char* key : {"ReportSummaryByCompound=", "ReportSummaryBySample="}) {
        const size_t at = format.find(key);
        EXPECT_NE(at, std::string::npos) << key;
        const size_t end = format.find('\n', at);
        // Replaces everything from the key to the end of its line, whatever value stood there. On
        // a last line without a line feed, end is npos and the replacement runs to the end of the
        // text.
        format.replace(at, end - at, std::string(key) + "TRUE");
    }
    // The changed format goes to the work folder, so the example file in the source tree is left
    // alone.
    const std::string path = program.WorkFile("every-table.ini");
    WriteFile(path, format);
    return path;
}

TEST(ExportCsv, EveryValueOfEveryTableWithTheSameDigits) {
    const CliProgram program;
    for (const char* table : kTables) {
        for (const char* group : {"1", "2"}) {
            SCOPED_TRACE(std::string(table) + ", group " + group);
            // The two runs differ only in --csv, so any difference in values comes from the output
            // form.
            const RunResult text =
                program.Run({"text", CliProgram::Demo(), "--table", table, "-g", group});
            const RunResult csv =
                program.Run({"text", CliProgram::Demo(), "--table", table, "-g", group, "--csv"});
            ASSERT_EQ(text.exitCode, 0) << text.err;
            ASSERT_EQ(csv.exitCode, 0) << csv.err;
            const auto records = readCsv(csv.out);
            // The column headings and at least one row of data.
            ASSERT_GE(records.size(), 2u);
            std::vector<std::string> cells;
            for (const auto& record : records) {
                EXPECT_EQ(record.size(), records[0].size()) << "every record has every column";
                // The records are flattened because the check below asks only whether a printed
                // value is somewhere in the CSV, not in which row or column.
                cells.insert(cells.end(), record.begin(), record.end());
            }
            // The experiment is compared by whole lines instead of by cells split at tabs. Blank
            // lines, the line that starts with "Printed " and lines containing "Report" are passed
            // over as not belonging to the table's data.
            if (std::string(table) == "experiment") {
                for (const std::string& line : qr::test::SplitText(text.out, "\r\n")) {
                    if (!line.empty() && line.find("Printed ") != 0 &&
                        line.find("Report") == std::string::npos) {
                        EXPECT_TRUE(contains(cells, line)) << line;
                    }
                }
                continue;
            }
            for (const std::string& cell : softCopyCells(text.out)) {
                EXPECT_TRUE(contains(cells, cell)) << "missing from the CSV: " << cell;
            }
        }
    }
}

TEST(ExportCsv, RecordsByteOrderMarkAndErrors) {
    const CliProgram program;
    const RunResult plain =
        program.Run({"text", CliProgram::Demo(), "--table", "overview", "--csv"});
    const RunResult marked =
        program.Run({"text", CliProgram::Demo(), "--table", "overview", "--csv", "--excel-bom"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(marked.exitCode, 0) << marked.err;
    EXPECT_EQ(plain.out.substr(0, 7), "Sample,");
    // The option puts the three bytes of the UTF-8 byte order mark in front and changes nothing
    // else.
    EXPECT_EQ(marked.out, "\xEF\xBB\xBF" + plain.out);
    EXPECT_EQ(plain.out.substr(plain.out.size() - 2), "\r\n");
    // The overview's first sample row, checked against the printed table.
    EXPECT_NE(plain.out.find("\r\nQR1_002,50.00,50.00,2.00,5.00,1.01,0.49,1.00,5.00\r\n"),
              std::string::npos);

    // The mark has a meaning only for CSV, so asking for it without --csv is a usage error, exit
    // code 2.
    const RunResult lone =
        program.Run({"text", CliProgram::Demo(), "--table", "overview", "--excel-bom"});
    EXPECT_EQ(lone.exitCode, 2);
    EXPECT_NE(lone.err.find("--excel-bom goes with --csv"), std::string::npos) << lone.err;
}

// Names with commas, quotes, line breaks and letters beyond ASCII, in the
// sample and compound names of a copy of the demo dataset.
TEST(ExportCsv, AwkwardNamesRoundTrip) {
    const CliProgram program;
    // The name as it should come back, in UTF-8: the escapes are two letters of two bytes each. A
    // hex escape in C++ runs on while hex digits follow, so the character after each one matters
    // when this text is edited; here they are l and the closing quote.
    const std::string sampleName = "Lot 7, \"A\"\nRinse \xC3\x96l \xCE\xB2";
    const std::string compoundName = "Caffeine, \"anhydrous\"\r\n\xE5\x92\x96\xE5\x95\xA1";
    std::string dataset = ReadFile(CliProgram::Demo());
    const auto replaceAll = [&](const std::string& from, const std::string& to) {
        size_t count = 0;
        // The search goes on behind the inserted text, so a replacement is never searched again.
        // The count shows that the name occurs in the dataset at all; otherwise the test would go
        // on with unchanged names.
        for (size_t at = dataset.find(from); at != std::string::npos;
             at = dataset.find(from, at + to.size()), ++count) {
            dataset.replace(at, from.size(), to);
        }
        EXPECT_GT(count, 0u) << from;
    };
    // The replacement is JSON source, so quotes and line breaks are escaped once for JSON and
    // again for C++: \\\" here is \" in the file and a plain quote in the loaded name. Searching
    // with the surrounding quotes replaces only strings that are exactly this name.
    replaceAll("\"QR1_001\"", "\"Lot 7, \\\"A\\\"\\nRinse \xC3\x96l \xCE\xB2\"");
    replaceAll("\"Caffeine\"", "\"Caffeine, \\\"anhydrous\\\"\\r\\n\xE5\x92\x96\xE5\x95\xA1\"");
    const std::string path = program.WorkFile("awkward.json");
    WriteFile(path, dataset);

    const struct {
        const char* table;
        const char* column;
        std::string expected;
    } cases[] = {{"compound-summary", "Sample Name", sampleName},
                 {"overview", "Sample", sampleName},
                 {"method", "Compound", compoundName},
                 {"sample-summary", "Compound", compoundName}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const RunResult csv = program.Run({"text", path, "--table", c.table, "--csv", "-o",
                                           program.WorkFile(std::string(c.table) + ".csv")});
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        const auto records = readCsv(ReadFile(program.WorkFile(std::string(c.table) + ".csv")));
        ASSERT_FALSE(records.empty());
        // The column is found by its heading in the first record, so the test does not depend on
        // the order of columns.
        const auto column = std::find(records[0].begin(), records[0].end(), c.column);
        ASSERT_NE(column, records[0].end());
        const size_t at = static_cast<size_t>(column - records[0].begin());
        bool found = false;
        for (const auto& record : records) {
            // Equality with the full name fails if a comma, quote or line break in it had split
            // the cell or been changed.
            found = found || record[at] == c.expected;
        }
        EXPECT_TRUE(found) << "no " << c.column << " cell holds the name whole";
    }
}

TEST(ExportWorkbook, EveryValueOfEveryTableInItsSheet) {
    const CliProgram program;
    const std::string format = everyTableFormat(program);
    const std::string workbook = program.WorkFile("demo.xlsx");
    const RunResult run = program.Run({"export", CliProgram::Demo(), "-f", format, "-o", workbook});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto sheets = readWorkbook(program, workbook);

    for (const auto& t : kSheets) {
        for (const char* group : {"1", "2"}) {
            SCOPED_TRACE(std::string(t.table) + ", group " + group);
            // The audit trail is one sheet for the whole workbook, so both passes of the loop read
            // the same one; the others have a sheet per group, for example "Totals, group 2".
            const std::string name =
                std::string(t.sheet) +
                (std::string(t.table) == "audit" ? "" : ", group " + std::string(group));
            ASSERT_EQ(sheets.count(name), 1u) << name;
            const std::vector<std::string>& cells = sheets.at(name);
            // The heading row, and only that row, stays in view when the sheet is scrolled.
            EXPECT_EQ(cells.front(), "#frozen 1");
            // Uses the same format file as the export, so that both show the tables under the same
            // settings.
            const RunResult text = program.Run(
                {"text", CliProgram::Demo(), "--table", t.table, "-g", group, "-f", format});
            ASSERT_EQ(text.exitCode, 0) << text.err;
            for (const std::string& cell : softCopyCells(text.out)) {
                // A decimal is stored as a number that shows the same digits.
                if (std::regex_match(cell, kDecimal)) {
                    EXPECT_TRUE(contains(cells, "#number " + cell)) << "not a number: " << cell;
                } else {
                    EXPECT_TRUE(contains(cells, cell) || contains(cells, "#number " + cell))
                        << "missing from the sheet: " << cell;
                }
            }
        }
    }

    const std::vector<std::string>& report = sheets.at("Report");
    for (const char* label : {"Dataset", "Method", "Format", "Printed", "Signature"}) {
        EXPECT_TRUE(contains(report, label)) << label;
    }
    // The Report sheet names the dataset and the format by the same paths as the command line gave
    // them.
    EXPECT_TRUE(contains(report, CliProgram::Demo()));
    EXPECT_TRUE(contains(report, format));
}

// -g 2 -s 1 -c 2-3: group 2's first sample and its method's second and
// third compounds, in both summaries, and nothing else.
TEST(ExportWorkbook, RangesSelectAsThePrintedReport) {
    // The expected names are read from the dataset through the data manager, not from another
    // command's output, so the selection is checked against an independent source.
    CQuanDataManager manager;
    std::string error;
    ASSERT_TRUE(manager.Load(CliProgram::Demo(), error)) << error;
    CUIntArray samples, compounds;
    manager.GetSampleIDList(2, samples);
    const int method = manager.GetGroupMethodID(2);
    manager.GetMethodCompoundIDList(method, compounds);
    // With fewer samples, -s 1 would leave nothing out. Four compounds mean that 2-3 leaves out
    // one on either side.
    ASSERT_GE(samples.GetSize(), 2);
    ASSERT_GE(compounds.GetSize(), 4);
    CQuanSampleData sample;
    ASSERT_TRUE(manager.GetSample(static_cast<int>(samples[0]), sample));
    // Has to equal the cell character for character, including the three spaces before "Sample
    // ID:" and the two after it.
    const std::string sampleLine = "Sample Name: " + sample.GetRawDataFileName().str() +
                                   "   Sample ID:  " + sample.GetSampleID().str();
    std::vector<std::string> names;
    // Positions in ranges count from 1 and the ID list from 0. names[0] is thus the compound
    // before the range 2-3, and names[1] and names[2] are the selected ones.
    for (int position = 1; position <= 3; ++position) {
        CMethodData compound;
        ASSERT_TRUE(
            manager.GetMethodCompound(method, static_cast<int>(compounds[position - 1]), compound));
        names.push_back(compound.GetName().str());
    }

    const CliProgram program;
    const std::string workbook = program.WorkFile("one.xlsx");
    const RunResult run =
        program.Run({"export", CliProgram::Demo(), "-f", everyTableFormat(program), "-g", "2", "-s",
                     "1", "-c", "2-3", "-o", workbook});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto sheets = readWorkbook(program, workbook);
    const auto count = [](const std::vector<std::string>& cells, const std::string& value) {
        return std::count(cells.begin(), cells.end(), value);
    };
    const std::vector<std::string>& bySample = sheets.at("Summary by sample");
    // One sample with two compounds makes two rows, and each repeats the sample's line.
    EXPECT_EQ(count(bySample, sampleLine), 2) << "one row per selected compound";
    EXPECT_EQ(count(bySample, names[1]) + count(bySample, names[2]), 2);
    EXPECT_EQ(count(bySample, names[0]), 0);
    const std::vector<std::string>& byCompound = sheets.at("Summary by compound");
    EXPECT_EQ(count(byCompound, sample.GetRawDataFileName().str()), 2) << "one row per compound";
    // Counts cells that begin with the item's heading, whatever name follows. Two in each summary,
    // together with the counts above, rules out rows for other samples or compounds.
    for (const auto& [cells, name] :
         {std::pair{&bySample, "Sample Name: "}, std::pair{&byCompound, "Compound "}}) {
        const auto items = std::count_if(cells->begin(), cells->end(), [&](const std::string& c) {
            return c.rfind(name, 0) == 0;
        });
        EXPECT_EQ(items, 2) << name;
    }
    const std::vector<std::string>& methodSheet = sheets.at("Method");
    EXPECT_EQ(count(methodSheet, names[1]), 1);
    // Unlike the first selected compound, this one is allowed to appear in more than one cell of
    // the sheet.
    EXPECT_GE(count(methodSheet, names[2]), 1);

    // The demo dataset has two groups, so 9 is refused as a wrong argument: exit code 2, the
    // option quoted as it was typed, and no file created.
    const RunResult bad =
        program.Run({"export", CliProgram::Demo(), "-g", "9", "-o", program.WorkFile("x.xlsx")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("-g \"9\""), std::string::npos) << bad.err;
    EXPECT_FALSE(qr::test::FileExists(program.WorkFile("x.xlsx")));
    // A workbook needs a named output, whereas the text command can print to standard output.
    const RunResult noOutput = program.Run({"export", CliProgram::Demo()});
    EXPECT_EQ(noOutput.exitCode, 2);
}

// A file that cannot be written is an error naming it, and a workbook
// already there stays as it was.
TEST(ExportWorkbook, AnOutputThatCannotBeWrittenIsAClearError) {
    const CliProgram program;
    const std::string missing = program.WorkFile("no-such-folder/book.xlsx");
    // The arguments are valid and only the writing fails, so the exit code is 1 and not the 2 of a
    // usage error.
    const RunResult lost = program.Run({"export", CliProgram::Demo(), "-o", missing});
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_NE(lost.err.find(missing), std::string::npos) << lost.err;

    const std::string kept = program.WorkFile("kept.xlsx");
    WriteFile(kept, "an older workbook");
    // The size limit lets the export start but not finish its file. The old content must survive
    // that, so the target may not be emptied or partly overwritten before the new workbook is
    // complete.
    const RunResult full =
        program.RunWithFileSizeLimit({"export", CliProgram::Demo(), "-o", kept}, 4);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find(kept), std::string::npos) << full.err;
    EXPECT_EQ(ReadFile(kept), "an older workbook");
}

// The same inputs and clock give the same bytes, and a second export
// replaces the first.
TEST(ExportWorkbook, SameInputsAndClockGiveTheSameWorkbook) {
    const CliProgram program;
    const std::string format = everyTableFormat(program);
    std::string first;
    // Both runs write to the same path, so the second also has to replace an existing workbook.
    for (int run = 0; run < 2; ++run) {
        const RunResult result = program.Run(
            {"export", CliProgram::Demo(), "-f", format, "-o", program.WorkFile("same.xlsx")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string bytes = ReadFile(program.WorkFile("same.xlsx"));
        if (run == 0) {
            first = bytes;
        } else {
            // Comparing to a bool keeps the workbook's binary content out of the failure message.
            EXPECT_TRUE(bytes == first) << "the second workbook differs";
        }
    }
    // A workbook is a ZIP archive and begins with these two letters, so two empty or unreadable
    // results do not pass as equal.
    EXPECT_EQ(first.substr(0, 2), "PK");
}

// LibreOffice may end its lines with LF alone.
std::string withCrLf(const std::string& text) {
    // One CR LF anywhere means the text is returned unchanged. Otherwise every LF is turned into
    // CR LF, inside quoted fields too, because readCsv ends a record only at that pair.
    if (text.find("\r\n") != std::string::npos) {
        return text;
    }
    std::string out;
    for (const char ch : text) {
        out += ch == '\n' ? "\r\n" : std::string(1, ch);
    }
    return out;
}

// LibreOffice's own reading of the workbook, sheet by sheet, against the CSV.
TEST(ExportWorkbook, LibreOfficeReadsWhatTheCsvHolds) {
    int status = -1;
    RunCommand("command -v soffice >/dev/null 2>&1", &status);
    if (status != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook is not converted";
    }
    const CliProgram program;
    const std::string format = everyTableFormat(program);
    const std::string workbook = program.WorkFile("book.xlsx");
    // With -g 1 the sheet names have no group added, so they match kSheets and the converted file
    // names below.
    const RunResult run =
        program.Run({"export", CliProgram::Demo(), "-f", format, "-g", "1", "-o", workbook});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Every sheet to a file of its own, cells as shown, UTF-8.
    const std::string converted = program.WorkFile("converted");
    // HOME points to the work folder so that LibreOffice does not use the profile of whoever runs
    // the test. 44 and 34 are the character codes of the comma and the double quote, which readCsv
    // expects.
    RunCommand("cd " + program.Work() + " && HOME=" + program.Work() +
                   " soffice --headless --convert-to 'csv:Text - txt - csv "
                   "(StarCalc):44,34,76,1,,0,false,true,true,false,false,-1' --outdir " +
                   converted + " " + workbook + " >/dev/null 2>&1",
               &status);
    ASSERT_EQ(status, 0);
    for (const auto& [table, sheetName] : kSheets) {
        SCOPED_TRACE(table);
        const RunResult csv = program.Run(
            {"text", CliProgram::Demo(), "--table", table, "-g", "1", "-f", format, "--csv"});
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        // The conversion names each file after the workbook and the sheet, for example "book-Audit
        // trail.csv".
        const std::string sheet = ReadFile(converted + "/book-" + sheetName + ".csv");
        // Compares complete records, so the order of rows and columns counts here, unlike in the
        // tests that only look for each value somewhere in the sheet.
        EXPECT_EQ(readCsv(withCrLf(sheet)), readCsv(csv.out));
    }
}

} // namespace
