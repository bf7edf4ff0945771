#include "host/dataset/CQuanDataManager.h"
#include "host/quan/QuanMzChartCtrl.h"
#include "host/quan/QuanMzChartGraph.h"
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/host/graph/RenderedChart.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kGrey = 0x808080;
constexpr int kDpi = 300;
constexpr int kWidth = 1500;
constexpr int kHeight = 1000;

// A spectrum that counts its deletions.
class CountedSpectrum : public CQuanSpectrum {
public:
    explicit CountedSpectrum(int& deleted) : m_deleted(deleted) {}
    ~CountedSpectrum() override { ++m_deleted; }

private:
    int& m_deleted;
};

CQuanSpectrum* makeSpectrum(const std::vector<double>& mz, const std::vector<double>& y,
                            bool continuum = false, CQuanSpectrum* into = nullptr) {
    qr::dataset::Spectrum s;
    s.continuum = continuum;
    s.mz = mz;
    s.intensities = y;
    CQuanSpectrum* spectrum = into ? into : CQuanSpectrum::Create();
    spectrum->Assign(s);
    return spectrum;
}

// Each spectrum has one owner, the graph; the graph's owner is the
// control. Every path deletes each spectrum exactly once (the sanitizer
// build catches a double delete or a leak on top of the counts).
TEST(SpectrumChart, TheGraphOwnsItsSpectrumAndTheControlItsGraphs) {
    int deleted = 0;
    {
        CQuanSpectrumGraph graph;
        auto* first = new CountedSpectrum(deleted);
        graph.SetSpectrum(first);
        graph.SetSpectrum(first);
        EXPECT_EQ(deleted, 0) << "handing over the same spectrum again keeps it";
        graph.SetSpectrum(new CountedSpectrum(deleted));
        EXPECT_EQ(deleted, 1) << "a replaced spectrum is deleted";
        graph.SetSpectrum(nullptr);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(graph.GetData().GetCount(), 0U);
        graph.SetSpectrum(new CountedSpectrum(deleted));
    }
    EXPECT_EQ(deleted, 3) << "deleted with its graph";

    deleted = 0;
    CQuanSpectrumCtrl ctrl;
    for (int i = 0; i < 2; ++i) {
        auto* graph = new CQuanSpectrumGraph;
        graph->SetSpectrum(makeSpectrum({100, 120}, {5, 10}, false, new CountedSpectrum(deleted)));
        ctrl.InsertGraph(graph);
    }
    ctrl.RemoveAllGraphs(true);
    EXPECT_EQ(deleted, 2) << "RemoveAllGraphs(true) frees graphs and spectra";

    auto* kept = new CQuanSpectrumGraph;
    kept->SetSpectrum(new CountedSpectrum(deleted));
    ctrl.InsertGraph(kept);
    ctrl.RemoveAllGraphs(false);
    EXPECT_EQ(deleted, 2) << "handed back, not deleted";
    delete kept;
    EXPECT_EQ(deleted, 3);

    {
        CQuanSpectrumCtrl scoped;
        auto* graph = new CQuanSpectrumGraph;
        graph->SetSpectrum(new CountedSpectrum(deleted));
        scoped.InsertGraph(graph);
    }
    EXPECT_EQ(deleted, 4) << "the control's destructor frees what it holds";
}

// The spectrum's kind picks the data set when AddData was not called; an
// explicit AddData wins, as for the reference, always drawn as sticks.
TEST(SpectrumChart, SetSpectrumFillsTheDataSetAddDataStarted) {
    CQuanSpectrumGraph own;
    own.SetSpectrum(makeSpectrum({100, 100.5, 101}, {1, 9, 1}, true));
    EXPECT_TRUE(own.GetData().IsContinuum());
    CQuanSpectrumGraph sticks;
    sticks.AddData(1);
    sticks.SetSpectrum(makeSpectrum({100, 100.5, 101}, {1, 9, 1}, true));
    EXPECT_FALSE(sticks.GetData().IsContinuum());
    EXPECT_EQ(sticks.GetData().GetCount(), 3U);
}

TEST(SpectrumChart, HeaderCarriesTheFitValuesAndTheSpectrumCaption) {
    CQuanSpectrumGraph graph;
    graph.SetTitle("PICS");
    auto* spectrum = makeSpectrum({100}, {10});
    spectrum->SetTitle("Scan 412, 3.18 min");
    graph.SetSpectrum(spectrum);
    graph.SetDisplayStyle(CSpectrumGraph::StyleGraphHeader | CSpectrumGraph::StyleSampleData);
    auto lines = graph.GetHeaderLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_STREQ(lines[0].GetString(), "PICS");
    EXPECT_STREQ(lines[1].GetString(), "Scan 412, 3.18 min");
    graph.SetFitValues(87.6, 91.2);
    lines = graph.GetHeaderLines();
    EXPECT_STREQ(lines[0].GetString(), "PICS: forward fit 88, reverse fit 91");
}

// Where grey ink lies in one column: above or below a row.
struct Ink {
    int above = 0;
    int below = 0;
};

Ink greyAround(const qr::test::RenderedChart& image, int x, int row) {
    Ink ink;
    for (int y = 0; y < image.Height(); ++y) {
        if (image.At(x, y) == kGrey) {
            (y < row ? ink.above : ink.below) += 1;
        }
    }
    return ink;
}

// The row of the zero line: the longest black horizontal run in the middle
// three fifths (above the m/z axis).
int zeroRow(const qr::test::RenderedChart& image) {
    int best = 0;
    int row = -1;
    for (int y = image.Height() / 5; y < image.Height() * 4 / 5; ++y) {
        int run = 0;
        for (int x = 0; x < image.Width(); ++x) {
            run = image.At(x, y) == 0 ? run + 1 : 0;
            if (run > best) {
                best = run;
                row = y;
            }
        }
    }
    return row;
}

// A reference and a found spectrum stacked in one cell print head to head:
// the found ions above the zero line, the reference's mirrored below it, on
// one m/z axis; printing leaves both graphs as they were.
TEST(SpectrumChart, ReferenceAndFoundSpectraPrintHeadToHead) {
    qr::test::TempDir dir;
    CQuanSpectrumCtrl ctrl;
    auto* reference = new CQuanSpectrumGraph;
    reference->SetTitle("Reference");
    reference->AddData(1);
    reference->SetSpectrum(makeSpectrum({100, 120}, {1000, 500}));
    ctrl.InsertGraph(reference);
    auto* found = new CQuanSpectrumGraph;
    found->SetTitle("PICS");
    found->AddData(1);
    found->SetSolid(1);
    found->SetSpectrum(makeSpectrum({100, 140}, {2.0e6, 0.8e6}));
    found->SetDisplayStyle(CSpectrumGraph::StyleGraphHeader);
    found->SetFitValues(97, 95);
    ctrl.InsertGraph(found);
    ctrl.AutoRange(false);
    ASSERT_TRUE(ctrl.SetHorizontalRange(80, 160));
    const CRect area(0, 0, kWidth, kHeight);
    const qr::test::RenderedChart image(ctrl, kWidth, kHeight, kDpi, area, true,
                                        dir.file("head-to-head.png"));
    const int zero = zeroRow(image);
    ASSERT_GT(zero, kHeight / 3);
    ASSERT_LT(zero, kHeight * 2 / 3);

    // Columns of the three masses, from the sticks' ink.
    std::vector<int> columns;
    for (int x = 0; x < kWidth; ++x) {
        const Ink ink = greyAround(image, x, zero);
        if (ink.above + ink.below > 40 && (columns.empty() || x > columns.back() + 10)) {
            columns.push_back(x + 1);
        }
    }
    ASSERT_EQ(columns.size(), 3U);
    const Ink shared = greyAround(image, columns[0], zero);
    const Ink referenceOnly = greyAround(image, columns[1], zero);
    const Ink foundOnly = greyAround(image, columns[2], zero);
    EXPECT_NEAR(shared.above, shared.below, 3) << "both base peaks reach 100 %";
    // Beyond the zero line at most the end cap of a stick's pen.
    const int cap = 3;
    EXPECT_LE(referenceOnly.above, cap);
    EXPECT_NEAR(referenceOnly.below, shared.below / 2, 3);
    EXPECT_LE(foundOnly.below, cap);
    EXPECT_NEAR(foundOnly.above, shared.above * 2 / 5, 3);
    // Equal m/z steps on the one axis.
    EXPECT_NEAR(columns[2] - columns[1], columns[1] - columns[0], 2);

    EXPECT_FALSE(reference->GetMirrored());
    double low = 0;
    double high = 0;
    reference->GetVerticalRange(low, high);
    EXPECT_GE(low, 0);
    EXPECT_GT(high, 100);
    EXPECT_EQ(found->GetPeakLabels().size(), 2U);
    EXPECT_EQ(reference->GetPeakLabels().size(), 2U);
    for (const auto& l : reference->GetPeakLabels()) {
        EXPECT_GT(l.rect.top, zero) << "reference labels hang below the zero line";
    }
    for (const auto& l : found->GetPeakLabels()) {
        EXPECT_LT(l.rect.bottom, zero);
    }
}

// The texts of the head-to-head chart: the header, both halves' titles and
// the intensity scale counted both ways from the zero line.
TEST(SpectrumChart, HeadToHeadTextsNameBothHalves) {
    CQuanSpectrumCtrl ctrl;
    auto* reference = new CQuanSpectrumGraph;
    reference->SetTitle("Reference");
    reference->SetSpectrum(makeSpectrum({210, 230}, {1000, 500}));
    ctrl.InsertGraph(reference);
    auto* found = new CQuanSpectrumGraph;
    found->SetTitle("PICS");
    found->SetSpectrum(makeSpectrum({210, 250}, {10, 4}));
    found->SetDisplayStyle(CSpectrumGraph::StyleGraphHeader | CSpectrumGraph::StyleProcessDesc);
    ctrl.InsertGraph(found);
    const auto texts = qr::test::Texts(
        qr::test::Commands(qr::test::RecordChart(ctrl, kWidth, kHeight, kDpi, true)));
    const auto has = [&](const std::string& t) {
        return std::count(texts.begin(), texts.end(), t);
    };
    EXPECT_EQ(has("PICS"), 2) << "header and the upper half";
    EXPECT_EQ(has("Reference"), 1) << "the lower half";
    EXPECT_EQ(has("PICS: centroid, 2 ions, base peak m/z 210.0 (10)"), 1);
    EXPECT_EQ(has("100"), 2) << "100 % up and down";
    EXPECT_EQ(has("50"), 2);
    EXPECT_EQ(has("0"), 1);
    EXPECT_EQ(has("m/z"), 1);
}

// A reference without points says so in its own half, under the zero
// line, and leaves the found spectrum above it readable.
TEST(SpectrumChart, AnEmptyReferenceSaysSoInItsHalf) {
    CQuanSpectrumCtrl ctrl;
    auto* reference = new CQuanSpectrumGraph;
    reference->SetTitle("Reference");
    reference->AddData(1);
    reference->SetSpectrum(makeSpectrum({}, {}));
    ctrl.InsertGraph(reference);
    auto* found = new CQuanSpectrumGraph;
    found->SetTitle("PICS");
    found->SetSpectrum(makeSpectrum({210, 250}, {10, 4}));
    ctrl.InsertGraph(found);
    const auto commands =
        qr::test::Commands(qr::test::RecordChart(ctrl, kWidth, kHeight, kDpi, true));
    std::vector<LONG> horizontals;
    long long noteBaseline = -1;
    for (const auto& c : commands) {
        if (c.name == "Polyline" && c.Field("penColor") == 0 && c.points.size() == 2 &&
            c.points[0].y == c.points[1].y &&
            std::abs(c.points[1].x - c.points[0].x) > kWidth / 2) {
            horizontals.push_back(c.points[0].y);
        }
        if (c.name == "Text" && c.text == "No spectrum data") {
            noteBaseline = c.Field("baseline");
        }
    }
    ASSERT_EQ(horizontals.size(), 2U) << "the zero line and the m/z axis";
    const LONG zero = *std::min_element(horizontals.begin(), horizontals.end());
    const LONG axis = *std::max_element(horizontals.begin(), horizontals.end());
    EXPECT_GT(noteBaseline, zero);
    EXPECT_LT(noteBaseline, axis);
    ASSERT_EQ(found->GetPeakLabels().size(), 2U);
    EXPECT_LT(found->GetPeakLabels()[0].rect.bottom, zero);
}

// The demo dataset's reference and found spectra, drawn with the calls the
// spectrum section makes, label their main ions; the images are kept next
// to the test binary (spectrum-demo-1.png, ...) for a look.
TEST(SpectrumChart, DemoSpectraPrintWithTheSectionsCalls) {
    CQuanDataManager manager;
    std::string error;
    ASSERT_TRUE(manager.Load(qr::test::SourceDir() + "/examples/demo.json", error)) << error;
    const int group = manager.GetGroupID(CQuanDataManager::RelFirst, 0);
    const int method = manager.GetGroupMethodID(group);
    const int sample = manager.GetSampleID(group, CQuanDataManager::RelFirst, 0);
    CUIntArray compounds;
    ASSERT_TRUE(manager.GetMethodCompoundIDList(method, compounds));
    int drawn = 0;
    for (int i = 0; i < compounds.GetSize() && drawn < 3; ++i) {
        const int compound = static_cast<int>(compounds[i]);
        CQuanSpectrumCtrl ctrl;
        CQuanSpectrum* ref = CQuanSpectrum::Create();
        CQuanSpectrum* pics = CQuanSpectrum::Create();
        CPeakData peak;
        if (!manager.GetReferenceSpectrum(method, compound, *ref) ||
            !manager.GetSampleCompoundPeak(sample, compound, group, 0, peak) ||
            !manager.GetPICSpectrum(sample, compound, group, *pics)) {
            delete ref;
            delete pics;
            continue;
        }
        auto* reference = new CQuanSpectrumGraph;
        reference->SetTitle("Reference");
        reference->SetAnnotationDP(0);
        reference->AddData(1);
        reference->SetSpectrum(ref);
        reference->SetDisplayStyle(CSpectrumGraph::StyleProcessDesc);
        ctrl.InsertGraph(reference);
        auto* found = new CQuanSpectrumGraph;
        found->SetTitle("PICS");
        found->AddData(pics->IsContinuum() > 0 ? 2 : 1);
        found->SetSolid(1);
        found->SetSpectrum(pics);
        found->SetAnnotationDP(1);
        found->SetFitValues(peak.GetPICSForward(), peak.GetPICSReverse());
        found->SetDisplayStyle(CSpectrumGraph::StyleGraphHeader | CSpectrumGraph::StyleProcessDesc);
        ctrl.InsertGraph(found);

        // A cell of the section's default size (360 × 240 screen pixels).
        const int width = 360 * kDpi / 96;
        const int height = 240 * kDpi / 96;
        HDC image = qr::gdi::CreateImageDC(width, height, kDpi, kDpi);
        CDC dc;
        dc.Attach(image);
        ctrl.SetPrintColours();
        ctrl.SetPrintFonts(&dc);
        ctrl.AutoRange(false);
        ctrl.SetArea(&dc, CRect(0, 0, width, height), false, true);
        ctrl.OnPrint(&dc, nullptr);
        EXPECT_FALSE(reference->GetPeakLabels().empty()) << compound;
        EXPECT_FALSE(found->GetPeakLabels().empty()) << compound;
        ctrl.RemoveAllGraphs(true);
        dc.Detach();
        ++drawn;
        ASSERT_TRUE(
            qr::gdi::SaveImagePng(image, "spectrum-demo-" + std::to_string(drawn) + ".png", error))
            << error;
        DeleteDC(image);
    }
    EXPECT_EQ(drawn, 3);
}

} // namespace
