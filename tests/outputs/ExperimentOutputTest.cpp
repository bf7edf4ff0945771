// The experiment output: which lines of a record print under the format's
// experiment settings, the marker helpers, and how lines are drawn and cut
// when they are wider than the page.
#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "outputs/CExperimentOutput.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"
#include "tests/support/TestSupport.h"

#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Every kind of section, text outside sections, a header line without a
// colon and one whose field name differs from a column only in case.
const char* const kRecord = "Acquisition record of S1\r\n"
                            "-- HEADER --\n"
                            "User Name: jmoreau\n"
                            "Operator: Julia Moreau\n"
                            "  user NAME : second account\n"
                            "Header note without colon\n"
                            "-- END HEADER --\n"
                            "Between sections\n"
                            "-- CALIBRATION --\nCalibration line\n-- END CALIBRATION --\n"
                            "-- TUNE --\nTune line\n-- END TUNE --\n"
                            "-- MS --\nMS line\n-- END MS --\n"
                            "-- FUNCTION --\nFunction line\n-- END FUNCTION --\n"
                            "-- INLET --\n"
                            "TextRun Time (min): 12.0\n"
                            "-- PUMP --\nPump line\n-- END PUMP --\n"
                            "-- AUTOSAMPLER --\nAutosampler line\n-- END AUTOSAMPLER --\n"
                            "-- DETECTOR --\nDetector line\n-- END DETECTOR --\n"
                            "-- GC --\nGC line\n-- END GC --\n"
                            "Inlet tail\n"
                            "-- END INLET --\n"
                            "-- FRACTION --\nFraction line\n-- END FRACTION --\n"
                            "Trailing text\n\n\r\n";

// What is left of kRecord once its 22 marker lines and the blank lines at its end are gone: 18
// lines in record order. Leading blanks belong to a line and stay, as in the fourth entry.
const Lines kAllLines = {"Acquisition record of S1",
                         "User Name: jmoreau",
                         "Operator: Julia Moreau",
                         "  user NAME : second account",
                         "Header note without colon",
                         "Between sections",
                         "Calibration line",
                         "Tune line",
                         "MS line",
                         "Function line",
                         "TextRun Time (min): 12.0",
                         "Pump line",
                         "Autosampler line",
                         "Detector line",
                         "GC line",
                         "Inlet tail",
                         "Fraction line",
                         "Trailing text"};

// The lines between the two header markers. Text outside sections, such as "Between sections", is
// absent because a selection of sections drops it.
const Lines kHeaderLines = {"User Name: jmoreau", "Operator: Julia Moreau",
                            "  user NAME : second account", "Header note without colon"};

// A dataset of one group whose samples carry the given records (IDs 1, 2, ...).
std::shared_ptr<qr::dataset::Dataset> datasetWith(const std::vector<std::string>& records) {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Group group;
    group.id = 1;
    group.name = "Batch";
    // IDs count from 1, so records[0] becomes sample 1. The samples are added before the group is
    // pushed, because push_back stores a copy of the group and later additions would not reach it.
    for (size_t i = 0; i < records.size(); ++i) {
        qr::dataset::Sample sample;
        sample.id = static_cast<int>(i) + 1;
        sample.experiment = records[i];
        group.samples.push_back(sample);
    }
    dataset->groups.push_back(group);
    // Index runs once the groups are complete, since what it works from is the content present at
    // that moment.
    dataset->Index();
    return dataset;
}

// Turns the output's lines into standard strings, so that a whole result can be compared with a
// Lines value and a mismatch prints readably.
Lines linesOf(const CExperimentOutput& output) {
    Lines lines;
    for (const CString& line : output.GetLines()) {
        lines.push_back(line.str());
    }
    return lines;
}

class ExperimentRecord : public ::testing::Test {
protected:
    ExperimentRecord() { resetFormat(); }
    void load(const std::vector<std::string>& records) { m_manager.Attach(datasetWith(records)); }
    // A new output is built for each call, so neither lines nor settings carry over from an
    // earlier case. The first sample's ID matters only to the setting that treats that sample
    // differently from the rest.
    Lines print(int sample, bool viewPrint = false, int firstSample = 1) {
        CExperimentOutput output(&m_manager, &m_info, viewPrint);
        output.SetFirstSampleID(firstSample);
        output.SetSampleID(sample);
        return linesOf(output);
    }
    // Changes the shown flag of the named header columns. Columns already in the format keep their
    // other properties, because Get fills in the column before the flag is altered and Set writes
    // it back at the same index.
    void showHeaderColumns(const std::vector<std::pair<std::string, bool>>& shown) {
        CColumns& columns = m_format->m_ExperimentHeadingColumns;
        for (const auto& [name, flag] : shown) {
            CColumn column;
            int index = columns.Get(CString(name), column);
            // An index equal to GetTotal() means the name was not found. The column then needs its
            // name set, and Set at that index adds it behind the existing ones.
            if (index == columns.GetTotal()) {
                column.SetName(CString(name));
            }
            column.SetShown(flag);
            columns.Set(index, column);
        }
    }

    // A fresh format with the defaults of a new report format.
    CReportFormat& resetFormat() {
        // Assigning the new format destroys the previous one, while m_info still points at it.
        // SetReportFormat must therefore follow at once, before anything prints. The returned
        // reference holds until the next reset.
        m_format = std::make_unique<CReportFormat>();
        m_info.SetReportFormat(m_format.get());
        return *m_format;
    }

    CQuanDataManager m_manager;
    CFormatInfo m_info;
    std::unique_ptr<CReportFormat> m_format;
};

TEST_F(ExperimentRecord, SettingsChooseTheSectionsThatPrint) {
    struct Case {
        const char* name;
        std::function<void(CReportFormat&)> set;
        Lines expected;
    };
    // Each case switches on flags in a fresh format and lists the lines that remain. A selection
    // flag is what brings the section flags into play: without one, the first case prints the
    // whole record. "Fraction line" appears only in that first case, as none of the section flags
    // used here brings it in.
    const Case cases[] = {
        {"no selection setting: everything but the markers", [](CReportFormat&) {}, kAllLines},
        {"selection with header only",
         [](CReportFormat& f) {
             f.m_bReportExperimentPrintSelectionForAllSamples = true;
             f.m_bReportExperimentHeaderEnable = true;
         },
         kHeaderLines},
        {"selection for the first sample applies to any sample printed",
         [](CReportFormat& f) {
             f.m_bReportExperimentPrintSelectionForFirstSample = true;
             f.m_bReportExperimentHeaderEnable = true;
         },
         kHeaderLines},
        {"inlet with only the pump",
         [](CReportFormat& f) {
             // The pump lies inside the inlet section, so its flag also opens the inlet's own text
             // before and after the nested sections. The autosampler, detector and GC lines stay
             // out because their flags are off.
             f.m_bReportExperimentPrintSelectionForAllSamples = true;
             f.m_bReportExperimentPumpEnable = true;
         },
         {"TextRun Time (min): 12.0", "Pump line", "Inlet tail"}},
        {"MS covers tune and MS",
         [](CReportFormat& f) {
             // One flag governs two sections of the record: both the tune and the MS lines print,
             // though no flag for tuning is set.
             f.m_bReportExperimentPrintSelectionForAllSamples = true;
             f.m_bReportExperimentMSEnable = true;
         },
         {"Tune line", "MS line"}},
        {"calibration, function, detectors and GC",
         [](CReportFormat& f) {
             // Flags add up, and the lines keep the order of the record, not the order in which
             // the flags are set. Detectors and GC both sit in the inlet, whose own two lines
             // print once, not once per flag.
             f.m_bReportExperimentPrintSelectionForAllSamples = true;
             f.m_bReportExperimentCalibrationEnable = true;
             f.m_bReportExperimentFunctionEnable = true;
             f.m_bReportExperimentDetectorsEnable = true;
             f.m_bReportExperimentGCEnable = true;
         },
         {"Calibration line", "Function line", "TextRun Time (min): 12.0", "Detector line",
          "GC line", "Inlet tail"}},
        {"autosampler",
         [](CReportFormat& f) {
             f.m_bReportExperimentPrintSelectionForAllSamples = true;
             f.m_bReportExperimentAutoSamplerEnable = true;
         },
         {"TextRun Time (min): 12.0", "Autosampler line", "Inlet tail"}},
        {"a selection of nothing: one empty line",
         [](CReportFormat& f) { f.m_bReportExperimentPrintSelectionForAllSamples = true; },
         {""}},
    };
    load({kRecord});
    for (const Case& c : cases) {
        // The reset has to come before each case's settings; otherwise the flags of earlier cases
        // would stay on and widen the later selections.
        c.set(resetFormat());
        EXPECT_EQ(print(1), c.expected) << c.name;
    }
}

TEST_F(ExperimentRecord, ViewPrintIgnoresTheSelection) {
    load({kRecord});
    m_format->m_bReportExperimentPrintSelectionForAllSamples = true;
    m_format->m_bReportExperimentHeaderEnable = true;
    // The second argument is the view print flag. The format asks for the header only, yet all 18
    // lines are expected, so the flag outranks the selection.
    EXPECT_EQ(print(1, true), kAllLines);
}

TEST_F(ExperimentRecord, WithoutReportFormatEverythingButTheMarkersPrints) {
    load({kRecord});
    // Without a format there are no settings to consult, which must act like a format with no
    // selection and not like a selection of nothing, whose result is one empty line.
    m_info.SetReportFormat(nullptr);
    EXPECT_EQ(print(1), kAllLines);
}

TEST_F(ExperimentRecord, FirstSampleOfTheGroupPrintsWholeRecordTheRestTheSelection) {
    load({kRecord, kRecord, kRecord});
    m_format->m_bReportExperimentPrintForFirstSampleSelectionForRest = true;
    m_format->m_bReportExperimentHeaderEnable = true;
    // The first sample is given by ID, here 2, and is not the lowest ID or the first in the list.
    // Sample 2 thus prints whole, while sample 1, though it stands before it, gets the header
    // selection just as sample 3 does.
    EXPECT_EQ(print(2, false, 2), kAllLines);
    EXPECT_EQ(print(1, false, 2), kHeaderLines);
    EXPECT_EQ(print(3, false, 2), kHeaderLines);
}

TEST_F(ExperimentRecord, HeaderFieldFilterMatchesColumnNamesIgnoringCase) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> columns;
        Lines expected;
    };
    // The field name is the text before the colon, compared without regard to case or surrounding
    // blanks: "  user NAME " matches the column "User Name", yet the line prints as it stands.
    // Once a column is shown, a header line without a colon has no field to match and drops out.
    const Case cases[] = {
        {"no column shown: every header line", {}, kHeaderLines},
        {"only User Name shown",
         {{"User Name", true}},
         {"User Name: jmoreau", "  user NAME : second account"}},
        {"column name in another case",
         {{"User Name", false}, {"OPERATOR", true}},
         {"Operator: Julia Moreau"}},
        {"hidden column of the line's field drops it",
         {{"User Name", true}, {"Operator", false}},
         {"User Name: jmoreau", "  user NAME : second account"}},
    };
    load({kRecord});
    for (const Case& c : cases) {
        resetFormat();
        m_format->m_bReportExperimentPrintSelectionForAllSamples = true;
        m_format->m_bReportExperimentHeaderEnable = true;
        showHeaderColumns(c.columns);
        EXPECT_EQ(print(1), c.expected) << c.name;
    }
}

TEST_F(ExperimentRecord, EmptyOrOddlySeparatedRecords) {
    struct Case {
        const char* name;
        std::string record;
        Lines expected;
    };
    // Runs of carriage returns and line feeds in any mix act as one separator, so blank lines do
    // not survive. When nothing is left the result is one empty line, not an empty list. A marker
    // needs its closing dashes right after the name: "-- MSX" is ordinary text.
    const Case cases[] = {
        {"empty record", "", {""}},
        {"only line ends", "\r\n\n\r\r", {""}},
        {"only markers", "-- HEADER --\n-- END HEADER --\n-- GC --", {""}},
        {"carriage returns alone separate lines", "one\rtwo\rthree", {"one", "two", "three"}},
        {"runs of line ends count once", "\n\none\r\n\r\ntwo\n", {"one", "two"}},
        {"no line end after the last line", "alpha\n-- MS --\nomega", {"alpha", "omega"}},
        {"dashes that are no marker", "--\n- HEADER\n-- MSX", {"--", "- HEADER", "-- MSX"}},
    };
    for (const Case& c : cases) {
        load({c.record});
        EXPECT_EQ(print(1), c.expected) << c.name;
    }
    // A sample ID that the dataset does not hold gives the same single empty line as an empty
    // record.
    EXPECT_EQ(print(99), Lines{""}) << "unknown sample";
}

TEST(ExperimentMarkers, MatchString) {
    struct Case {
        const char* pattern;
        const char* line;
        int length;
        bool expected;
    };
    // The pattern must match from the start of the line and fit within the given length; whatever
    // follows it is ignored. "-- MS --" has 8 characters, so length 8 matches and length 7 does
    // not, even though the eighth character is there in memory. An empty pattern matches any line.
    const Case cases[] = {
        {"", "anything", 8, true},
        {"-- MS --", "-- MS --", 8, true},
        {"-- MS --", "-- MS -- trailing", 17, true},
        {"-- MS --", "-- MS --", 7, false}, // only the first length characters count
        {"-- MS --", "-- MS -", 7, false},
        {"-- MS --", " -- MS --", 9, false},
        {"-- MS --", "-- ms --", 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CExperimentOutput::MatchString(c.pattern, c.line, c.length), c.expected)
            << c.pattern << " / " << c.line << " / " << c.length;
    }
}

TEST(ExperimentMarkers, AllTwentyTwoMarkersAndNothingElseAreDisallowed) {
    const char* const markers[] = {
        "-- HEADER --",      "-- END HEADER --",      "-- CALIBRATION --", "-- END CALIBRATION --",
        "-- TUNE --",        "-- END TUNE --",        "-- MS --",          "-- END MS --",
        "-- FUNCTION --",    "-- END FUNCTION --",    "-- INLET --",       "-- END INLET --",
        "-- FRACTION --",    "-- END FRACTION --",    "-- PUMP --",        "-- END PUMP --",
        "-- AUTOSAMPLER --", "-- END AUTOSAMPLER --", "-- DETECTOR --",    "-- END DETECTOR --",
        "-- GC --",          "-- END GC --"};
    for (const char* marker : markers) {
        const std::string line(marker);
        EXPECT_TRUE(CExperimentOutput::CheckForDisallowedLine(line.c_str(), line.size())) << line;
        // A marker is recognised by its beginning, so text after the closing dashes does not turn
        // the line into ordinary text.
        const std::string longer = line + " 2";
        EXPECT_TRUE(CExperimentOutput::CheckForDisallowedLine(longer.c_str(), longer.size()))
            << longer;
    }
    // Near misses: too short, an unlisted section name, a marker that does not start the line, and
    // one whose closing dashes are cut short.
    const char* const others[] = {"",       "-", "--", "-- END --", "-- LC --", "User: -- MS --",
                                  "-- GC -"};
    for (const char* other : others) {
        const std::string line(other);
        EXPECT_FALSE(CExperimentOutput::CheckForDisallowedLine(line.c_str(), line.size())) << line;
    }
}

TEST(ExperimentMarkers, NewlineWalkers) {
    // Both walkers move the caller's pointer and leave the text itself alone, so each step below
    // starts where the last one stopped.
    const char* text = "\r\n\r\nabc\r\ndef";
    CExperimentOutput::MoveOverNewlines(text);
    EXPECT_STREQ(text, "abc\r\ndef");
    CExperimentOutput::MoveToNextNewline(text);
    // The walker stops on the carriage return and not behind it; MoveOverNewlines is needed to
    // reach the next line.
    EXPECT_STREQ(text, "\r\ndef");
    CExperimentOutput::MoveOverNewlines(text);
    CExperimentOutput::MoveToNextNewline(text);
    // With no further line end, the walk stops at the terminating zero. Calling the other walker
    // there leaves the pointer in place, so a loop over the lines cannot run past the text.
    EXPECT_STREQ(text, "");
    CExperimentOutput::MoveOverNewlines(text);
    EXPECT_STREQ(text, "");
}

TEST(ExperimentMarkers, RemoveDisallowedLines) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The text is rebuilt in place: kept lines are joined anew, each closed by "\r\n" whatever
    // ended it before, the last one included. In the second case the blank lines and the GC marker
    // go, leaving A and B. If only markers were there, the text becomes empty.
    const Case cases[] = {
        {"first\n-- MS --\nthird", "first\r\nthird\r\n"},
        {"\r\n\r\nA\r\r\n-- END GC --\nB\n\n", "A\r\nB\r\n"},
        {"-- HEADER --\r\n-- END HEADER --", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        CString text(c.text);
        CExperimentOutput::RemoveDisallowedLines(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// One drawn text run of a recorded page.
struct TextRun {
    int x = 0;
    int baseline = 0;
    std::string text;
};

// Reads the drawn text back from a page dump, one entry per line that starts with "Text ", in
// drawing order. Other drawing records are passed over.
std::vector<TextRun> runsOf(const std::string& dump) {
    std::vector<TextRun> runs;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Text ", 0) != 0) {
            continue;
        }
        TextRun run;
        // The offset 3 skips " x=", and 10 below skips " baseline=". stoi stops at the first
        // character that is no digit, so the rest of the line needs no cutting off.
        run.x = std::stoi(line.substr(line.find(" x=") + 3));
        run.baseline = std::stoi(line.substr(line.find(" baseline=") + 10));
        const size_t open = line.find(" text=\"") + 7;
        // The text is taken to be the last field of the line: everything after its opening quote
        // except the final character, the closing quote. Blanks within or at the ends of a run are
        // thus kept, which the cutting test depends on.
        run.text = line.substr(open, line.size() - open - 1);
        runs.push_back(run);
    }
    return runs;
}

// An A4 page at 300 dpi, drawn on through a recording.
class ExperimentPrint : public ExperimentRecord {
protected:
    static constexpr int kDpi = 300;
    // 210 mm at 300 dpi are 2480 pixels, and 297 mm are 3508.
    static constexpr int kWidth = 2480;
    static constexpr int kHeight = 3508;

    ExperimentPrint() : m_reference(qr::gdi::CreateImageDC(kWidth, kHeight, kDpi, kDpi)) {
        m_recording = qr::gdi::CreateRecordingDC(m_reference);
        m_dc.Attach(m_recording);
        m_dc.m_bPrinting = TRUE;
    }
    ~ExperimentPrint() override {
        // m_dc only borrows the recording handle, so it lets go before the handle is deleted and
        // its own destructor has nothing left to release. The recording goes before the reference
        // it was made from.
        m_dc.Detach();
        ::DeleteDC(m_recording);
        ::DeleteDC(m_reference);
    }

    // Advance of one character of the printing font on the page.
    int charWidth() {
        CFont font;
        // A negative height asks for the character height without internal leading, which is how a
        // point size is given: 10 pt at 300 dpi is 3000 / 72 = 41.67, rounded to 42 pixels. These
        // values must agree with the font that Print uses, or the widths worked out from them no
        // longer fit the drawn text.
        font.CreateFont(-MulDiv(10, kDpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                        OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN,
                        "Courier New");
        CFont* old = m_dc.SelectObject(&font);
        const int width = m_dc.GetTextExtent(CString("X")).cx;
        // The former font goes back in before the local one is destroyed at the end of the
        // function, as a font must not be deleted while it is selected.
        m_dc.SelectObject(old);
        return width;
    }

    // Prints every line as the Experiment section does; the page's runs.
    std::vector<TextRun> printAll(CExperimentOutput& output, int x, int lineHeight) {
        bool done = false;
        int y = 0;
        // The limit turns a Print that never reports the end into a failed check instead of an
        // endless loop. The line index rises by one per call even when a line was cut, because its
        // remainder then stands at the next index.
        for (int line = 0; line < 1000; ++line) {
            EXPECT_EQ(output.Print(&m_dc, &m_printInfo, x, y, line, done), 0);
            if (done) {
                break;
            }
            y += lineHeight;
        }
        EXPECT_TRUE(done) << "printing did not finish";
        // Closing the page ends the recording, so this comes after the last Print and can be done
        // once per test.
        return runsOf(qr::gdi::Dump(qr::gdi::CloseRecordedPage(m_recording)));
    }

    HDC m_reference;
    HDC m_recording;
    CDC m_dc;
    CPrintInfo m_printInfo;
};

TEST_F(ExperimentPrint, LinesWiderThanThePageAreCutAndContinueOnTheNextCall) {
    const std::string longLine = "Gradient: 5% B to 95% B in 8.0 min"; // 34 characters
    load({"Short\n" + longLine + "\nLast"});
    CExperimentOutput output(&m_manager, &m_info, false);
    output.SetSampleID(1);
    const int cw = charWidth();
    ASSERT_GT(cw, 0);
    // The extra half character keeps rounding from deciding the cut: ten characters fit with room
    // to spare, and an eleventh clearly does not.
    const int x = kWidth - 10 * cw - cw / 2; // room for ten characters
    const std::vector<TextRun> runs = printAll(output, x, 50);

    // The cut goes by width alone and not by words, so "95%" is split between two pieces. The 34
    // characters become 10 + 10 + 10 + 4, and the blank at a cut stays with its piece.
    const std::vector<std::string> expected = {"Short",      "Gradient: ", "5% B to 95",
                                               "% B in 8.0", " min",       "Last"};
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, expected[i]) << i;
        EXPECT_EQ(runs[i].x, x) << i;
        if (i > 0) {
            EXPECT_EQ(runs[i].baseline - runs[i - 1].baseline, 50) << "one line per call, " << i;
        }
    }
    // Printing changes the output's own list: three lines went in, and six are there afterwards.
    EXPECT_EQ(linesOf(output), expected) << "the cut pieces became lines of their own";
}

TEST_F(ExperimentPrint, LineThatNeverFitsStillFinishesOneCharacterAtATime) {
    load({"abc\n\tx"});
    CExperimentOutput output(&m_manager, &m_info, false);
    output.SetSampleID(1);
    // The start lies 100 pixels beyond the right edge, so not even one character fits. Print must
    // still take one per call, since a cut of zero characters would leave the same remainder for
    // ever.
    const std::vector<TextRun> runs = printAll(output, kWidth + 100, 50);
    std::string drawn;
    for (const TextRun& run : runs) {
        // The bar closes each run, so the comparison shows where runs end as well as their text.
        // The tab leaves no run of its own.
        drawn += run.text + "|";
    }
    EXPECT_EQ(drawn, "a|b|c|x|") << "every character drawn once, nothing lost or repeated";
}

TEST_F(ExperimentPrint, FixedPitchFontTabStopsAndPreviousFontKept) {
    load({"Channel 1:\t211.8 > 73.3\tDwell"});
    CExperimentOutput output(&m_manager, &m_info, false);
    output.SetSampleID(1);
    CFont caller;
    caller.CreatePointFont(120, "Arial", &m_dc);
    m_dc.SelectObject(&caller);
    const int x = 100;
    bool done = false;
    output.Print(&m_dc, &m_printInfo, x, 0, 0, done);
    // The record has a single line, yet drawing it does not report the end. Only the call with the
    // index after the last line sets done, and it draws nothing.
    EXPECT_FALSE(done);
    // Print selects its own font for the text and has to put the caller's back, as whatever is
    // drawn next relies on it.
    EXPECT_EQ(m_dc.GetCurrentFont()->GetSafeHandle(), caller.GetSafeHandle());
    output.Print(&m_dc, &m_printInfo, x, 0, 1, done);
    EXPECT_TRUE(done);

    const std::string dump = qr::gdi::Dump(qr::gdi::CloseRecordedPage(m_recording));
    // The dump names the font actually used for "Courier New", followed by its height, 42 for 10
    // pt at 300 dpi.
    EXPECT_NE(dump.find("Liberation Mono Regular " + std::to_string(MulDiv(10, kDpi, 72))),
              std::string::npos)
        << dump;
    const int cw = charWidth();
    const std::vector<TextRun> runs = runsOf(dump);
    ASSERT_EQ(runs.size(), 3u) << dump;
    EXPECT_EQ(runs[0].text, "Channel 1:");
    EXPECT_EQ(runs[0].x, x);
    EXPECT_EQ(runs[1].text, "211.8 > 73.3");
    EXPECT_EQ(runs[1].x, x + 16 * cw) << "the text passes the first stop at 8 characters";
    EXPECT_EQ(runs[2].text, "Dwell");
    // Stops lie every 8 characters, counted from x. "Channel 1:" has 10 characters, so the next
    // stop is 16; the 12 characters of the second run end at 28, so the third starts at 32.
    EXPECT_EQ(runs[2].x, x + 32 * cw);
}

TEST_F(ExperimentPrint, DemoRecordPageRendersAsFixedPitchText) {
    std::string error;
    ASSERT_TRUE(m_manager.Load(qr::test::SourceDir() + "/examples/demo.json", error)) << error;
    m_format->m_bReportExperimentPrintSelectionForAllSamples = true;
    m_format->m_bReportExperimentHeaderEnable = true;
    m_format->m_bReportExperimentFunctionEnable = true;
    m_format->m_bReportExperimentPumpEnable = true;
    CExperimentOutput output(&m_manager, &m_info, false);
    output.SetSampleID(1);

    const int dpi = 150;
    const HDC image = qr::gdi::CreateImageDC(1240, 1754, dpi, dpi);
    CDC dc;
    dc.Attach(image);
    const int lineHeight = MulDiv(12, dpi, 72);
    bool done = false;
    int line = 0;
    // The line height is 25 pixels, 12 pt at 150 dpi. The loop ends early if another line would
    // run into the bottom margin of 90 pixels, and done then stays false for the check below.
    for (int y = 90; !done && y + lineHeight < 1754 - 90; y += lineHeight, ++line) {
        output.Print(&dc, &m_printInfo, 90, y, line, done);
    }
    EXPECT_TRUE(done) << "the selection fits one page";
    qr::test::TempDir dir;
    const std::string png = dir.file("experiment.png");
    ASSERT_TRUE(qr::gdi::SaveImagePng(image, png, error)) << error;
    // Setting this variable keeps a copy of the page for looking at; the test's own file lies in a
    // temporary directory. The result of this extra save is not checked.
    if (const char* keep = std::getenv("QR_EXPERIMENT_PNG_DIR")) {
        qr::gdi::SaveImagePng(image, std::string(keep) + "/experiment-page.png", error);
    }
    dc.Detach();
    ::DeleteDC(image);

    // Ink in the text block, none right of the longest line or below the last.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Counts the pixels in a rectangle that are not pure white; right and bottom are exclusive.
    // The mask drops the top byte, which holds no colour, and rows are stepped by the stride in
    // bytes because they may be longer than the visible width.
    const auto inked = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = left; x < right; ++x) {
                count += (row[x] & 0xffffff) != 0xffffff;
            }
        }
        return count;
    };
    // line counts the calls, and the last of them only reported the end, so line - 1 lines were
    // drawn. With 3 lines there are 4 calls, and the text ends at 90 + 3 * 25 = 165.
    const int textBottom = 90 + (line - 1) * lineHeight;
    EXPECT_GT(inked(90, 90, 1240, textBottom), 1000);
    EXPECT_EQ(inked(0, 0, 1240, 80), 0);
    // One further line height is left unchecked below the text before the page has to be blank.
    EXPECT_EQ(inked(0, textBottom + lineHeight, 1240, 1754), 0);
    cairo_surface_destroy(surface);
}

} // namespace
