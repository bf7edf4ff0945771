// Transition lists (TraML 0.9 and 1.0, CSV) and their matching to the
// chromatograms of the real runs in data/.
#include "host/import/mzml/TraMLReader.h"
#include "host/import/mzml/TransitionCsvReader.h"
#include "host/import/mzml/TransitionMatcher.h"
#include "tests/host/import/mzml/MzmlTestFiles.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qr::mzml::test {
namespace {

// Reads transition lists from TraML and CSV, checks their values, and matches them by precursor
// and product m/z to the chromatograms of mzML runs. keysOf turns a run into keys, a reader yields
// the list, and MatchTransitions joins the two under a tolerance. The result speaks in indices:
// unmatched and ambiguous hold positions in the transitions, while matches, looked up by such a
// position, holds positions in the keys. The last test feeds broken text to the readers and checks
// each refusal.
const char* const kSmartPeakRun = "smartpeak-mrm-unknowns/170808_Jonathan_yeast_Sacc1_1x.mzML";

// Keeps only chromatograms with both a precursor and a product m/z, so a position in the result
// need not be the position in the file. A failed read is reported with EXPECT, since ASSERT cannot
// be used in a function that returns a value; the keys gathered so far are still returned.
std::vector<ChromatogramKey> keysOf(const std::string& file) {
    std::vector<ChromatogramKey> keys;
    const MzmlReadResult result = ReadMzml(DataFile(file), [&](MzmlChromatogram&& c, std::string&) {
        if (c.precursor.Mz() && c.product.Mz()) {
            keys.push_back({c.id, *c.precursor.Mz(), *c.product.Mz()});
        }
        return true;
    });
    EXPECT_TRUE(result) << result.error;
    return keys;
}

// Returns the first transition with the id, or null. The pointer goes into the list, so the list
// must outlive it.
const Transition* find(const TransitionList& list, const std::string& id) {
    const auto it = std::find_if(list.transitions.begin(), list.transitions.end(),
                                 [&](const Transition& t) { return t.id == id; });
    return it == list.transitions.end() ? nullptr : &*it;
}

TEST(TransitionLists, TraMLOfBothVersionsAndTheCsvListReadTheirValues) {
    const TransitionReadResult old = ReadTraML(DataFile("openms-mrm/MRMMapping_input.TraML"));
    ASSERT_TRUE(old) << old.error;
    EXPECT_EQ(old.list.format, "TraML 0.9.2");
    ASSERT_EQ(old.list.transitions.size(), 6u);
    const Transition& first = old.list.transitions[0];
    EXPECT_EQ(first.id, "B2MG.VNHVTLSQPK.3.y5.1.heavy");
    EXPECT_EQ(first.group, "VNHVTLSQPK.3");
    EXPECT_DOUBLE_EQ(first.precursorMz, 377.551778);
    EXPECT_DOUBLE_EQ(first.productMz, 580.354437);
    EXPECT_FALSE(first.decoy); // accession="decoy" value="0"

    const TransitionReadResult traml =
        ReadTraML(DataFile("smartpeak-mrm-unknowns/LoadTransitions_test.TraML"));
    const TransitionReadResult csv =
        ReadTransitionCsv(DataFile("smartpeak-mrm-unknowns/traML.csv"));
    ASSERT_TRUE(traml) << traml.error;
    ASSERT_TRUE(csv) << csv.error;
    EXPECT_EQ(traml.list.format, "TraML 1.0.0");
    ASSERT_EQ(traml.list.transitions.size(), 324u);
    // With equal counts the one-way loop below is enough: as long as no id repeats, a TraML entry
    // missing from the CSV would leave some CSV id unfound.
    ASSERT_EQ(csv.list.transitions.size(), 324u);
    const Transition* arg = find(csv.list, "arg-L.arg-L_1.Heavy");
    ASSERT_TRUE(arg);
    EXPECT_EQ(arg->group, "arg-L");
    EXPECT_EQ(arg->precursorMz, 179);
    EXPECT_EQ(arg->productMz, 136);
    EXPECT_DOUBLE_EQ(*arg->retentionTime, 45.85610358);
    EXPECT_EQ(arg->quantifier, true);
    // The two forms of the list agree transition by transition; TraML keeps
    // the retention time on the Peptide.
    for (const Transition& t : csv.list.transitions) {
        const Transition* same = find(traml.list, t.id);
        ASSERT_TRUE(same) << t.id;
        EXPECT_DOUBLE_EQ(same->precursorMz, t.precursorMz) << t.id;
        EXPECT_DOUBLE_EQ(same->productMz, t.productMz) << t.id;
    }
    // find cannot give null here: the loop has asserted that each CSV id, this one included, is in
    // the TraML.
    EXPECT_DOUBLE_EQ(*find(traml.list, "arg-L.arg-L_1.Heavy")->retentionTime, 45.85610358);
}

TEST(TransitionMatching, RealRunMapsOneToOneOnlyBetweenHalfAndOneThousandth) {
    const std::vector<ChromatogramKey> keys = keysOf(kSmartPeakRun);
    ASSERT_EQ(keys.size(), 339u);
    const TransitionReadResult csv =
        ReadTransitionCsv(DataFile("smartpeak-mrm-unknowns/traML.csv"));
    ASSERT_TRUE(csv) << csv.error;
    const auto& transitions = csv.list.transitions;

    const TransitionMatches standard = MatchTransitions(transitions, keys, kDefaultMzTolerance);
    EXPECT_TRUE(standard.OneToOne());
    // 339 keys less the 324 claimed one to one by the list's transitions leaves 15.
    EXPECT_EQ(standard.unclaimed.size(), 15u);

    // Too tight: the file rounds 212.0235/130.0168 to 212.023/130.017.
    const TransitionMatches tight = MatchTransitions(transitions, keys, 0.0005);
    // Q1 is off by 0.0005, right at the tolerance, and Q3 by only 0.0002, so it is Q1 that costs
    // the match.
    ASSERT_EQ(tight.unmatched.size(), 1u);
    EXPECT_EQ(transitions[tight.unmatched[0]].id, "2mcit.2mcit_1.Heavy");
    EXPECT_TRUE(tight.ambiguous.empty());

    // Too loose: repeated pairs told apart by +0.001 on Q1 run together.
    const TransitionMatches loose = MatchTransitions(transitions, keys, 0.001);
    EXPECT_TRUE(loose.unmatched.empty());
    EXPECT_FALSE(loose.ambiguous.empty());
    EXPECT_FALSE(loose.shared.empty());
    const auto uri =
        std::find_if(loose.ambiguous.begin(), loose.ambiguous.end(),
                     [&](std::size_t t) { return transitions[t].id == "uri.uri_1.Light"; });
    ASSERT_NE(uri, loose.ambiguous.end());
    ASSERT_EQ(loose.matches[*uri].size(), 2u);
    // The list's 243.001/42 is the early trace, not the late 243.0/42.
    EXPECT_EQ(keys[standard.matches[*uri][0]].id,
              "- SRM SIC Q1=243.001 Q3=42 sample=1 period=1 experiment=1 transition=37");
}

TEST(TransitionMatching, OpenMSTracesMapToTheirTraML) {
    struct Case {
        const char* mzml;
        const char* traml;
        double tolerance;
        std::size_t matched;
        bool idsAgree; // the file names its chromatograms after the transitions
    } cases[] = {
        {"openms-mrm/MRMMapping_input.chrom.mzML", "openms-mrm/MRMMapping_input.TraML", 0.05, 6,
         false},
        {"openms-mrm/MRMMapping_input.chrom.mzML", "openms-mrm/MRMMapping_input_2.TraML", 0.05, 4,
         false},
        {"openms-mrm/OpenSwathRTNormalizer_1_input.mzML",
         "openms-mrm/OpenSwathRTNormalizer_1_input.TraML", 0.05, 18, true},
        {"openms-mrm/OpenSwathWorkflow_1_output.chrom.mzML",
         "openms-mrm/OpenSwathWorkflow_1_input.TraML", kDefaultMzTolerance, 18, false},
    };
    for (const Case& c : cases) {
        const std::vector<ChromatogramKey> keys = keysOf(c.mzml);
        const TransitionReadResult list = ReadTraML(DataFile(c.traml));
        ASSERT_TRUE(list) << list.error;
        const TransitionMatches m = MatchTransitions(list.list.transitions, keys, c.tolerance);
        EXPECT_TRUE(m.ambiguous.empty()) << c.traml;
        // Counts transitions that found a trace, so a list may hold more transitions than the run
        // shows.
        EXPECT_EQ(list.list.transitions.size() - m.unmatched.size(), c.matched) << c.traml;
        // The flag sits in the loop condition, so the loop is skipped where ids differ. Where it
        // is set, each transition must have exactly one match, so the whole list has to be found.
        for (std::size_t t = 0; c.idsAgree && t < m.matches.size(); ++t) {
            ASSERT_EQ(m.matches[t].size(), 1u);
            EXPECT_EQ(keys[m.matches[t][0]].id, list.list.transitions[t].id);
        }
    }
}

TEST(TransitionLists, MalformedListsAreRefusedWithTheLine) {
    const std::string transition =
        "<Transition id=\"t1\" peptideRef=\"p\">\n<Precursor><cvParam accession=\"MS:1000827\" "
        "value=\"500.1\"/></Precursor>\n<Product>\n</Product>\n</Transition>\n";
    struct Case {
        std::string text;
        bool csv;
        // Part of the expected message. The truncated XML case gives only the file and line,
        // leaving the wording after them open.
        const char* says;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE TraML [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
         "<TraML version=\"1.0.0\">&x;</TraML>",
         false, "t.txt:2: a DOCTYPE is not accepted"},
        {"<TraML version=\"1.0.0\">\n<TransitionList>\n" + transition + "</TransitionList></TraML>",
         false, "t.txt:5: transition \"t1\" has no Product m/z"},
        {"<TraML version=\"1.0.0\">\n<TransitionList>\n<Transition id=\"t1\"", false, "t.txt:3: "},
        {"<mzML version=\"1.1.0\"/>", false, "t.txt:1: not a TraML file"},
        {"<TraML version=\"2.0\"/>", false, "is not 0.9 or 1.x"},
        {"ProductMz,transition_name\n1,a\n", true, "t.txt:1: the header has no PrecursorMz column"},
        {"PrecursorMz,ProductMz,transition_name\n1,2,a\n3,4\n", true,
         "t.txt:3: the row has 2 fields, the header 3"},
        {"PrecursorMz,ProductMz\n1,x\n", true, "t.txt:2: ProductMz \"x\" is not a positive number"},
        {"PrecursorMz,ProductMz\n\"1,2\n", true, "t.txt:2: a quote is left open"},
        {"", true, "t.txt:0: the file is empty"},
    };
    for (const Case& c : cases) {
        const TransitionReadResult r =
            c.csv ? ReadTransitionCsvText(c.text, "t.txt") : ReadTraMLText(c.text, "t.txt");
        EXPECT_FALSE(r) << c.says;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // A refusal leaves no partial list: in the case with the short row 3,4 the good row 1,2,a
        // before it must not show up either.
        EXPECT_TRUE(r.list.transitions.empty());
    }
    // Quoted fields, a byte order mark and tabs.
    const TransitionReadResult quoted = ReadTransitionCsvText(
        "\xEF\xBB\xBFtransition_name\tPrecursorMz\tProductMz\n\"a\"\"b\"\t1.5\t2.5\n", "t.txt");
    ASSERT_TRUE(quoted) << quoted.error;
    // Two things have to work for this id: the byte order mark must not stick to the name of the
    // first column, and the doubled quote inside the quoted field must become a single one.
    EXPECT_EQ(quoted.list.transitions[0].id, "a\"b");
    EXPECT_EQ(quoted.list.transitions[0].productMz, 2.5);
}

} // namespace
} // namespace qr::mzml::test
