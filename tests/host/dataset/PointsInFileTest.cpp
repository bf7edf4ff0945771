// A loaded file's chromatogram points stay in the file and are read back on
// request: the same doubles a parse of the text gives, the same load
// errors, and a file changed since the load never read as points.
#include "host/dataset/CQuanChromatogram.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/DatasetLoader.h"
#include "host/dataset/DatasetWriter.h"
#include "platform/app/CWinApp.h"
#include "platform/app/Hosts.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qr::dataset;

namespace {

std::string fileWith(const std::string& chromatograms) {
    return R"({"format":"quanreport-dataset","version":1,
  "dataset":{"created":"2025-01-01T00:00:00Z","modified":"2025-01-02T00:00:00Z"},
  "methods":[{"id":1,"created":"2025-01-01T00:00:00Z","modified":"2025-01-01T00:00:00Z",
    "compounds":[{"id":5,"name":"A"}]}],
  "groups":[{"id":1,"method":1,"samples":[{"id":2,"rawFile":"a.raw","chromatograms":[)" +
           chromatograms + "]}]}]}";
}

std::string chromatogram(const std::string& times, const std::string& intensities) {
    return R"({"compound":5,"times":)" + times + R"(,"intensities":)" + intensities + "}";
}

// "[0, 1, ..., count - 1" and then `tail`: long enough to stay in the file.
std::string run(int count, const std::string& tail = "]") {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        text += (i ? ", " : "") + std::to_string(i);
    }
    return text + tail;
}

// "line L, column C" of the byte at `offset`, counted in the text.
std::string placeIn(const std::string& text, size_t offset) {
    const size_t lineStart = text.rfind('\n', offset - 1);
    const size_t line =
        1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const size_t column = offset - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    std::string place = "line ";
    place += std::to_string(line);
    place += ", column ";
    place += std::to_string(column);
    return place;
}

// Numbers of every form the parse converts differently: integers past 2^53
// and past 64 bits, -0, long mantissas, exponents at a double's ends,
// tiny numbers that round to denormals or 0; blanks of every kind.
const char* const kOddIntensities[] = {
    "-0",
    "-0.0",
    "9007199254740993",
    "18446744073709551617",
    "1.7976931348623157e308",
    "4.9e-324",
    "1e-400",
    "0.1",
    "2.5E+3",
    "-12.75e-2",
    "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899",
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000e-460",
    "123456789012345678",
};

// A file of many traces, long enough that arrays straddle the loader's
// 64 KiB read buffer at every kind of place.
std::string largeFile() {
    std::string traces;
    for (int c = 0; c < 24; ++c) {
        std::string times = "[";
        std::string intensities = c % 3 == 0 ? "[\n  " : "[";
        for (int i = 0; i < 1500 + 37 * c; ++i) {
            const char* sep = i == 0 ? "" : (i % 7 == 0 ? " ,\n\t " : ",");
            times += sep;
            times += std::to_string(i / 4);
            if (i % 4 != 0) {
                times += '.';
                times += std::to_string(i % 4 * 25);
            }
            intensities += sep;
            intensities += i % 5 == 0 ? kOddIntensities[(i / 5 + c) % std::size(kOddIntensities)]
                                      : std::to_string(i * 1013 % 99991) + ".5";
        }
        traces += (c ? ",\n" : "") + chromatogram(times + "]", intensities + " ]");
    }
    return fileWith(traces);
}

void expectSameBits(const std::vector<double>& got, const std::vector<double>& expected,
                    const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>(got[i]), std::bit_cast<uint64_t>(expected[i]))
            << what << " [" << i << "]: " << got[i] << " for " << expected[i];
    }
}

const Chromatogram& traceOf(const LoadResult& r, size_t index) {
    return r.dataset->groups.at(0).samples.at(0).chromatograms.at(index);
}

// Overwrites bytes of a file in place, as another program would.
void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

} // namespace

TEST(PointsInFile, ReadBackAreTheTextParsesNumbersBitForBit) {
    qr::test::TempDir dir;
    const std::string path = dir.file("large.json");
    const std::string text = largeFile();
    ASSERT_GT(text.size(), 6u << 16);
    qr::test::WriteFile(path, text);
    const LoadResult fromFile = LoadDataset(path);
    const LoadResult fromText = LoadDatasetFromText(text, path);
    ASSERT_TRUE(fromFile) << fromFile.error;
    ASSERT_TRUE(fromText) << fromText.error;
    const size_t traces = fromText.dataset->groups[0].samples[0].chromatograms.size();
    ASSERT_EQ(traces, 24u);
    for (size_t i = 0; i < traces; ++i) {
        const Chromatogram& stored = traceOf(fromFile, i);
        const Chromatogram& held = traceOf(fromText, i);
        ASSERT_TRUE(stored.PointsInFile());
        ASSERT_FALSE(held.PointsInFile());
        EXPECT_TRUE(stored.times.empty());
        EXPECT_EQ(stored.PointCount(), held.times.size());
        TracePoints points;
        std::string error;
        ASSERT_TRUE(stored.ReadPoints(points, error)) << error;
        expectSameBits(*points.times, held.times, "times of trace " + std::to_string(i));
        expectSameBits(*points.intensities, held.intensities,
                       "intensities of trace " + std::to_string(i));
        EXPECT_EQ(stored.integrationStart, held.times.front());
        EXPECT_EQ(stored.integrationEnd, held.times.back());
    }
    // Spot checks against values worked out by hand.
    TracePoints first;
    std::string error;
    ASSERT_TRUE(traceOf(fromFile, 0).ReadPoints(first, error)) << error;
    EXPECT_EQ((*first.times)[5], 1.25);
    EXPECT_FALSE(std::signbit((*first.intensities)[0])); // "-0" is the integer 0
    EXPECT_TRUE(std::signbit((*first.intensities)[5]));  // "-0.0" keeps its sign
    EXPECT_EQ((*first.intensities)[10], 9007199254740992.0);
    EXPECT_EQ((*first.intensities)[25], 4.9406564584124654e-324);
    EXPECT_EQ((*first.intensities)[30], 0.0); // 1e-400
    EXPECT_EQ((*first.intensities)[35], 0.1);
    // The writer reads them back too: both loads save the same file.
    EXPECT_EQ(DatasetToJson(*fromFile.dataset), DatasetToJson(*fromText.dataset));
}

// Each problem both where the array stays in the file (long) and where it
// is short enough to stay in memory.
TEST(PointsInFile, LoadErrorsAreThoseOfTheText) {
    std::string longTimes = "[0";
    for (int i = 1; i < 9000; ++i) {
        longTimes += ", " + std::to_string(i) + ".125";
    }
    const std::string at = "$.groups[0].samples[0].chromatograms[0].";
    struct Case {
        const char* name;
        std::string chromatograms;
        std::string expected; // after "file: "; empty: as the text's
    };
    const Case cases[] = {
        {"decreasing", chromatogram(run(40, ", 38.5]"), run(41)),
         at + "times[40]: times must not decrease"},
        {"decreasing, short", chromatogram("[1,2,2,1.5]", "[1,1,1,1]"),
         at + "times[3]: times must not decrease"},
        {"negative time", chromatogram(run(30, ", -2, 31]"), run(32)),
         at + "times[30]: expected a number of at least 0, found -2"},
        {"negative after decreasing", chromatogram(run(30, ", 5, -2]"), run(32)),
         at + "times[31]: expected a number of at least 0, found -2"},
        {"negative intensities", chromatogram(run(20), "[-1" + run(20).replace(0, 1, ",")), ""},
        {"unequal", chromatogram(run(30), run(29)),
         at + "intensities: has 29 values, " + at + "times has 30"},
        {"unequal, times short", chromatogram(run(3), run(29)),
         at + "intensities: has 29 values, " + at + "times has 3"},
        {"no intensities", R"({"compound":5,"times":)" + run(20) + "}",
         "$.groups[0].samples[0].chromatograms[0]: missing required key \"intensities\""},
        {"text in times", chromatogram(run(20, ", \"b\", 3]"), run(22)),
         at + "times[20]: expected a number, found \"b\""},
        {"array in intensities", chromatogram(run(20), run(19, ", [2]]")),
         at + "intensities[19]: expected a number, found an array"},
        {"object for times", chromatogram("{}", "[]"), ""},
        {"too big first", chromatogram(run(20), "[1e400" + run(19).replace(0, 1, ",")), ""},
        {"too big later", chromatogram(run(20), run(19, ", 1e400]")), ""},
        {"leading zero", chromatogram(run(20), run(19, ", 02]")), ""},
        {"bare point", chromatogram(run(20), run(19, ", 2.]")), ""},
        {"trailing comma", chromatogram(run(20, ",]"), run(20)), ""},
        {"missing comma", chromatogram(run(20, " 20]"), run(21)), ""},
        {"decreasing across buffers", chromatogram(longTimes + ", 3]", run(9001)),
         at + "times[9000]: times must not decrease"},
        {"cut off", chromatogram(longTimes, "[1]").substr(0, 50000), ""},
    };
    qr::test::TempDir dir;
    const std::string path = dir.file("bad.json");
    for (const Case& c : cases) {
        const std::string text = fileWith(c.chromatograms);
        qr::test::WriteFile(path, text);
        const LoadResult fromFile = LoadDataset(path);
        const LoadResult fromText = LoadDatasetFromText(text, "bad.json");
        ASSERT_FALSE(fromFile) << c.name;
        ASSERT_FALSE(fromText) << c.name;
        EXPECT_EQ(fromFile.error, dir.path() + "/" + fromText.error) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(fromText.error, "bad.json: " + c.expected) << c.name;
        }
    }
}

// The file changed under the report: every read names the file and the
// array's place, and gives no points; the rest of the model is unaffected.
TEST(PointsInFile, ChangedFileIsNeverReadAsPoints) {
    const std::string text = fileWith(chromatogram(run(20), run(20)) + ",\n" +
                                      chromatogram(run(30), run(29, ", 7777]")));
    const size_t firstTimes = text.find("[0, 1");
    const size_t secondIntensities = text.rfind("[0, 1");
    const size_t digit = text.rfind("7777");
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        size_t trace;
        std::string problem;
    };
    const Case cases[] = {
        {"a digit of the same width", [&](const std::string& p) { overwrite(p, digit + 1, "8"); },
         1, placeIn(text, secondIntensities) + ": the chromatogram's intensities"},
        {"a blank for a comma", [&](const std::string& p) { overwrite(p, firstTimes + 2, " "); }, 0,
         placeIn(text, firstTimes) + ": the chromatogram's times"},
        {"the file cut short",
         [&](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), digit), 0); }, 1,
         placeIn(text, secondIntensities) + ": the chromatogram's intensities"},
    };
    qr::test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("changed.json");
        qr::test::WriteFile(path, text);
        const LoadResult loaded = LoadDataset(path);
        ASSERT_TRUE(loaded) << loaded.error;
        ASSERT_TRUE(traceOf(loaded, 0).PointsInFile());
        c.change(path);
        const Chromatogram& changed = traceOf(loaded, c.trace);
        TracePoints points;
        std::string error;
        EXPECT_FALSE(changed.ReadPoints(points, error)) << c.name;
        EXPECT_EQ(points.times, nullptr) << c.name;
        EXPECT_EQ(error,
                  path + ": " + c.problem + " changed since the file was loaded; load it again")
            << c.name;
        // The other trace still reads where its bytes are unchanged.
        const Chromatogram& other = traceOf(loaded, 1 - c.trace);
        EXPECT_TRUE(other.ReadPoints(points, error)) << c.name << ": " << error;
        std::string saveError;
        EXPECT_FALSE(SaveDataset(*loaded.dataset, dir.file("saved.json"), saveError)) << c.name;
        EXPECT_NE(saveError.find("changed since the file was loaded"), std::string::npos);
        EXPECT_FALSE(qr::test::FileExists(dir.file("saved.json")));
    }
}

// Traces of a few points cost less in memory than the record of their place.
TEST(PointsInFile, ShortTracesStayInMemory) {
    qr::test::TempDir dir;
    const std::string path = dir.file("short.json");
    qr::test::WriteFile(
        path, fileWith(chromatogram(run(15), run(15)) + "," + chromatogram(run(16), run(16))));
    const LoadResult loaded = LoadDataset(path);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_FALSE(traceOf(loaded, 0).PointsInFile());
    EXPECT_EQ(traceOf(loaded, 0).times.size(), 15u);
    EXPECT_EQ(traceOf(loaded, 0).integrationEnd, 14);
    EXPECT_TRUE(traceOf(loaded, 1).PointsInFile());
    EXPECT_EQ(traceOf(loaded, 1).PointCount(), 16u);
    EXPECT_EQ(traceOf(loaded, 1).integrationEnd, 15);
}

// A chart's trace from a loaded file: read back once, shared by the chart,
// kept when the dataset goes; a changed file gives a trace without points
// and an error message box.
TEST(PointsInFile, ChartTracesReadTheFile) {
    qr::test::TempDir dir;
    const std::string path = dir.file("chart.json");
    const std::string text = fileWith(chromatogram(run(21), run(20, ", 20.5]")));
    ASSERT_NE(text.find("20.5"), std::string::npos);
    qr::test::WriteFile(path, text);
    CWinApp app("pointsintest");
    qr::app::CapturingMessageSink messages;
    app.SetMessageSink(&messages);
    CQuanDataManager manager;
    std::string error;
    ASSERT_TRUE(manager.Load(path, error)) << error;
    ASSERT_TRUE(manager.GetModel()->FindSample(2)->chromatograms[0].PointsInFile());
    CQuanDataChromatograms source;
    source.SetDataManager(&manager);
    CChromatograms read;
    ASSERT_EQ(source.GetCompoundChromatograms(2, 5, read, 0, 1, false), 1);
    const std::shared_ptr<const std::vector<double>> kept = read.GetAt(0)->SharedIntensities();
    ASSERT_EQ(read.GetAt(0)->GetNumberOfScans(), 21);
    EXPECT_EQ(read.GetAt(0)->GetTime(7), 7);
    EXPECT_EQ(read.GetAt(0)->GetEndTime(), 20);
    EXPECT_EQ(kept->front(), 0);
    EXPECT_EQ(kept->back(), 20.5);
    EXPECT_TRUE(messages.messages.empty());

    overwrite(path, text.find("20.5"), "21.5");
    CChromatograms again;
    ASSERT_EQ(source.GetCompoundChromatograms(2, 5, again, 0, 1, false), 1);
    EXPECT_EQ(again.GetAt(0)->GetNumberOfScans(), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              path + ": " + placeIn(text, text.rfind("[0, 1")) +
                  ": the chromatogram's intensities changed since the file was loaded; load it "
                  "again");
    EXPECT_EQ(messages.messages[0].type, UINT(MB_OK | MB_ICONHAND));
    read.RemoveAll();
    EXPECT_EQ(kept->back(), 20.5); // read before the change
}

// A sample the parse cannot read as it closes (the methods come after the
// groups) waits in the tree with its points still in the file.
TEST(PointsInFile, SamplesReadAfterTheParseKeepTheirPointsInTheFile) {
    const std::string text = R"({"format":"quanreport-dataset","version":1,
  "dataset":{"created":"2025-01-01T00:00:00Z","modified":"2025-01-02T00:00:00Z"},
  "groups":[{"id":1,"method":1,"samples":[{"id":2,"rawFile":"a.raw","chromatograms":[)" +
                             chromatogram(run(20), run(19, ", 2.5]")) + R"(]}]}],
  "methods":[{"id":1,"created":"2025-01-01T00:00:00Z","modified":"2025-01-01T00:00:00Z",
    "compounds":[{"id":5,"name":"A"}]}]})";
    qr::test::TempDir dir;
    const std::string path = dir.file("late.json");
    qr::test::WriteFile(path, text);
    const LoadResult loaded = LoadDataset(path);
    ASSERT_TRUE(loaded) << loaded.error;
    const Chromatogram& trace = traceOf(loaded, 0);
    ASSERT_TRUE(trace.PointsInFile());
    TracePoints points;
    std::string error;
    ASSERT_TRUE(trace.ReadPoints(points, error)) << error;
    EXPECT_EQ(points.times->back(), 19);
    EXPECT_EQ(points.intensities->back(), 2.5);
    EXPECT_EQ(trace.integrationEnd, 19);
}
