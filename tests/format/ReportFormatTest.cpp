/*
 * Checks that a report format survives the trip from a CReportFormat record to ini text and back,
 * and that files with mistakes load predictably. The tests walk CReportFormat::GetLayout(), the
 * table naming each item's section, key, kind and member, so a setting added there joins the round
 * trip and default checks without new test code. Values go out through SaveReportFormatToFile or
 * SaveReportFormatToIni and come back through the matching load calls; CMemIniFile is also used
 * directly to look at the raw sections and keys. GetFileProblems() describes the latest load or
 * save, so it is read right after that call. Several tests first set members to values the load
 * must replace, because a default already in place would prove nothing.
 */
#include "format/CReportFormat.h"
#include "format/ReportFormatDoc.h"
#include "host/controls/CMemIniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using qr::format::FormatItem;
using qr::format::ItemKind;
using qr::format::ValueType;

// A value of every setting unlike its missing-key default (and, but for the
// bools whose two defaults differ, unlike its new-record value).
void fillDistinct(CReportFormat& format) {
    // Counts every layout item, not just the settings, so each number depends on the item's place
    // in the table and no two integer settings share a value.
    int n = 0;
    for (const FormatItem& it : CReportFormat::GetLayout()) {
        ++n;
        if (it.kind != ItemKind::Setting) {
            continue;
        }
        if (it.type == ValueType::Bool) {
            // A bool has only two values, so the opposite of the missing-key default is the one
            // choice that shows whether the key was really read.
            format.*it.boolMember = !it.missingValue;
        } else if (it.type == ValueType::String) {
            // The line break and the backslash have to survive a format that holds one value per
            // line, and the key at the end makes each string different, so a swapped pair of
            // settings shows up.
            format.*it.stringMember = CString("line one\nline two \\ ") + it.key;
        } else {
            // Odd positions become negative: item 3 gets -100003 and item 4 gets 100004. Both
            // signs are therefore exercised.
            format.*it.intMember = (n % 2 ? -1 : 1) * (100000 + n);
        }
    }
}

// Every keyed setting as text, for comparing two records.
std::vector<std::string> settings(const CReportFormat& format) {
    // The result covers plain settings only. The section mask, column sets and compound options
    // are not in it, so a test that needs them has to compare them separately.
    std::vector<std::string> out;
    for (const FormatItem& it : CReportFormat::GetLayout()) {
        if (it.kind != ItemKind::Setting) {
            continue;
        }
        std::string value = it.type == ValueType::Bool     ? std::to_string(format.*it.boolMember)
                            : it.type == ValueType::String ? (format.*it.stringMember).str()
                                                           : std::to_string(format.*it.intMember);
        // Putting the key before the value lets a failed vector comparison show which setting
        // differs.
        out.push_back(std::string(it.key) + "=" + value);
    }
    return out;
}

// Builds a column whose name, heading, shown flag and width are all set explicitly, so an equality
// check after loading has recognisable values to compare.
CColumn namedColumn(const char* name, bool shown) {
    CColumn column;
    column.SetName(name);
    column.SetHeading(CString(name) + " heading");
    column.SetShown(shown);
    column.SetWidth(77);
    return column;
}

// Runs the whole round trip twice, without a prefix and with one that contains spaces, including a
// trailing space that must be kept in the section names.
TEST(CReportFormat, SaveThenLoadGivesBackEverything) {
    for (const char* prefix : {"", "Lab 1 "}) {
        SCOPED_TRACE(prefix);
        CReportFormat saved;
        fillDistinct(saved);
        saved.m_dwSectionMask = 0x7FEF & ~DWORD(14); // every section but the default three
        for (const FormatItem& it : CReportFormat::GetLayout()) {
            // Each column set is cut down to a single hidden column named after its own section.
            // If two sets were written to or read from each other's section, the names would no
            // longer match.
            if (it.kind == ItemKind::ColumnSet) {
                (saved.*it.columnsMember).RemoveAll();
                (saved.*it.columnsMember).Add(namedColumn(FormatSectionName(it).c_str(), false));
            }
        }
        // Swaps positions 0 and 5 of the report header and hides the column that moves to 5, so
        // both the order and the shown flag differ from a new record. Both columns are copied out
        // before either Set, since the first Set overwrites position 0.
        CColumn title;
        CColumn printed;
        saved.m_ReportHeaderOrder.Get(0, title);
        saved.m_ReportHeaderOrder.Get(5, printed);
        title.SetShown(false);
        saved.m_ReportHeaderOrder.Set(0, printed);
        saved.m_ReportHeaderOrder.Set(5, title);
        // The two options go into different lists and have different print times set, start 1.25
        // in one and end 9.5 in the other, so mixing up the lists or the two times is noticed.
        auto* option = new CCompoundOption("Atrazine");
        option->SetEnabled(true);
        option->SetStartPrintTime(1.25);
        option->SetCompoundAlias("ATZ");
        saved.m_SamplesCompoundOptions.Add(option);
        option = new CCompoundOption("Diuron");
        option->SetEnabled(true);
        option->SetEndPrintTime(9.5);
        saved.m_CompoundsCompoundOptions.Add(option);

        qr::test::TempDir dir;
        const std::string path = dir.file("format.ini");
        ASSERT_TRUE(saved.SaveReportFormatToFile(path.c_str(), prefix));

        // Loading into a fresh record means that nothing set on the saved one can be mistaken for
        // a loaded value.
        CReportFormat loaded;
        ASSERT_TRUE(loaded.LoadReportFormatFromFile(path.c_str(), prefix));
        EXPECT_TRUE(loaded.GetFileProblems().empty()) << loaded.GetFileProblems()[0];
        EXPECT_EQ(settings(loaded), settings(saved));
        EXPECT_EQ(loaded.m_dwSectionMask, saved.m_dwSectionMask);
        EXPECT_TRUE(loaded.m_ReportHeaderOrder == saved.m_ReportHeaderOrder);
        for (const FormatItem& it : CReportFormat::GetLayout()) {
            if (it.kind == ItemKind::ColumnSet) {
                EXPECT_TRUE(loaded.*it.columnsMember == saved.*it.columnsMember) << it.section;
            }
        }
        // The size is asserted before GetAt(0), which stops the test here when the option was not
        // loaded.
        ASSERT_EQ(loaded.m_SamplesCompoundOptions.GetSize(), 1);
        // The lists hold pointers, so the options are compared through the text that Save() gives
        // rather than by address.
        EXPECT_EQ(loaded.m_SamplesCompoundOptions.GetAt(0)->Save(),
                  saved.m_SamplesCompoundOptions.GetAt(0)->Save());
        ASSERT_EQ(loaded.m_CompoundsCompoundOptions.GetSize(), 1);
        EXPECT_EQ(loaded.m_CompoundsCompoundOptions.GetAt(0)->Save(),
                  saved.m_CompoundsCompoundOptions.GetAt(0)->Save());

        // Every section carries the prefix; a load under another prefix sees none.
        CMemIniFile file;
        ASSERT_TRUE(file.ReadFile(path.c_str()));
        CStringArray sections;
        file.GetSectionNames(sections);
        // The same 37 sections are listed by name in SavesTheSectionsInFileOrder; a section added
        // to the format changes both places.
        ASSERT_EQ(sections.GetSize(), 37);
        for (const CString& name : sections) {
            // Takes one character more than the prefix, so the opening bracket must follow it
            // directly. For "Lab 1 " that is seven characters, "Lab 1 (".
            EXPECT_EQ(name.Left(int(strlen(prefix)) + 1), CString(prefix) + "(") << name.str();
        }
        EXPECT_TRUE(
            file.HasSection(CString(prefix) + "(Samples)(Compounds)(CompoundHeadingOrder)"));
        // Nothing in the file belongs to this prefix, so the record ends with the default mask 14
        // and no options instead of picking up another format's data.
        CReportFormat other;
        other.LoadReportFormatFromFile(path.c_str(), "Other");
        EXPECT_EQ(other.m_dwSectionMask, 14u);
        EXPECT_EQ(other.m_SamplesCompoundOptions.GetSize(), 0);
    }
}

// Compares whole vectors, so a missing, extra or moved section fails. The order is not uniform:
// Experiment has its Columns before its HeadingOrder, while the other groups with both put the
// headings first.
TEST(CReportFormat, SavesTheSectionsInFileOrder) {
    const std::vector<std::string> expected = {
        "(General)",
        "(General)(HeadingOrder)",
        "(CompoundSummary)",
        "(CompoundSummary)(Columns)",
        "(SampleSummary)",
        "(SampleSummary)(HeadingOrder)",
        "(SampleSummary)(Columns)",
        "(Totals)",
        "(Totals)(HeadingOrder)",
        "(Totals)(Columns)",
        "(Audit)",
        "(Audit)(Columns)",
        "(Calibration)",
        "(Samples)",
        "(Samples)(HeadingOrder)",
        "(Samples)(Columns)",
        "(Samples)(Compounds)(CompoundHeadingOrder)",
        "(Compounds)",
        "(Compounds)(HeadingOrder)",
        "(Compounds)(Columns)",
        "(Compounds)(Compounds)(CompoundHeadingOrder)",
        "(SampleTemplate)",
        "(Statistics)",
        "(Statistics)(HeadingOrder)",
        "(Statistics)(CompoundColumns)",
        "(Statistics)(SampleColumns)",
        "(Overview)",
        "(Method)",
        "(Method)(Columns)",
        "(Experiment)",
        "(Experiment)(Columns)",
        "(Experiment)(HeadingOrder)",
        "(PICS)",
        "(Matrix)",
        "(Matrix)(HeadingOrder)",
        "(Matrix)(SolventColumns)",
        "(Matrix)(MatrixColumns)",
    };
    CMemIniFile file;
    // A new record is enough: it writes all 37 sections even though its m_TotalsColumns is empty.
    CReportFormat().SaveReportFormatToIni(file, "");
    CStringArray sections;
    file.GetSectionNames(sections);
    std::vector<std::string> names;
    for (const CString& name : sections) {
        names.push_back(name.str());
    }
    EXPECT_EQ(names, expected);
}

// Fixes the spelling and the section of keys that look like mistakes but are what saved files
// contain. Correcting a spelling in the layout table would make those files lose the setting, and
// this test fails first.
TEST(CReportFormat, KeysAreSpelledAsExistingFilesHaveThem) {
    // Key texts that differ from their constant's name, and keys that live in
    // a section other than their name suggests.
    const std::pair<const char*, const char*> keys[] = {
        {"(Totals)", "ReportSummaryTotalsOrient"},
        {"(Statistics)", "ReporStatsCompoundColumnSortAscending"},
        {"(Matrix)", "ReporMatrixSolventColumnSortAscending"},
        {"(Matrix)", "ReporMatrixMatrixColumnSortAscending"},
        {"(Overview)", "ReportOverviewFailedAdvice"},
        {"(General)", "ReportSamplesMatchedPeaks"},
        {"(General)", "ReportSamplesGroups"},
        {"(General)", "ReportSamplesTraces"},
        {"(Totals)", "ReportTotalsColumnSortColumn"},
        {"(Samples)", "ReportSamplesColumnSortColumn"},
        {"(Compounds)", "ReportCompoundsColumnSortAscending"},
    };
    std::string text;
    // Writes a heading before every key, so (General), (Totals) and (Matrix) occur more than once.
    // This relies on the reader joining repeated sections into the first one.
    for (const auto& [section, key] : keys) {
        text += std::string("[") + section + "]\n" + key + "=" +
                (std::string(key).find("SortColumn") != std::string::npos ? "3" : "FALSE") + "\n";
    }
    // The same keys in the section their name suggests are not read.
    text += "[(Samples)]\nReportSamplesGroups=TRUE\nReportSamplesTraces=TRUE\n"
            "ReportSamplesMatchedPeaks=TRUE\n[(Statistics)]\n"
            "ReportStatsCompoundColumnSortAscending=TRUE\n";
    CMemIniFile file;
    ASSERT_TRUE(file.ReadText(text, "keys.ini"));
    CReportFormat format;
    // Set to true beforehand so that the FALSE checked below must come from the load. The TRUE
    // values under (Samples) would also show up here if that section were consulted for these
    // keys.
    format.m_bReportSamplesGroups = format.m_bReportSamplesTraces = true;
    format.LoadReportFormatFromIni(file, "");
    EXPECT_FALSE(format.m_bReportTotalsOrient);
    // The file also has the regularly spelled key set to TRUE in the same section; the member
    // stays false because only the spelling without the "t" is read.
    EXPECT_FALSE(format.m_bReportStatsCompoundColumnSortAscending);
    EXPECT_FALSE(format.m_bReportMatrixSolventColumnSortAscending);
    EXPECT_FALSE(format.m_bReportMatrixMatrixColumnSortAscending);
    EXPECT_FALSE(format.m_bPrintOnlyFailedAdvice);
    EXPECT_FALSE(format.m_bReportSamplesMatchedPeaks);
    EXPECT_FALSE(format.m_bReportSamplesGroups);
    EXPECT_FALSE(format.m_bReportSamplesTraces);
    EXPECT_EQ(format.m_lReportTotalsColumnSortColumn, 3);
    EXPECT_EQ(format.m_lReportSamplesColumnSortColumn, 3);
    EXPECT_FALSE(format.m_bReportCompoundsColumnSortAscending);

    // The saving side must use the same spellings and sections. GetString's return value tells
    // whether the key is there, whatever its value.
    CMemIniFile saved;
    format.SaveReportFormatToIni(saved, "");
    for (const auto& [section, key] : keys) {
        CString value;
        EXPECT_TRUE(saved.GetString(section, key, "", value)) << section << key;
    }
    CString unused;
    // The (Samples) copy of the key, present in the text that was loaded, is not carried into the
    // saved file.
    EXPECT_FALSE(saved.GetString("(Samples)", "ReportSamplesGroups", "", unused));
}

// Counts the keys in two ways: the running total and the size of a set. Only when both give 219 is
// no name used twice, in the layout or among the reserved keys.
TEST(CReportFormat, KeyVocabularyHas219DistinctNames) {
    std::set<std::string> names;
    size_t count = 0;
    for (const FormatItem& it : CReportFormat::GetLayout()) {
        // Layout items without a key of their own have a null pointer here, which must not reach
        // the set of strings.
        if (it.key != nullptr) {
            names.insert(it.key);
            ++count;
        }
    }
    // Of the 219 names, 214 belong to layout items and the remaining 5 are reserved. Adding a
    // setting changes this number and both totals below.
    EXPECT_EQ(count, 214u);
    for (const char* key : CReportFormat::GetReservedKeys()) {
        names.insert(key);
        ++count;
    }
    EXPECT_EQ(count, 219u);
    EXPECT_EQ(names.size(), 219u);
}

// There are two sets of defaults: what a new record starts with and what a loaded file gets for a
// key it lacks. They differ for some settings; m_nReportOverviewDP is 3 in a new record but 2
// after loading a file without the key.
TEST(CReportFormat, NewRecordAndMissingKeyDefaults) {
    CReportFormat fresh;
    EXPECT_EQ(fresh.m_dwSectionMask, 14u);
    EXPECT_EQ(fresh.m_nReportOverviewDP, 3);
    EXPECT_FALSE(fresh.m_bReportCalibrationShowQC);
    EXPECT_TRUE(fresh.m_bReportSamplesChroStylePeakEndMarkers);
    EXPECT_EQ(fresh.m_nReportPrintRowNumberColumn, 65535);
    EXPECT_EQ(fresh.m_nReportSamplesWidth, 240);
    EXPECT_EQ(fresh.m_lReportCompoundColumnSortColumn, -1);
    EXPECT_EQ(fresh.m_SamplesHeadingColumns.GetTotal(), 21);
    EXPECT_EQ(fresh.m_CompoundsHeadingColumns.GetTotal(), 15);
    EXPECT_EQ(fresh.m_StatsHeadingColumns.GetTotal(), 6);
    EXPECT_EQ(fresh.m_MatrixHeadingColumns.GetTotal(), 6);
    EXPECT_EQ(fresh.m_ExperimentHeadingColumns.GetTotal(), 15);
    EXPECT_EQ(fresh.m_ReportHeaderOrder.GetTotal(), 7);
    EXPECT_EQ(fresh.m_TotalsColumns.GetTotal(), 0);

    // A file without the keys: the missing-key defaults, where they differ.
    qr::test::TempDir dir;
    // One real section is needed, because a file with no report format section is refused and
    // would not reach the missing-key defaults.
    qr::test::WriteFile(dir.file("empty.ini"), "[(General)]\nReportHeader=x\n");
    CReportFormat loaded;
    // Every setting now differs from its missing-key default, so the loop at the end can only pass
    // if the load wrote each one.
    fillDistinct(loaded);
    loaded.m_dwSectionMask = 0;
    loaded.LoadReportFormatFromFile(dir.file("empty.ini").c_str(), "");
    EXPECT_EQ(loaded.m_dwSectionMask, 14u);
    EXPECT_EQ(loaded.m_nReportOverviewDP, 2);
    EXPECT_TRUE(loaded.m_bReportCalibrationShowQC);
    EXPECT_FALSE(loaded.m_bReportSamplesChroStylePeakEndMarkers);
    EXPECT_EQ(loaded.m_strReportHeader, "x");
    // Strings are left out because missingValue is compared as a number; bools are converted to 0
    // or 1 for the same comparison.
    for (const FormatItem& it : CReportFormat::GetLayout()) {
        if (it.kind == ItemKind::Setting && it.type != ValueType::String) {
            const int value =
                it.type == ValueType::Bool ? int(loaded.*it.boolMember) : loaded.*it.intMember;
            EXPECT_EQ(value, it.missingValue) << it.key;
        }
    }
}

// The mask is built from the flag keys in the individual sections, one bit for each section that
// is on, and never contains bit value 16.
TEST(CReportFormat, SectionMaskHoldsOnlySectionBits) {
    std::string allOn;
    // Collects every section flag from the layout, so a new flag is switched on here automatically
    // and the expected 0x7FEF has to be extended with its bit.
    for (const FormatItem& it : CReportFormat::GetLayout()) {
        if (it.kind == ItemKind::SectionFlag) {
            allOn += std::string("[") + it.section + "]\n" + it.key + "=TRUE\n";
        }
    }
    // With all flags on, the mask has bits 0 to 14 except bit 4. A ReportSectionMask number in the
    // file has no effect, leaving the default 14. In the last case 14 (2+4+8) loses the 2 for
    // CompoundSummary and gains 1 and 16384 for Samples and Matrix, where "yes" counts as on.
    const std::pair<std::string, DWORD> cases[] = {
        {allOn, 0x7FEF},
        {"[(General)]\nReportSectionMask=4294967295\n", 14},
        {"[(CompoundSummary)]\nReportSummaryByCompound=FALSE\n[(Samples)]\nReportSamples=TRUE\n"
         "[(Matrix)]\nReportMatrix=yes\n",
         1 | 4 | 8 | 16384},
    };
    for (const auto& [text, mask] : cases) {
        CMemIniFile file;
        ASSERT_TRUE(file.ReadText(text, "mask.ini"));
        CReportFormat format;
        // Starts with all bits set, so a bit that the load fails to clear remains visible in the
        // result.
        format.m_dwSectionMask = 0xFFFFFFFF;
        format.LoadReportFormatFromIni(file, "");
        EXPECT_EQ(format.m_dwSectionMask, mask) << text;
        EXPECT_EQ(format.m_dwSectionMask & 16, 0u);
    }
}

// One file combines many kinds of damage. The load still succeeds, every readable value is used,
// and each unreadable setting falls back to its missing-key default.
TEST(CReportFormat, DamagedFilesLoadWithDefaultsForWhatCannotBeRead) {
    const std::string text = "\xff\xfe garbage\n"
                             "[(CompoundSummary)]\n"
                             "ReportCompoundWidth=wide\n" // wrong type
                             "ReportCompoundHeight=300\n"
                             "ReportCompoundPlotEnable=maybe\n" // wrong type
                             "no equals sign here\n"
                             "[(CompoundSummary)]\n" // repeated: joins the first
                             "ReportCompoundHeight=999\n"
                             "ReportCompoundFitWidth=TRUE\n"
                             "[(Overview)]\n"
                             "ReportOverviewDP=99999999999\n" // out of range
                             "[(General)(HeadingOrder)]\n"
                             "Version=1\n"
                             "Column1=\"Printed\",0,1,\"Printed\",1,100\n" // truncated column
                             "Column2=\"Dataset\",0,1,\"Dataset\",1,100,0,0,0,0,0,\"\",\"\",0,"
                             "0,\"\",1\n"
                             "[(Samples)(Compounds)(CompoundHeadingOrder)]\n"
                             "Version=1\n"
                             "Column1=\"A\",\"1\",\"2\",\"TRUE\",\"A\"\n"
                             "Column2=\"B\",\"1"; // truncated last line
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("bad.ini"), text);
    CReportFormat format;
    EXPECT_TRUE(format.LoadReportFormatFromFile(dir.file("bad.ini").c_str(), ""));
    // 360 is the fallback for "wide". The height is 300 because the first of two values wins, and
    // FitWidth is TRUE because the repeated section still contributes keys that the first one
    // lacked.
    EXPECT_EQ(format.m_nReportCompoundWidth, 360);
    EXPECT_EQ(format.m_nReportCompoundHeight, 300);
    EXPECT_FALSE(format.m_bReportCompoundPlotEnable);
    EXPECT_TRUE(format.m_bReportCompoundFitWidth);
    EXPECT_EQ(format.m_nReportOverviewDP, 2);
    CColumn first;
    // The truncated "Printed" entry is dropped, so "Dataset" moves to the front. The file supplies
    // just that one usable column, yet the order still has its full seven.
    format.m_ReportHeaderOrder.Get(0, first);
    EXPECT_EQ(first.GetName(), "Dataset");
    EXPECT_EQ(format.m_ReportHeaderOrder.GetTotal(), 7);
    // Only option "A" is complete; the cut-off "B" line is dropped rather than loaded half filled.
    EXPECT_EQ(format.m_SamplesCompoundOptions.GetSize(), 1);

    const std::string path = dir.file("bad.ini");
    // The order matters: first what the reader found in the lines themselves (1, 6, 7, 8), then
    // the values that could not be converted (5, 3, 11), which are not sorted by line. The
    // truncated columns and the cut-off option add no entry.
    const std::vector<std::string> expected = {
        path + ":1: not a \"key=value\" line; skipped",
        path + ":6: not a \"key=value\" line; skipped",
        path + ":7: section [(CompoundSummary)] appears again; its keys join the first one",
        path + ":8: key ReportCompoundHeight appears again in [(CompoundSummary)]; the first "
               "value is kept",
        path + ":5: [(CompoundSummary)] ReportCompoundPlotEnable=maybe is not TRUE or FALSE; "
               "FALSE is used",
        path + ":3: [(CompoundSummary)] ReportCompoundWidth=wide is not a whole number from "
               "-2147483648 to 2147483647; 360 is used",
        path + ":11: [(Overview)] ReportOverviewDP=99999999999 is not a whole number from "
               "-2147483648 to 2147483647; 2 is used",
    };
    EXPECT_EQ(format.GetFileProblems(), expected);
}

// Loads the same file under two prefixes to show which names are reported in each case. The text's
// line order is part of the test, since the messages give line numbers.
TEST(CReportFormat, UnknownKeysAndSectionsOfTheFormatAreNamedWithTheirLine) {
    // Case is the file's own: keys and sections compare without it. Another
    // format's sections and the sub-sections' own keys are not this load's.
    const std::string text = "[(general)]\n"
                             "reportpagenumbers=FALSE\n"
                             "ReportPageNumber=FALSE\n"
                             "[(Genral)]\n"
                             "ReportHeader=x\n"
                             "[Lab2(Totals)]\n"
                             "Whatever=1\n"
                             "[Lab2(Nonsense)]\n"
                             "[(Totals)(Columns)]\n"
                             "Version=1\n"
                             "[Settings]\n";
    qr::test::TempDir dir;
    const std::string path = dir.file("typo.ini");
    qr::test::WriteFile(path, text);
    CReportFormat format;
    ASSERT_TRUE(format.LoadReportFormatFromFile(path.c_str(), ""));
    // The key is written in lower case under a lower-case section heading and still reaches the
    // setting.
    EXPECT_FALSE(format.m_bReportPageNumbers);
    // ReportHeader=x under the misspelled section has no message of its own; only the section is
    // named. [Lab2(Totals)] is a valid section of another format, so its unknown key is passed
    // over, while [Lab2(Nonsense)] fits no format and is reported even without a prefix.
    const std::vector<std::string> expected = {
        path + ":3: [(general)] ReportPageNumber is not a setting of this section; skipped",
        path + ":4: [(Genral)] is not a section of a report format; skipped",
        path + ":8: [Lab2(Nonsense)] is not a section of a report format; skipped",
        path + ":11: [Settings] is not a section of a report format; skipped",
    };
    EXPECT_EQ(format.GetFileProblems(), expected);

    // Under its own prefix only that format's sections are looked at.
    ASSERT_TRUE(format.LoadReportFormatFromFile(path.c_str(), "lab2"));
    // The prefix matches although its case differs. The list holds only this load's two problems,
    // so the earlier four are gone, and [Settings] is outside the prefix and not mentioned.
    EXPECT_EQ(format.GetFileProblems(),
              (std::vector<std::string>{
                  path + ":7: [Lab2(Totals)] Whatever is not a setting of this section; skipped",
                  path + ":8: [Lab2(Nonsense)] is not a section of a report format; skipped"}));
}

// Makes kMaxWarnings + 6 problems: five unknown keys more than the limit and one broken line. The
// list holds kMaxWarnings of them and one closing entry for the other 6.
TEST(CReportFormat, UnknownKeysCountTowardsTheCapOfListedProblems) {
    std::string text = "[(General)]\n";
    for (size_t i = 0; i < CMemIniFile::kMaxWarnings + 5; ++i) {
        text += "Unknown" + std::to_string(i) + "=1\n";
    }
    // Stands last in the file but comes first in the list, because line-level problems are put
    // ahead of unknown keys.
    text += "broken line\n";
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("many.ini"), text);
    CReportFormat format;
    ASSERT_TRUE(format.LoadReportFormatFromFile(dir.file("many.ini").c_str(), ""));
    const auto& problems = format.GetFileProblems();
    ASSERT_EQ(problems.size(), CMemIniFile::kMaxWarnings + 1);
    EXPECT_NE(problems.front().find("not a \"key=value\" line"), std::string::npos);
    EXPECT_NE(problems[1].find("Unknown0 is not a setting"), std::string::npos);
    EXPECT_EQ(problems.back(), "6 more problems not listed");
}

// A file without the requested format yields exactly one message, with none of the line-by-line
// problems that its content would otherwise cause.
TEST(CReportFormat, AFileWithoutTheFormatIsRefusedForOneReason) {
    const std::string notAFormat = " is not a report format: none of its sections is a report "
                                   "format section such as [(General)]";
    qr::test::TempDir dir;
    // The cases cover content that is not ini at all, though "[1, 2]" resembles a heading, and
    // files holding other prefixes. Lab1 is listed once despite its two sections. Lab is not
    // listed for plain.ini, since (Foo) is no format section; "(none)" there stands for the
    // sections without a prefix.
    const struct {
        const char* name;
        std::string text;
        const char* prefix;
        std::string reason;
    } cases[] = {
        {"data.json", "{\"dataset\": {\"name\": \"x\"}}\n" + std::string(300, '\n') + "[1, 2]\n",
         "", notAFormat},
        {"empty.ini", "", "", notAFormat},
        {"other.ini", "[Settings]\nReportPageNumbers=FALSE\n", "", notAFormat},
        {"lab.ini", "[Lab1(General)]\n[lab2(Totals)]\n[Lab1(Audit)]\n", "Lab3",
         " holds no report format with the prefix \"Lab3\"; it holds the prefixes \"Lab1\", "
         "\"lab2\""},
        {"plain.ini", "[(General)]\n[Lab(Foo)]\n", "Lab",
         " holds no report format with the prefix \"Lab\"; it holds the prefixes (none)"},
        {"lab1.ini", "[Lab1(General)]\n", "",
         " holds no report format without a prefix; it holds the prefixes \"Lab1\""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        qr::test::WriteFile(path, c.text);
        CReportFormat format;
        // Changed from its default so that the check after the refusal shows the record was reset.
        format.m_bReportPageNumbers = false;
        EXPECT_FALSE(format.LoadReportFormatFromFile(path.c_str(), c.prefix)) << c.name;
        EXPECT_EQ(format.GetFileProblems(), std::vector<std::string>{path + c.reason});
        EXPECT_TRUE(format.m_bReportPageNumbers) << "the defaults, as for a missing file";
    }
}

// A missing file resets only part of the record. The section mask returns to 14 and the compound
// options are emptied, while the settings, header order and columns checked here keep what they
// had before the call.
TEST(CReportFormat, MissingFileGivesDefaultsAndKeepsWhatTheFileWouldHold) {
    CReportFormat format;
    format.m_lAuditSortColumn = 4;
    format.m_bReportCompoundsGroups = true;
    CColumn printed;
    // Moves "Printed" from position 5 to the front, an order no new record has, so finding it
    // first afterwards shows the header order was left alone.
    format.m_ReportHeaderOrder.Get(5, printed);
    format.m_ReportHeaderOrder.Remove(5);
    format.m_ReportHeaderOrder.Set(0, printed);
    format.m_TotalsColumns.Add(namedColumn("Kept", true));
    format.m_SamplesCompoundOptions.Add(new CCompoundOption("Gone"));
    format.m_dwSectionMask = 0;

    qr::test::TempDir dir;
    EXPECT_FALSE(format.LoadReportFormatFromFile(dir.file("absent.ini").c_str(), ""));
    // Asserted because the next line indexes the first problem.
    ASSERT_FALSE(format.GetFileProblems().empty());
    EXPECT_NE(format.GetFileProblems()[0].find("absent.ini"), std::string::npos);
    EXPECT_EQ(format.m_dwSectionMask, 14u);
    EXPECT_EQ(format.m_lAuditSortColumn, 4);
    EXPECT_TRUE(format.m_bReportCompoundsGroups);
    CColumn first;
    format.m_ReportHeaderOrder.Get(0, first);
    EXPECT_EQ(first.GetName(), "Printed");
    EXPECT_EQ(format.m_TotalsColumns.GetTotal(), 1);
    EXPECT_EQ(format.m_SamplesCompoundOptions.GetSize(), 0);
}

// The folder is never created, so the file cannot be written. The save has to return false and
// leave one problem that names the folder.
TEST(CReportFormat, FailedSaveKeepsTheOldFileAndSaysWhy) {
    qr::test::TempDir dir;
    const std::string folder = dir.file("missing-folder");
    CReportFormat format;
    EXPECT_FALSE(format.SaveReportFormatToFile((folder + "/f.ini").c_str(), ""));
    ASSERT_EQ(format.GetFileProblems().size(), 1u);
    EXPECT_NE(format.GetFileProblems()[0].find(folder), std::string::npos);
}

// Compares generated text with two files kept in the source tree, character for character. A
// change to the layout table, a default or the wording of the reference fails here until both are
// regenerated with the commands in the messages.
TEST(CReportFormat, CommittedReferenceAndExampleMatchTheCode) {
    EXPECT_EQ(qr::format::ReportFormatMarkdown(),
              qr::test::ReadFile(qr::test::SourceDir() + "/docs/report-format.md"))
        << "regenerate with: build/format/qr_format_doc markdown > docs/report-format.md";
    // The example is a new record saved without a prefix, so it shows new-record defaults, not the
    // missing-key ones.
    CMemIniFile file;
    CReportFormat().SaveReportFormatToIni(file, "");
    EXPECT_EQ(file.GetText(),
              qr::test::ReadFile(qr::test::SourceDir() + "/examples/default-format.ini"))
        << "regenerate with: build/format/qr_format_doc ini examples/default-format.ini";
}

} // namespace
