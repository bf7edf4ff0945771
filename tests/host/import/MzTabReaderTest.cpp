/*
 * Gives short mzTab texts to ReadMzTabText and checks the whole error message for broken ones and
 * the values read for a good one. The texts are built from a shared metadata block and a shared
 * table header, whose lengths decide the line and column numbers in the expected messages.
 * ParseParam, which takes a bracketed parameter apart, is tested by itself at the end.
 */
#include "host/import/MzTabImport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qr::import;

namespace {

const std::string kHead = "MTD\tmzTab-version\t2.0.0-M\n"
                          "MTD\tassay[1]\tA1\n"
                          "MTD\tassay[2]\tA2\n"
                          "MTD\tsmall_molecule-quantification_unit\t[MS, MS:1, peak area, ]\n";
const std::string kHeader = "SMH\tSML_ID\tchemical_name\tabundance_assay[1]\tabundance_assay[2]\n";

struct BadCase {
    const char* name;
    // A std::string and not a plain pointer, because one case holds a NUL byte, at which a C
    // string would end.
    std::string text;
    const char* expected; // the whole message
};

TEST(MzTabReader, RefusesBrokenFilesNamingLineAndColumn) {
    const BadCase cases[] = {
        {"empty", "", "r.mztab: not an mzTab-M file: it has no mzTab-version line"},
        {"no version first", "MTD\ttitle\tX\n",
         "r.mztab:1: expected the mzTab-version line first, found \"title\""},
        {"version 1.0", "MTD\tmzTab-version\t1.0.0\n",
         "r.mztab:1: mzTab version \"1.0.0\" is not read (2.0.0-M and 2.1.0-M are)"},
        {"table first", "SMH\tSML_ID\n",
         "r.mztab:1: expected the first line to be \"MTD\tmzTab-version\t2.0.0-M\" (or "
         "2.1.0-M), found a line starting \"SMH\""},
        {"no small molecule section", kHead,
         "r.mztab:5: the file ends before the small molecule section (SMH), which every "
         "mzTab-M file has"},
        {"row too short", kHead + kHeader + "SML\t1\tA\t1.5\n",
         "r.mztab:6: SML row has 4 fields, the SMH header 5"},
        {"row too long", kHead + kHeader + "SML\t1\tA\t1.5\t2\t7\n",
         "r.mztab:6: SML row has 6 fields, the SMH header 5"},
        {"row before header", kHead + "SML\t1\n", "r.mztab:5: SML row before the SMH header"},
        {"cut off", kHead + kHeader + "SML\t1\tA\t1.5\t2.",
         "r.mztab:6: the line ends without a line break: the file is cut off"},
        {"not a number", kHead + kHeader + "SML\t1\tA\t1.5\t2,5\n",
         "r.mztab:6: column 5 (abundance_assay[2]): \"2,5\" is not a finite number"},
        {"infinite", kHead + kHeader + "SML\t1\tA\tINF\tnull\n",
         "r.mztab:6: column 4 (abundance_assay[1]): \"INF\" is not a finite number"},
        {"negative area", kHead + kHeader + "SML\t1\tA\t-3\tnull\n",
         "r.mztab:6: column 4 (abundance_assay[1]): a peak area or height is not negative, "
         "found \"-3\""},
        {"unknown prefix", kHead + "XYZ\t1\n",
         "r.mztab:5: unknown line prefix \"XYZ\" (MTD, SMH, SML, SFH, SMF, SEH, SME or COM)"},
        {"unknown column", kHead + "SMH\tSML_ID\tchemical_nam\n",
         "r.mztab:5: SMH header: column 3 \"chemical_nam\" is not an mzTab-M column (own "
         "columns start with opt_)"},
        {"undefined assay", kHead + "SMH\tSML_ID\tabundance_assay[3]\n",
         "r.mztab:5: SMH header: column 3 (abundance_assay[3]) names assay[3], which the "
         "metadata does not define"},
        {"twice the same ID", kHead + kHeader + "SML\t1\tA\t1\t2\nSML\t1\tB\t1\t2\n",
         "r.mztab:7: column 2 (SML_ID): SML_ID \"1\" appears twice"},
        {"missing feature", kHead + "SMH\tSML_ID\tSMF_ID_REFS\nSML\t1\t4|5\nSFH\tSMF_ID\nSMF\t4\n",
         "r.mztab:6: column 3: SMF_ID \"5\" is not in the file"},
        {"undefined ms_run",
         "MTD\tmzTab-version\t2.0.0-M\nMTD\tassay[1]-ms_run_ref\tms_run[2]\nSMH\tSML_ID\n",
         "r.mztab:2: column 3: assay[1] names \"ms_run[2]\", which no ms_run[n]-location line "
         "defines"},
        {"metadata after tables", kHead + kHeader + "MTD\ttitle\tlate\n",
         "r.mztab:6: MTD line after the table sections began"},
        {"not UTF-8", kHead + "SMH\tSML_ID\tchemical_name\nSML\t1\tCaf\xe9\n",
         "r.mztab:6: byte 10 of the line is not UTF-8 text"},
        {"NUL byte", kHead + std::string("SMH\tSML_ID\0\n", 12),
         "r.mztab:5: the line holds a NUL byte: not a text file"},
    };
    for (const BadCase& c : cases) {
        MzTabResults results;
        std::string error;
        EXPECT_FALSE(ReadMzTabText(c.text, "r.mztab", results, error)) << c.name;
        // The full text is compared, so any change of wording in the reader has to be made in the
        // table as well.
        EXPECT_EQ(error, c.expected) << c.name;
        // A refused file leaves no compounds behind, even where earlier rows were good, as in the
        // case of the repeated ID.
        EXPECT_TRUE(results.compounds.empty()) << c.name;
    }
}

// Spreadsheets leave trailing tabs and CR LF line ends; "null" and "NaN"
// are no value; column order is the header's, opt_ columns kept by name.
TEST(MzTabReader, ReadsTheFormatsOwnConventions) {
    // The substr drops the version line of kHead, since a 2.1.0-M line already stands in its
    // place. CR LF and plain LF line ends are mixed on purpose, and the second assay's column
    // comes before the first's.
    const std::string text = "COM\tsaved from a spreadsheet\t\t\r\n"
                             "MTD\tmzTab-version\t2.1.0-M\t\t\r\n" +
                             kHead.substr(kHead.find('\n') + 1) +
                             "\n"
                             "SMH\tabundance_assay[2]\topt_global_class\tSML_ID\t"
                             "abundance_assay[1]\tchemical_name\t\t\r\n"
                             "SML\t2.5e3\tlipid\t7\tnull\tnull\t\t\r\n"
                             "SML\tNaN\tnull\t8\t0.125\tB\n";
    MzTabResults r;
    std::string error;
    ASSERT_TRUE(ReadMzTabText(text, "r.mztab", r, error)) << error;
    EXPECT_EQ(r.version, MzTabVersion::V2_1);
    ASSERT_EQ(r.assays.size(), 2u);
    EXPECT_EQ(r.assays[1].name, "A2");
    ASSERT_EQ(r.compounds.size(), 2u);
    EXPECT_EQ(r.compounds[0].smlId, "7");
    EXPECT_EQ(r.compounds[0].name, "");
    EXPECT_EQ(r.compounds[1].name, "B");
    // Abundance takes the compound and then the assay, both from 0. The first row has 2.5e3 under
    // abundance_assay[2], so the value is found at (0, 1), and the null of assay 1 at (0, 0) is
    // NaN. NaN is not equal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(r.Abundance(0, 0)));
    EXPECT_EQ(r.Abundance(0, 1), 2500.0);
    EXPECT_EQ(r.Abundance(1, 0), 0.125);
    EXPECT_TRUE(std::isnan(r.Abundance(1, 1)));
    // Has to hold before element 0 is read below.
    ASSERT_EQ(r.compounds[0].optional.size(), 1u);
    EXPECT_EQ(r.compounds[0].optional[0].first, "opt_global_class");
    EXPECT_EQ(r.compounds[0].optional[0].second, "lipid");
    // A null in an opt_ column keeps its entry, with an empty value.
    EXPECT_EQ(r.compounds[1].optional[0].second, "");
    EXPECT_EQ(r.unit.name, "peak area");
    EXPECT_EQ(r.kind, AbundanceKind::Area);
}

// A name may contain commas: in the third case the first two commas and the last one separate the
// fields, and "Extraction reason, liver" between them is the name. Blanks around a field are
// dropped. Two fields alone, or text without brackets, are refused.
TEST(MzTabReader, SplitsParameters) {
    struct Case {
        const char* text;
        bool ok;
        const char* label;
        const char* name;
        const char* value;
    } cases[] = {
        {"[MS, MS:1003082, MS-DIAL, 5.5.251021]", true, "MS", "MS-DIAL", "5.5.251021"},
        {"[,,precursor intensity (peak height), ]", true, "", "precursor intensity (peak height)",
         ""},
        {"[, , Extraction reason, liver, biopsy]", true, "", "Extraction reason, liver", "biopsy"},
        {"[UO, UO:0000072]", false, "", "", ""},
        {"MS-DIAL", false, "", "", ""},
    };
    for (const Case& c : cases) {
        MzTabParam p;
        EXPECT_EQ(ParseParam(c.text, p), c.ok) << c.text;
        // After a refusal only the return value is checked, not what the parameter then holds.
        if (c.ok) {
            EXPECT_EQ(p.label, c.label) << c.text;
            EXPECT_EQ(p.name, c.name) << c.text;
            EXPECT_EQ(p.value, c.value) << c.text;
        }
    }
}

} // namespace
