// The tables of a targeted import: the project's own layouts, SmartPeak's
// transition list, sequence and quantitation methods, and the refusals,
// each naming the file and line.
#include "host/import/targeted/CalibrationTable.h"
#include "host/import/targeted/SampleTable.h"
#include "host/import/targeted/TargetTable.h"

#include <gtest/gtest.h>

namespace qr::targeted {
namespace {

const std::string kSmartPeak = std::string(QR_MZML_DATA) + "/smartpeak-mrm-unknowns/";

TEST(TargetTables, OwnTargetsTableGroupsQualifiersUnderTheirQuantifier) {
    TargetTable t;
    std::string error;
    ASSERT_TRUE(ReadTargetsText("compound,ion,precursor_mz,product_mz,rt,rt_window,istd,units,"
                                "fit,origin,weighting\n"
                                "A,qualifier,300,150,,,,,,,\n"
                                "\"A\",Quantifier,300,200,2.5,0.2,D5-A,ng/mL,quadratic,force,1/x\n"
                                "\n"
                                "D5-A,,305,205,2.5,,,,,,\n",
                                "t.csv", t, error))
        << error;
    EXPECT_EQ(t.layout, "targets table");
    // Three rows make two targets. The quoted "A" and the plain A are the same compound,
    // Quantifier is accepted with a capital, and the D5-A row with a blank ion cell still becomes
    // a target of its own.
    ASSERT_EQ(t.targets.size(), 2u);
    const Target& a = t.targets[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.line, 3u);
    ASSERT_EQ(a.ions.size(), 2u);
    EXPECT_EQ(a.ions[0].productMz, 200);
    EXPECT_EQ(a.ions[1].productMz, 150);
    EXPECT_EQ(a.ions[1].line, 2u);
    EXPECT_EQ(a.rt, 2.5);
    EXPECT_EQ(a.window, 0.2);
    EXPECT_EQ(a.istd, "D5-A");
    EXPECT_EQ(a.units, "ng/mL");
    EXPECT_EQ(a.fit.type, numerics::FitType::Quadratic);
    EXPECT_EQ(a.fit.origin, numerics::OriginMode::Force);
    EXPECT_EQ(a.fit.weighting, numerics::Weighting::InverseX);
    EXPECT_EQ(t.targets[1].line, 5u); // the blank line counts
    // A blank cell stays unset rather than becoming a window of 0.
    EXPECT_FALSE(t.targets[1].window);
}

TEST(TargetTables, SmartPeaksTransitionListAndTraMLMakeTheSameTargets) {
    TargetTable csv, traml;
    std::string error;
    ASSERT_TRUE(ReadTargets(kSmartPeak + "traML.csv", csv, error)) << error;
    EXPECT_EQ(csv.layout, "CSV transition list");
    // 235 quantifying transitions; the 89 others join the quantifier of
    // their group and label.
    ASSERT_EQ(csv.targets.size(), 235u);
    std::size_t ions = 0;
    for (const Target& t : csv.targets) {
        ions += t.ions.size();
    }
    // 235 + 89: no transition is lost or put under two targets.
    EXPECT_EQ(ions, 324u);
    const Target* asn = csv.Find("asn-L.asn-L_1.Light");
    ASSERT_NE(asn, nullptr);
    ASSERT_EQ(asn->ions.size(), 2u);
    EXPECT_EQ(asn->ions[1].name, "asn-L.asn-L_2.Light");
    EXPECT_EQ(asn->ions[1].precursorMz, 131);
    EXPECT_EQ(asn->ions[1].productMz, 95);
    EXPECT_EQ(asn->ions[1].line, 8u);
    // The label counts as well as the group: asn-L_2.Light joins the Light quantifier, and the
    // Heavy one keeps a single ion.
    EXPECT_EQ(csv.Find("asn-L.asn-L_1.Heavy")->ions.size(), 1u);
    EXPECT_FALSE(asn->rt); // the list's RetentionTime is no time of the run

    // The TraML has no quantifying flags: every transition its own target.
    ASSERT_TRUE(ReadTargets(kSmartPeak + "LoadTransitions_test.TraML", traml, error)) << error;
    EXPECT_EQ(traml.targets.size(), 324u);
    EXPECT_EQ(traml.Where(0, "x"), kSmartPeak + "LoadTransitions_test.TraML (transition \"x\")");
}

TEST(TargetTables, SmartPeaksSequenceAndQuantitationMethodsRead) {
    SampleTable samples;
    CalibrationTable cal;
    std::string error;
    ASSERT_TRUE(ReadSamples(kSmartPeak + "sequence.csv", samples, error)) << error;
    ASSERT_EQ(samples.rows.size(), 3u);
    EXPECT_EQ(samples.rows[0].file, "170808_Jonathan_yeast_Sacc1_1x");
    EXPECT_EQ(samples.rows[0].group, "group1");
    EXPECT_EQ(samples.rows[0].type, 0);
    // The row says only 170808_Jonathan_yeast_Sacc2_1x, so the run's directory and extension are
    // left out of the comparison. The result points at the table's own row, or is null when no row
    // fits.
    EXPECT_EQ(samples.RowOf("/a/170808_Jonathan_yeast_Sacc2_1x.mzML"), &samples.rows[1]);
    EXPECT_EQ(samples.RowOf("/a/170808_Jonathan_yeast_Sacc4_1x.mzML"), nullptr);

    ASSERT_TRUE(ReadCalibrations(kSmartPeak + "quantitationMethods.csv", cal, error)) << error;
    ASSERT_EQ(cal.rows.size(), 28u);
    const GivenCalibration& arg = cal.rows[0];
    EXPECT_EQ(arg.component, "arg-L.arg-L_1.Light");
    EXPECT_EQ(arg.istd, "arg-L.arg-L_1.Heavy");
    EXPECT_EQ(arg.units, "uM");
    EXPECT_TRUE(arg.heightResponse);
    // Compared exactly: the parsed number has to be the same double as the literal.
    EXPECT_EQ(arg.slope, 1.21108);
    EXPECT_EQ(arg.intercept, 5.00909);
    EXPECT_EQ(cal.Find("s7p.s7p_1.Light")->intercept, 1.93e-4);
}

TEST(TargetTables, RefusalsNameTheFileAndLine) {
    const std::string own = "compound,precursor_mz,product_mz,istd\n";
    const std::string calHeader = "component_name,transformation_model,"
                                  "transformation_model_param_slope,feature_name\n";
    struct Case {
        char table; // t targets, s samples, c calibration
        std::string text;
        // Start or part of the message; the search below accepts text before and after it.
        const char* says;
    } cases[] = {
        {'t', "", "x.csv: the file is empty"},
        {'t', "name,mz\nA,1\n", "x.csv:1: the header needs the columns compound, precursor_mz"},
        {'t', own + "A,300,-2,\n", "x.csv:2: product_mz \"-2\" is not a positive m/z"},
        {'t', own + "A,300,200\n", "x.csv:2: the row has 3 fields, the header 4"},
        {'t', own + "A,\"300,200,\n", "x.csv:2: a quote is left open"},
        {'t', own + "A,300,200,\nA,301,201,\n", "x.csv:3: compound \"A\" is named twice"},
        {'t', own + "A,300,200,B\n", "x.csv:2: internal standard \"B\" is not a compound"},
        {'t', own + "A,300,200,A\n", "x.csv:2: internal standard \"A\" is the compound itself"},
        {'t', "compound,ion,precursor_mz,product_mz\nA,qualifier,1,2\n",
         "x.csv:2: qualifier of \"A\", which has no quantifier row"},
        {'t', "compound,ion,precursor_mz,product_mz\nA,main,1,2\n",
         "x.csv:2: ion \"main\" is not quantifier or qualifier"},
        {'t', "compound,precursor_mz,product_mz,weighting\nA,1,2,1/y\n",
         "x.csv:2: weighting \"1/y\" is not one of"},
        {'t', "compound,precursor_mz,product_mz,rt\nA,1,2,soon\n",
         "x.csv:2: rt \"soon\" is not a number of 0 or more"},
        {'t', "PrecursorMz,ProductMz,quantifying_transition\n1,2,maybe\n",
         "x.csv:2: quantifying_transition \"maybe\" is not TRUE or FALSE"},
        {'s', "file,type\na.mzML,sample\n", "x.csv:2: type \"sample\" is not blank, standard"},
        {'s', "file,type\na.mzML,standard\n", "x.csv:2: the standard has no concentration"},
        {'s', "file,concentration\na.mzML,-1\n", "x.csv:2: concentration \"-1\" is not a number"},
        {'s', "file\na.mzML\nb.mzML\na.mzML\n", "x.csv:4: run \"a.mzML\" is named twice (line 2)"},
        {'s', "type\nblank\n", "x.csv:1: the header needs a file column"},
        {'c', "component_name\nA\n", "x.csv:1: the header has no transformation_model column"},
        {'c', calHeader + "A,quadratic,1,\n",
         "x.csv:2: transformation_model \"quadratic\" is not linear"},
        {'c', calHeader + "A,linear,0,\n", "x.csv:2: the slope is 0"},
        {'c', calHeader + "A,linear,steep,\n",
         "x.csv:2: transformation_model_param_slope \"steep\""},
        {'c', calHeader + "A,linear,1,peak_width\n", "x.csv:2: feature_name \"peak_width\""},
        {'c', calHeader + "A,linear,1,\nA,linear,2,\n",
         "x.csv:3: component \"A\" is named twice (line 2)"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the search.
        std::string error;
        bool ok = true;
        if (c.table == 't') {
            TargetTable t;
            ok = ReadTargetsText(c.text, "x.csv", t, error);
        } else if (c.table == 's') {
            SampleTable s;
            ok = ReadSamplesText(c.text, "x.csv", s, error);
        } else {
            // Takes every letter other than t and s, so a new kind of table needs its own branch
            // before this one.
            CalibrationTable t;
            ok = ReadCalibrationsText(c.text, "x.csv", t, error);
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n" << error;
    }
}

} // namespace
} // namespace qr::targeted
