// The mzML reader on the real files of data/ (exact values of the files, and
// each way a real file breaks the standard's promises) and on small
// documents that show one fault each.
#include "tests/host/import/mzml/MzmlTestFiles.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <regex>
#include <sstream>

namespace qr::mzml::test {
namespace {

// Reads whole mzML documents and compares chromatograms, summary, warnings and errors with known
// values. Files of the data set go through ReadAllOf; documents built in the tests go through
// ReadAllText, whose fixed file name expectPosition looks for. Built documents grow from the
// inside out: Cv terms go into ArrayXml, arrays into ChromatogramXml, and that into MzmlAround. A
// deviation the reader tolerates shows up as a warning beside a good result, while a refusal makes
// the result false and fills its error.
const char* const kSmartPeak = "smartpeak-mrm-unknowns/170808_Jonathan_yeast_Sacc1_1x.mzML";

// Binary mode keeps the bytes as they are on disk, so cuts and replacements fall where they are
// computed. A file that cannot be opened gives an empty string and no error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches a part of the text, so a test can name the telling words and leave the rest of the
// message free. Without warnings the answer is false.
bool anyWarningHas(const MzmlSummary& summary, const std::string& part) {
    return std::any_of(summary.warnings.begin(), summary.warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

// A refusal names the file, the line, the column and the byte.
void expectPosition(const std::string& error) {
    // The pattern wants the name test.mzML, so it fits only errors of documents read through
    // ReadAllText. It is searched for within the message, and what follows the position is left to
    // the caller's own check.
    EXPECT_TRUE(std::regex_search(error, std::regex(R"(test\.mzML:\d+:\d+ \(byte \d+\): )")))
        << error;
}

TEST(MzmlReader, StandardExampleReadsBackWithTheFilesValues) {
    const ReadAll all = ReadAllOf(DataFile("tiny.pwiz.1.1.mzML"));
    ASSERT_TRUE(all.result) << all.result.error;
    ASSERT_EQ(all.chromatograms.size(), 2u);
    const MzmlChromatogram& tic = all.chromatograms[0];
    const MzmlChromatogram& sic = all.chromatograms[1];
    EXPECT_EQ(tic.id, "tic");
    EXPECT_EQ(tic.kind, ChromatogramKind::Tic);
    // A total ion chromatogram has no precursor here, and Mz() then converts to false. The sic
    // trace below has both windows, so its values are dereferenced.
    EXPECT_FALSE(tic.precursor.Mz());
    EXPECT_EQ(sic.id, "sic");
    EXPECT_EQ(sic.kind, ChromatogramKind::Sic);
    EXPECT_DOUBLE_EQ(*sic.precursor.Mz(), 456.69999999999999);
    EXPECT_DOUBLE_EQ(*sic.product.Mz(), 678.89999999999998);
    // The file: times 0, 1, 2 ... seconds; intensities counting down to 1.
    ASSERT_EQ(tic.times.size(), 15u);
    ASSERT_EQ(sic.times.size(), 10u);
    for (std::size_t i = 0; i < 15; ++i) {
        // The file counts in seconds and the reader delivers minutes, so point 3 is expected at 3
        // / 60 = 0.05.
        EXPECT_DOUBLE_EQ(tic.times[i], i / 60.0);
        EXPECT_EQ(tic.intensities[i], 15.0 - i);
    }
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(sic.times[i], i / 60.0);
        EXPECT_EQ(sic.intensities[i], 10.0 - i);
    }
    EXPECT_EQ(tic.fileUnit, TimeUnit::Seconds);
    EXPECT_EQ(all.result.summary.version, "1.1.0");
    EXPECT_EQ(all.result.summary.index, IndexState::Valid);
    EXPECT_EQ(all.result.summary.checksum, "8a908dc1c5c31c43adca79dbe1a5b72e76686cb4");
    EXPECT_TRUE(all.result.summary.warnings.empty());
}

TEST(MzmlReader, ChromatogramCountThatDisagreesWithTheListIsAWarning) {
    const ReadAll all = ReadAllOf(DataFile("openms-mrm/MRMMapping_input.chrom.mzML"));
    ASSERT_TRUE(all.result) << all.result.error;
    // The declared count is kept as the file states it, beside the six chromatograms really read.
    // The disagreement does not make the reading fail.
    EXPECT_EQ(all.result.summary.declaredCount, 471);
    EXPECT_EQ(all.chromatograms.size(), 6u);
    EXPECT_TRUE(anyWarningHas(all.result.summary, "count=\"471\", but 6 chromatograms follow"));
    EXPECT_EQ(all.result.summary.index, IndexState::Absent);
}

TEST(MzmlReader, StaleIndexIsCheckedAndTheFileStreamed) {
    const ReadAll all = ReadAllOf(DataFile("openms-mrm/Spyogenes.chrom.mzML"));
    ASSERT_TRUE(all.result) << all.result.error;
    EXPECT_EQ(all.chromatograms.size(), 106u);
    EXPECT_EQ(all.result.summary.index, IndexState::Stale);
    // As many offsets are stale as there are chromatograms, and still all 106 are delivered: a
    // wrong index costs a warning, not data.
    EXPECT_EQ(all.result.summary.staleOffsets, 106u);
    EXPECT_TRUE(anyWarningHas(all.result.summary, "the index is stale"));
    EXPECT_EQ(all.result.summary.checksum, "0");
    // zlib arrays, 161 or 162 points, basepeak traces with product 0.
    for (const MzmlChromatogram& c : all.chromatograms) {
        EXPECT_TRUE(c.times.size() == 161 || c.times.size() == 162) << c.id;
        EXPECT_EQ(c.times.size(), c.intensities.size());
    }
    EXPECT_EQ(std::count_if(
                  all.chromatograms.begin(), all.chromatograms.end(),
                  [](const MzmlChromatogram& c) { return c.kind == ChromatogramKind::BasePeak; }),
              20);
}

TEST(MzmlReader, NumpressFileWithChecksumZeroDecodesToItsValues) {
    const ReadAll all = ReadAllOf(DataFile("openms-mrm/OpenSwathWorkflow_1_output.chrom.mzML"));
    ASSERT_TRUE(all.result) << all.result.error;
    EXPECT_EQ(all.result.summary.checksum, "0");
    EXPECT_EQ(all.result.summary.index, IndexState::Valid);
    ASSERT_EQ(all.chromatograms.size(), 18u);
    const MzmlChromatogram& first = all.chromatograms[0];
    ASSERT_EQ(first.times.size(), 19u);
    // Linear prediction with fixed point 10: 11 s, 21 s ... 191 s exactly.
    for (std::size_t i = 0; i < 19; ++i) {
        // Multiplying by 60 turns the minutes back into the seconds of the code; the last point, i
        // = 18, is 11 + 180 = 191.
        EXPECT_DOUBLE_EQ(first.times[i] * 60, 11.0 + 10.0 * i);
    }
    // Short logged float, fixed point 9013: codes 42787 and 65529 by hand,
    // exp(code / 9013) - 1; the simulated peak is symmetric about 101 s.
    EXPECT_NEAR(first.intensities[0], 114.26732160355655, 1e-9);
    // Point 9 is the middle of the 19 and lies at 11 + 90 = 101 s, the top of the peak.
    EXPECT_NEAR(first.intensities[9], 1436.2662766718809, 1e-9);
    for (std::size_t i = 0; i < 19; ++i) {
        // Points at equal distance from the middle, such as 0 and 18, must agree exactly, with no
        // tolerance.
        EXPECT_EQ(first.intensities[i], first.intensities[18 - i]);
    }
}

TEST(MzmlReader, RealRunReadsEveryChromatogramWithOnePointAndZeroTraces) {
    const ReadAll all = ReadAllOf(DataFile(kSmartPeak));
    ASSERT_TRUE(all.result) << all.result.error;
    ASSERT_EQ(all.chromatograms.size(), 340u);
    EXPECT_EQ(all.result.summary.index, IndexState::Valid);
    EXPECT_EQ(all.chromatograms[0].kind, ChromatogramKind::Tic);
    EXPECT_EQ(
        std::count_if(all.chromatograms.begin(), all.chromatograms.end(),
                      [](const MzmlChromatogram& c) { return c.kind == ChromatogramKind::Srm; }),
        339);
    // The start value std::size_t{0} sets the type of the sum; a plain 0 would add up in int.
    const std::size_t points = std::accumulate(
        all.chromatograms.begin(), all.chromatograms.end(), std::size_t{0},
        [](std::size_t n, const MzmlChromatogram& c) { return n + c.times.size(); });
    EXPECT_EQ(points, 148305u);
    // Chromatogram 298 holds one point; its time is in minutes in the file.
    const MzmlChromatogram& one = all.chromatograms[298];
    // The index the chromatogram carries must equal its place in the vector, which shows that none
    // was skipped or reordered before it.
    ASSERT_EQ(one.index, 298);
    ASSERT_EQ(one.times.size(), 1u);
    EXPECT_DOUBLE_EQ(one.times[0], 15.769216666666667);
    EXPECT_EQ(one.intensities[0], 2817.0);
    // Traces of zeros keep their points.
    const auto zeros = std::count_if(
        all.chromatograms.begin(), all.chromatograms.end(),
        [](const MzmlChromatogram& c) { return !c.times.empty() && c.MaxIntensity() == 0; });
    EXPECT_EQ(zeros, 24);
    EXPECT_EQ(all.chromatograms[25].times.size(), 51u);
    EXPECT_EQ(all.chromatograms[25].MaxIntensity(), 0);
}

TEST(MzmlReader, TimesAreMinutesWhateverUnitTheFileNames) {
    const ReadAll minutes = ReadAllOf(DataFile(kSmartPeak));
    const ReadAll seconds = ReadAllOf(DataFile("openms-mrm/OpenSwathRTNormalizer_1_input.mzML"));
    ASSERT_TRUE(minutes.result && seconds.result);
    EXPECT_EQ(minutes.chromatograms[0].fileUnit, TimeUnit::Minutes);
    // The expected time is rounded to four decimals, hence the tolerance; the seconds file below
    // is checked against 0.3 / 60 to double precision.
    EXPECT_NEAR(minutes.chromatograms[0].times.back(), 23.0001, 1e-4);
    EXPECT_EQ(seconds.chromatograms[0].fileUnit, TimeUnit::Seconds);
    EXPECT_DOUBLE_EQ(seconds.chromatograms[0].times[0], 0.3 / 60); // 0.3 s in the file
    EXPECT_EQ(seconds.chromatograms[0].times.size(), 1204u);

    // Hours, and the older mzML 1.0 terms for minutes.
    struct Case {
        const char* unit;
        double minutesOfOne;
    } cases[] = {
        {"UO:0000031", 1}, {"MS:1000038", 1}, {"UO:0000032", 60}, {"MS:1000039", 1.0 / 60}};
    // The time array holds the single value 1, so the time read back is the conversion factor
    // itself: 60 for an hour, 1/60 for a second.
    for (const Case& c : cases) {
        const std::string arrays =
            ArrayXml(Cv("MS:1000523") + Cv("MS:1000595", "", c.unit),
                     Base64Of(BytesOf<double>({1}))) +
            ArrayXml(Cv("MS:1000523") + Cv("MS:1000515"), Base64Of(BytesOf<double>({5})));
        const ReadAll all = ReadAllText(MzmlAround(ChromatogramXml("c", 1, "", arrays), 1));
        ASSERT_TRUE(all.result) << all.result.error;
        EXPECT_DOUBLE_EQ(all.chromatograms[0].times[0], c.minutesOfOne) << c.unit;
    }
}

TEST(MzmlReader, TimeUnitMissingIsSecondsWithAWarningAndANonTimeUnitIsRefused) {
    // Cv leaves out the unit attribute when no unit is given. The 30 is then taken as seconds and
    // read back as 0.5 minutes.
    const std::string noUnit =
        ArrayXml(Cv("MS:1000523") + Cv("MS:1000595"), Base64Of(BytesOf<double>({30}))) +
        ArrayXml(Cv("MS:1000523") + Cv("MS:1000515"), Base64Of(BytesOf<double>({5})));
    const ReadAll all = ReadAllText(MzmlAround(ChromatogramXml("c", 1, "", noUnit), 1));
    ASSERT_TRUE(all.result) << all.result.error;
    EXPECT_DOUBLE_EQ(all.chromatograms[0].times[0], 0.5);
    EXPECT_TRUE(anyWarningHas(all.result.summary, "names no unit; read as seconds"));

    // A unit that is named but does not measure time is an error, not a case for the fallback to
    // seconds: the reader has no factor that would turn metres into minutes.
    const std::string metres =
        ArrayXml(Cv("MS:1000523") + Cv("MS:1000595", "", "UO:0000008"),
                 Base64Of(BytesOf<double>({30}))) +
        ArrayXml(Cv("MS:1000523") + Cv("MS:1000515"), Base64Of(BytesOf<double>({5})));
    const ReadAll refused = ReadAllText(MzmlAround(ChromatogramXml("c", 1, "", metres), 1));
    EXPECT_FALSE(refused.result);
    EXPECT_NE(refused.result.error.find("UO:0000008 is not a unit of time"), std::string::npos);
    expectPosition(refused.result.error);
}

// Builds the precursor and product elements that ChromatogramXml places before the arrays. Either
// argument is a run of cvParam elements, and the order of the terms is kept.
std::string windows(const std::string& precursor, const std::string& product) {
    return "<precursor><isolationWindow>" + precursor + "</isolationWindow></precursor>" +
           "<product><isolationWindow>" + product + "</isolationWindow></product>";
}

// MS:1000827 is the target, MS:1000828 the lower and MS:1000829 the upper offset. With target 500,
// offsets 0.5 and 0.7 give 499.5 to 500.7. The values 499.5 and 500.7 taken as offsets would give
// 0.5 to 1000.7, so they are read as the bounds themselves. Without a target the m/z is the
// middle, (300.2 + 300.8) / 2 = 300.5.
TEST(MzmlReader, IsolationOffsetsThatAreAbsoluteBoundsAreReadAsBounds) {
    struct Case {
        std::string window;
        double mz, low, high;
        bool absolute;
    } cases[] = {
        // offsets as the standard means them
        {Cv("MS:1000827", "500") + Cv("MS:1000828", "0.5") + Cv("MS:1000829", "0.7"), 500, 499.5,
         500.7, false},
        // the bounds written into the offsets
        {Cv("MS:1000827", "500") + Cv("MS:1000828", "499.5") + Cv("MS:1000829", "500.7"), 500,
         499.5, 500.7, true},
        // bounds and no target: the middle
        {Cv("MS:1000828", "300.2") + Cv("MS:1000829", "300.8"), 300.5, 300.2, 300.8, true},
    };
    for (const Case& c : cases) {
        const std::string xml = ChromatogramXml("c", 2, windows(c.window, Cv("MS:1000827", "200")),
                                                PlainArrays({1, 2}, {3, 4}));
        const ReadAll all = ReadAllText(MzmlAround(xml, 1));
        ASSERT_TRUE(all.result) << all.result.error;
        const IsolationWindow& w = all.chromatograms[0].precursor;
        EXPECT_DOUBLE_EQ(*w.Mz(), c.mz) << c.window;
        EXPECT_DOUBLE_EQ(*w.low, c.low) << c.window;
        EXPECT_DOUBLE_EQ(*w.high, c.high) << c.window;
        EXPECT_EQ(w.absoluteBounds, c.absolute) << c.window;
        // Compares the two flags, so the warning must appear for reinterpreted windows and must
        // stay away for ordinary offsets.
        EXPECT_EQ(anyWarningHas(all.result.summary, "absolute bounds"), c.absolute);
        EXPECT_DOUBLE_EQ(*all.chromatograms[0].product.Mz(), 200);
    }
}

TEST(MzmlReader, ExtraArraysAreKeptByNameBesideTimeAndIntensity) {
    // The list holds four arrays although ChromatogramXml writes a count of 2; the reader must go
    // by the arrays that follow.
    const std::string arrays =
        PlainArrays({60, 120}, {7, 8}) +
        ArrayXml(Cv("MS:1000523") + Cv("MS:1000786", "noise"),
                 Base64Of(BytesOf<double>({0.5, 0.25}))) +
        ArrayXml(Cv("MS:1000523") + Cv("MS:1000820"), Base64Of(BytesOf<double>({0.3, 0.3})));
    const ReadAll all = ReadAllText(MzmlAround(ChromatogramXml("c", 2, "", arrays), 1));
    ASSERT_TRUE(all.result) << all.result.error;
    const MzmlChromatogram& c = all.chromatograms[0];
    EXPECT_EQ(c.times, (std::vector<double>{1, 2}));
    EXPECT_EQ(c.intensities, (std::vector<double>{7, 8}));
    ASSERT_EQ(c.extraArrays.size(), 2u);
    // MS:1000786 carries the array's name in its value. The other term has an empty value, so its
    // accession serves as the name. Both keep the order of the document.
    EXPECT_EQ(c.extraArrays[0].name, "noise");
    EXPECT_EQ(c.extraArrays[0].values, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(c.extraArrays[1].name, "MS:1000820");
}

TEST(MzmlReader, IntegerArraysZlibAndParamGroupsDecodeExactly) {
    // 9007199254740992 is 2^53, the end of the range in which a double holds every integer, so the
    // trip through 64-bit integers and back must lose nothing.
    const std::vector<double> big = {0, 1, 9007199254740992.0, -3};
    const std::string arrays = ArrayXml("<referenceableParamGroupRef ref=\"times\"/>",
                                        Base64Of(Zlib(BytesOf<double>({60, 120, 180, 240})))) +
                               ArrayXml(Cv("MS:1000522") + Cv("MS:1000574") + Cv("MS:1000515"),
                                        Base64Of(Zlib(BytesOf<std::int64_t>(big))));
    // The group supplies value type, compression, array kind and unit at once; the first array has
    // nothing but the reference. If the reference were not resolved, its bytes could not be
    // interpreted.
    const std::string groups =
        "<referenceableParamGroupList count=\"1\"><referenceableParamGroup id=\"times\">" +
        Cv("MS:1000523") + Cv("MS:1000574") + Cv("MS:1000595", "", "UO:0000010") +
        "</referenceableParamGroup></referenceableParamGroupList>\n";
    std::string text = MzmlAround(ChromatogramXml("c", 4, "", arrays), 1);
    // MzmlAround has no slot for groups, so they are inserted before the run. A document read from
    // front to back then meets the definition before its use.
    text.insert(text.find("<run"), groups);
    const ReadAll all = ReadAllText(text);
    ASSERT_TRUE(all.result) << all.result.error;
    EXPECT_EQ(all.chromatograms[0].times, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(all.chromatograms[0].intensities, big);
}

TEST(MzmlReader, ArrayLengthThatDisagreesIsAWarningAndTracesOfUnequalLengthAreRefused) {
    // Both arrays hold two values against a declared three. They agree with each other, so the
    // trace is usable and the two points are kept.
    const ReadAll longer =
        ReadAllText(MzmlAround(ChromatogramXml("c", 3, "", PlainArrays({1, 2}, {3, 4})), 1));
    ASSERT_TRUE(longer.result) << longer.result.error;
    EXPECT_EQ(longer.chromatograms[0].times.size(), 2u);
    EXPECT_TRUE(anyWarningHas(longer.result.summary, "holds 2 values, its declared length is 3"));

    // Here the declared length fits the times but one intensity is missing, so a point would lack
    // its partner and the chromatogram is refused.
    const ReadAll unequal =
        ReadAllText(MzmlAround(ChromatogramXml("c", 2, "", PlainArrays({1, 2}, {3})), 1));
    EXPECT_FALSE(unequal.result);
    EXPECT_NE(unequal.result.error.find("has 2 times and 1 intensities"), std::string::npos);
    expectPosition(unequal.result.error);
}

TEST(MzmlReader, MalformedDocumentsAreRefusedWithTheirPosition) {
    const std::string good = ChromatogramXml("c", 2, "", PlainArrays({1, 2}, {3, 4}));
    // The cases run from the document as a whole down to its arrays. "AAAAAAAA" is valid base64
    // for six zero bytes: with the zlib term it fails because no zlib stream begins that way, and
    // without a value type it fails because the width of a value is unknown. The length
    // 999999999999 is refused although the arrays hold one value each. In the last case junk is
    // still open when chromatogram closes.
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!DOCTYPE mzML [<!ENTITY a \"b\">]><mzML/>", "DOCTYPE"},
        {"<?xml version=\"1.0\"?><TraML/>", "not an mzML file"},
        {"", "no element found"},
        {MzmlAround(good, 1).substr(0, 300), "no element found"},
        {MzmlAround(ChromatogramXml("c", 2, "",
                                    ArrayXml(Cv("MS:1000523") + Cv("MS:1000595", "", "UO:0000010"),
                                             "AAA!AAAA") +
                                        PlainArrays({}, {})),
                    1),
         "invalid character"},
        {MzmlAround(ChromatogramXml("c", 2, "",
                                    ArrayXml(Cv("MS:1000523") + Cv("MS:1000574") +
                                                 Cv("MS:1000595", "", "UO:0000010"),
                                             "AAAAAAAA") +
                                        PlainArrays({}, {})),
                    1),
         "zlib"},
        {MzmlAround(ChromatogramXml("c", 2, "",
                                    ArrayXml(Cv("MS:1000595", "", "UO:0000010"), "AAAAAAAA") +
                                        PlainArrays({}, {})),
                    1),
         "names no value type"},
        {MzmlAround(ChromatogramXml("c", 999999999999, "", PlainArrays({1}, {1})), 1),
         "defaultArrayLength"},
        {MzmlAround(good + "<chromatogram><junk></chromatogram>", 2), "mismatched tag"},
    };
    for (const Case& c : cases) {
        const ReadAll all = ReadAllText(c.text);
        EXPECT_FALSE(all.result) << c.says;
        EXPECT_NE(all.result.error.find(c.says), std::string::npos) << all.result.error;
        // Even the empty text has to report a line, a column and a byte.
        expectPosition(all.result.error);
    }
}

TEST(MzmlReader, TruncatedOrGarbledRealFilesAreRefusedNeverCrash) {
    const char* const files[] = {"tiny.pwiz.1.1.mzML", "openms-mrm/Spyogenes.chrom.mzML",
                                 "openms-mrm/OpenSwathWorkflow_1_output.chrom.mzML",
                                 "openms-mrm/MRMMapping_input.chrom.mzML"};
    for (const char* file : files) {
        const std::string text = readFile(DataFile(file));
        // Cutting at a tenth, half and nine tenths ends the document in different places. A cut
        // file must be refused as a whole, even when chromatograms before the cut were complete.
        for (const double at : {0.1, 0.5, 0.9}) {
            const ReadAll cut =
                ReadAllText(text.substr(0, static_cast<std::size_t>(text.size() * at)));
            EXPECT_FALSE(cut.result) << file << " cut at " << at;
            expectPosition(cut.result.error);
        }
        // A byte of the first chromatogram's binary text made no base64.
        std::string garbled = text;
        // The space after "<chromatogram" keeps the search from stopping at chromatogramList, and
        // starting there passes over any binary text that comes earlier in the file.
        const std::size_t binary = garbled.find("<binary>", garbled.find("<chromatogram "));
        // The tag "<binary>" is eight characters long, so offset 10 is the third character of the
        // base64 text. Overwriting it keeps the length, and the XML stays well formed, so the
        // fault is left to the base64 decoder.
        garbled[binary + 10] = '*';
        const ReadAll bad = ReadAllText(garbled);
        EXPECT_FALSE(bad.result) << file;
        EXPECT_NE(bad.result.error.find("base64: invalid character"), std::string::npos)
            << bad.result.error;
        expectPosition(bad.result.error);
    }
}

TEST(MzmlReader, CallerStopsTheReading) {
    std::size_t seen = 0;
    const MzmlReadResult result =
        ReadMzml(DataFile(kSmartPeak), [&](MzmlChromatogram&&, std::string& error) {
            error = "enough";
            // The first two calls return true and the third returns false, so seen ends at 3 out
            // of 340 chromatograms. The error text is set on each call but matters only when the
            // callback returns false.
            return ++seen < 3;
        });
    EXPECT_FALSE(result);
    EXPECT_EQ(seen, 3u);
    EXPECT_NE(result.error.find("reading stopped: enough"), std::string::npos);
    const MzmlReadResult missing = ReadMzml("/nonexistent/run.mzML", {});
    // The whole message is compared: nothing was parsed, so it has the path and the system's
    // reason but no line, column or byte.
    EXPECT_EQ(missing.error, "/nonexistent/run.mzML: cannot open: No such file or directory");
}

} // namespace
} // namespace qr::mzml::test
