#include "host/graph/MzChartGraph.h"

#include "host/graph/CGraphCtrl.h"
#include "host/graph/MzChartData.h"
#include "host/graph/PeakLabelPlacement.h"
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/host/graph/RenderedChart.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using qr::graph::LabelPlacement;
using qr::graph::PeakLabel;
using qr::graph::PlacePeakLabels;

namespace {

constexpr std::uint32_t kGrey = 0x808080;  // data in print colours
constexpr std::uint32_t kLight = 0xC0C0C0; // fill in print colours
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool within(const CRect& r, const CRect& bounds) {
    return r.left >= bounds.left && r.right <= bounds.right && r.top >= bounds.top &&
           r.bottom <= bounds.bottom;
}

TEST(SpectrumData, KeepsFinitePointsInMassOrderAndFindsProfileApexes) {
    CSpectrumData sticks;
    sticks.SetPoints({150, 90, kNaN, 120, 300}, {5, 20, 7, -3, kNaN});
    EXPECT_EQ(sticks.Masses(), (std::vector<double>{90, 120, 150}));
    EXPECT_EQ(sticks.Intensities(), (std::vector<double>{20, 0, 5})) << "below zero counts as 0";
    EXPECT_EQ(sticks.GetBasePeakIntensity(), 20);
    EXPECT_EQ(sticks.GetPeaks().size(), 3U) << "every stick is a peak";

    struct Case {
        std::vector<double> y;
        std::vector<size_t> apexes;
    };
    const Case cases[] = {
        {{0, 2, 5, 2, 0}, {2}},
        {{0, 5, 5, 1, 4, 4, 0}, {1, 4}}, // a flat top is one apex, at its start
        {{9, 3, 1}, {0}},                // falling from the first point
        {{1, 3, 9}, {2}},                // rising to the last
        {{0, 0, 0}, {}},                 // nothing above zero
    };
    for (const auto& c : cases) {
        CSpectrumData profile(CSpectrumData::Continuum);
        std::vector<double> x(c.y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = 100 + static_cast<double>(i);
        }
        profile.SetPoints(x, c.y);
        EXPECT_EQ(profile.GetPeaks(), c.apexes) << ::testing::PrintToString(c.y);
    }
}

PeakLabel label(LONG x, LONG tipY, double intensity, LONG width = 40, bool below = false) {
    PeakLabel l;
    l.tip = POINT{x, tipY};
    l.base = below ? 0 : 500;
    l.size = CSize(width, 20);
    l.intensity = intensity;
    l.below = below;
    return l;
}

// The placement as a table: what is labelled and where.
TEST(PeakLabelPlacement, LabelsTheMostIntenseFirstAndNeverTouchesWhatIsPlaced) {
    LabelPlacement p;
    p.bounds = CRect(0, 0, 1000, 500);
    p.gap = 2;

    // Alone: centred above the tip.
    auto r = PlacePeakLabels({label(500, 300, 100)}, p);
    EXPECT_EQ(r[0], CRect(480, 278, 520, 298));

    // Two tips side by side: the taller keeps the centre, the other goes
    // up above it (beside it would cross the taller stick).
    r = PlacePeakLabels({label(510, 300, 50), label(500, 200, 100)}, p);
    EXPECT_EQ(r[1], CRect(480, 178, 520, 198));
    EXPECT_FALSE(r[0].IsRectEmpty());
    EXPECT_FALSE(overlap(r[0], r[1]));
    EXPECT_FALSE(overlap(r[0], CRect(500, 200, 501, 500))) << "over the taller stick";

    // At the plot's top edge there is no room above: beside the stick's end.
    r = PlacePeakLabels({label(500, 10, 100)}, p);
    EXPECT_EQ(r[0], CRect(502, 10, 542, 30));
    // With no room anywhere it is left out.
    r = PlacePeakLabels({label(500, 10, 100, 600)}, p);
    EXPECT_TRUE(r[0].IsRectEmpty());

    // Two ions with the same text: only the more intense carries it.
    auto twin = label(200, 300, 40);
    auto first = label(700, 300, 90);
    twin.group = first.group = 0;
    r = PlacePeakLabels({twin, first}, p);
    EXPECT_TRUE(r[0].IsRectEmpty());
    EXPECT_FALSE(r[1].IsRectEmpty());

    // Near the left edge: beside the tip instead of centred across the edge.
    r = PlacePeakLabels({label(5, 300, 100)}, p);
    EXPECT_EQ(r[0].left, 7);

    // A keep-out area (the title) is avoided.
    p.keepOut = {CRect(430, 281, 570, 299)};
    r = PlacePeakLabels({label(500, 300, 100)}, p);
    EXPECT_EQ(r[0], CRect(480, 256, 520, 276)) << "one label height further out";
    p.keepOut.clear();

    // Mirrored: the label hangs under the tip.
    r = PlacePeakLabels({label(500, 200, 100, 40, true)}, p);
    EXPECT_EQ(r[0], CRect(480, 202, 520, 222));

    // More peaks than labels allowed: the most intense are the ones labelled.
    p.maxLabels = 3;
    std::vector<PeakLabel> many;
    for (int i = 0; i < 8; ++i) {
        many.push_back(label(60 + i * 110, 300, (i * 37) % 8 + 1.0));
    }
    r = PlacePeakLabels(many, p);
    std::set<double> labelled;
    for (size_t i = 0; i < many.size(); ++i) {
        if (!r[i].IsRectEmpty()) {
            labelled.insert(many[i].intensity);
        }
    }
    EXPECT_EQ(labelled, (std::set<double>{6, 7, 8}));
}

// A crowd of tips at every height: whatever is placed stays in the bounds
// and clear of every other label and stick.
TEST(PeakLabelPlacement, ACrowdedSpectrumNeverOverlaps) {
    LabelPlacement p;
    p.bounds = CRect(0, 0, 600, 400);
    p.maxLabels = 40;
    std::vector<PeakLabel> crowd;
    for (int i = 0; i < 60; ++i) {
        const LONG x = 10 + i * 9;
        const LONG tip = 40 + (i * 53) % 340;
        crowd.push_back(label(x, tip, 400 - tip, 30 + i % 3 * 10));
    }
    const auto r = PlacePeakLabels(crowd, p);
    int placed = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i].IsRectEmpty()) {
            continue;
        }
        ++placed;
        EXPECT_TRUE(within(r[i], p.bounds));
        for (size_t k = 0; k < r.size(); ++k) {
            if (k != i) {
                EXPECT_FALSE(overlap(r[i], r[k])) << i << " and " << k;
                const CRect stick(crowd[k].tip.x, crowd[k].tip.y, crowd[k].tip.x + 1, 500);
                EXPECT_FALSE(overlap(r[i], stick)) << i << " over stick " << k;
            }
        }
    }
    EXPECT_GT(placed, 3);
}

CSpectrumGraph* spectrum(int type, const std::vector<double>& mz, const std::vector<double>& y) {
    auto* g = new CSpectrumGraph;
    g->AddData(type);
    g->SetSpectrumData(mz, y);
    return g;
}

// Columns where a run of at least minRun grey pixels stands; each stick is
// the middle column of adjacent ones, with the top of its grey run.
struct Stick {
    int x = 0;
    int top = 0;
    int bottom = 0;
};

std::vector<Stick> greySticks(const qr::test::RenderedChart& image, int minRun) {
    std::vector<Stick> columns;
    for (int x = 0; x < image.Width(); ++x) {
        int top = -1;
        int bottom = -1;
        int run = 0;
        int best = 0;
        for (int y = 0; y < image.Height(); ++y) {
            run = image.At(x, y) == kGrey ? run + 1 : 0;
            if (run > best) {
                best = run;
                bottom = y;
                top = y - run + 1;
            }
        }
        if (best >= minRun) {
            columns.push_back({x, top, bottom});
        }
    }
    std::vector<Stick> sticks;
    for (size_t i = 0; i < columns.size();) {
        size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1].x == columns[j].x + 1) {
            ++j;
        }
        sticks.push_back(columns[(i + j) / 2]);
        i = j + 1;
    }
    return sticks;
}

// The first column from the left holding a long black run: the vertical axis.
int verticalAxisColumn(const qr::test::RenderedChart& image) {
    for (int x = 0; x < image.Width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.Height(); ++y) {
            run = image.At(x, y) == 0 ? run + 1 : 0;
            if (run > image.Height() / 3) {
                return x;
            }
        }
    }
    return -1;
}

constexpr int kDpi = 300;
constexpr int kWidth = 1500;
constexpr int kHeight = 900;

// A stick is drawn at its m/z and as tall as its share of the base peak.
TEST(SpectrumGraph, SticksStandAtTheirMassAndRelativeHeight) {
    qr::test::TempDir dir;
    CGraphCtrl ctrl;
    ctrl.AddGraph(spectrum(CSpectrumData::Stick, {150, 80, 100}, {4000, 2000, 8000}));
    ctrl.AutoRange(false);
    ASSERT_TRUE(ctrl.SetHorizontalRange(50, 200));
    const qr::test::RenderedChart image(ctrl, kWidth, kHeight, kDpi, CRect(0, 0, kWidth, kHeight),
                                        false, dir.file("sticks.png"));
    const auto sticks = greySticks(image, 20);
    ASSERT_EQ(sticks.size(), 3U);
    const int left = verticalAxisColumn(image);
    ASSERT_GT(left, 0);
    // m/z 80, 100, 150 lie 30, 50, 100 from the axis start at 50.
    const double unit = (sticks[2].x - left) / 100.0;
    EXPECT_NEAR(sticks[0].x - left, 30 * unit, 1.5);
    EXPECT_NEAR(sticks[1].x - left, 50 * unit, 1.5);
    // One zero line; heights 25 %, 100 %, 50 % of the base peak.
    EXPECT_NEAR(sticks[0].bottom, sticks[1].bottom, 1);
    EXPECT_NEAR(sticks[2].bottom, sticks[1].bottom, 1);
    const double full = sticks[1].bottom - sticks[1].top;
    EXPECT_GT(full, kHeight / 2);
    EXPECT_NEAR(sticks[0].bottom - sticks[0].top, full / 4, 2);
    EXPECT_NEAR(sticks[2].bottom - sticks[2].top, full / 2, 2);
}

// The same five points as sticks (AddData 1) and as a profile (AddData 2),
// filled down to zero only when solid: between two points a stick chart
// is blank and a profile is not.
TEST(SpectrumGraph, SticksAndContinuumDrawTheSamePointsDifferently) {
    qr::test::TempDir dir;
    const std::vector<double> mz = {90, 95, 100, 105, 110};
    const std::vector<double> y = {10, 50, 100, 50, 10};
    const auto render = [&](int type, bool solid, const std::string& name) {
        CGraphCtrl ctrl;
        auto* g = spectrum(type, mz, y);
        g->SetSolid(solid);
        ctrl.AddGraph(g);
        ctrl.AutoRange(false);
        ctrl.SetHorizontalRange(80, 120);
        return std::make_unique<qr::test::RenderedChart>(
            ctrl, kWidth, kHeight, kDpi, CRect(0, 0, kWidth, kHeight), false, dir.file(name));
    };
    const auto sticks = render(CSpectrumData::Stick, true, "sticks.png");
    const auto found = greySticks(*sticks, 10);
    ASSERT_EQ(found.size(), 5U);
    // Half way between m/z 95 and 100, up from the zero line to below 75 %.
    const int x = (found[1].x + found[2].x) / 2;
    const int zero = found[2].bottom;
    const int full = found[2].bottom - found[2].top;
    const CRect under(x - 2, zero - full * 7 / 10, x + 3, zero - 3);
    const CRect beside(x - 2, zero - full * 9 / 10, x + 3, zero - full * 6 / 10);
    EXPECT_EQ(sticks->Count(kGrey, beside) + sticks->Count(kLight, under), 0)
        << "gap between sticks";

    const auto line = render(CSpectrumData::Continuum, false, "line.png");
    EXPECT_GT(line->Count(kGrey, beside), 0) << "the profile passes between the points";
    EXPECT_EQ(line->Count(kLight, under), 0) << "not solid: no fill";

    const auto filled = render(CSpectrumData::Continuum, true, "filled.png");
    EXPECT_GT(filled->Count(kLight, under), under.Width() * under.Height() * 9 / 10)
        << "solid: filled down to zero";
}

// A chart recorded like a report page: its m/z labels are where the graph
// says, for the most intense peaks, clear of each other and of the axes.
TEST(SpectrumGraph, LabelsTheMainPeaksWithoutOverlap) {
    std::vector<double> mz;
    std::vector<double> y;
    // Clusters of close ions at many heights, and small ones never labelled.
    for (int i = 0; i < 40; ++i) {
        mz.push_back(60 + i * 3.1 + (i % 4) * 0.4);
        y.push_back(5 + (i * 37) % 96);
    }
    mz.push_back(200.25);
    y.push_back(4);
    CGraphCtrl ctrl;
    auto* g = spectrum(CSpectrumData::Stick, mz, y);
    g->SetAnnotationDP(2);
    ctrl.AddGraph(g);
    const auto recorded = qr::test::RecordChart(ctrl, kWidth, kHeight, kDpi);
    const auto commands = qr::test::Commands(recorded);
    // Kept next to the test binary for a look.
    HDC image = qr::gdi::CreateImageDC(kWidth, kHeight, kDpi, kDpi);
    qr::gdi::Replay(recorded, image);
    std::string error;
    EXPECT_TRUE(qr::gdi::SaveImagePng(image, "spectrum-labels.png", error)) << error;
    DeleteDC(image);

    const auto& labels = g->GetPeakLabels();
    ASSERT_GE(labels.size(), 5U);
    EXPECT_LE(labels.size(), 10U);
    // Recorded texts at the labels' places.
    std::map<std::string, LONG> textX;
    for (const auto& c : commands) {
        if (c.name == "Text") {
            textX[c.text] = static_cast<LONG>(c.Field("x"));
        }
    }
    std::vector<CRect> axes;
    for (const auto& c : commands) {
        if (c.name == "Polyline" && c.Field("penColor") == 0 && c.points.size() == 2) {
            axes.emplace_back(std::min(c.points[0].x, c.points[1].x),
                              std::min(c.points[0].y, c.points[1].y),
                              std::max(c.points[0].x, c.points[1].x) + 1,
                              std::max(c.points[0].y, c.points[1].y) + 1);
        }
    }
    ASSERT_FALSE(axes.empty());
    double weakestLabelled = 1e9;
    std::set<std::string> texts;
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string text = labels[i].text.GetString();
        texts.insert(text);
        ASSERT_TRUE(textX.count(text)) << text;
        EXPECT_EQ(textX[text], labels[i].rect.left) << text;
        for (size_t k = i + 1; k < labels.size(); ++k) {
            EXPECT_FALSE(overlap(labels[i].rect, labels[k].rect)) << text;
        }
        for (const auto& a : axes) {
            EXPECT_FALSE(overlap(labels[i].rect, a)) << text << " on an axis or tick";
        }
        const double value = std::stod(text);
        const auto at = std::find_if(mz.begin(), mz.end(),
                                     [&](double m) { return std::abs(m - value) < 0.006; });
        ASSERT_NE(at, mz.end()) << text;
        weakestLabelled = std::min(weakestLabelled, y[static_cast<size_t>(at - mz.begin())]);
    }
    EXPECT_EQ(texts.count("200.25"), 0U) << "below 5 % of the base peak";
    // Every ion more intense than the weakest labelled one that is left out
    // had no free place: at most as many as were labelled.
    int strongerUnlabelled = 0;
    for (size_t i = 0; i < mz.size(); ++i) {
        CString t;
        t.Format("%.2f", mz[i]);
        strongerUnlabelled += y[i] > weakestLabelled && !texts.count(t.GetString());
    }
    EXPECT_LT(strongerUnlabelled, static_cast<int>(labels.size()));
    // The base peak always gets its label.
    const auto base = std::max_element(y.begin(), y.end()) - y.begin();
    CString baseText;
    baseText.Format("%.2f", mz[static_cast<size_t>(base)]);
    EXPECT_TRUE(texts.count(baseText.GetString()));
}

// However many ions, a centroid spectrum draws at most one stick per device
// column: the tallest of the ions there, so no peak is lost.
TEST(SpectrumGraph, DenseSticksDrawOnePerDeviceColumn) {
    std::vector<double> mz;
    std::vector<double> y;
    for (int i = 0; i < 100000; ++i) {
        mz.push_back(100 + i * 0.01);
        y.push_back(1 + (i * 7919) % 1000);
    }
    y[54321] = 5000;
    CGraphCtrl ctrl;
    auto* g = spectrum(CSpectrumData::Stick, mz, y);
    ctrl.AddGraph(g);
    const auto commands = qr::test::Commands(qr::test::RecordChart(ctrl, kWidth, kHeight, kDpi));
    int sticks = 0;
    int highest = kHeight;
    for (const auto& c : commands) {
        if (c.name == "Polyline" && c.Field("penColor") == kGrey) {
            ++sticks;
            for (const auto& p : c.points) {
                highest = std::min(highest, static_cast<int>(p.y));
            }
        }
    }
    EXPECT_LE(sticks, kWidth);
    EXPECT_GT(sticks, kWidth / 2) << "every column of the plot holds ions";
    // The one intense ion reaches 100 %: the labelled base peak.
    ASSERT_FALSE(g->GetPeakLabels().empty());
    EXPECT_STREQ(g->GetPeakLabels()[0].text.GetString(), "643.2");
    EXPECT_LT(highest, g->GetPeakLabels()[0].rect.bottom + 10);
}

// Without drawable data the chart keeps its axes and says why; it never
// fails or draws a made-up trace.
TEST(SpectrumGraph, EmptyAndOnePointSpectraDrawAxesAndANote) {
    struct Case {
        int type;
        std::vector<double> mz;
        std::vector<double> y;
        const char* note;
    };
    const Case cases[] = {
        {CSpectrumData::Stick, {}, {}, "No spectrum data"},
        {CSpectrumData::Continuum, {}, {}, "No spectrum data"},
        {CSpectrumData::Continuum, {120.5}, {300}, "One point: too few for a profile"},
        {CSpectrumData::Stick, {100, 101}, {0, 0}, "No intensity above zero"},
        {CSpectrumData::Stick, {kNaN}, {5}, "No spectrum data"},
    };
    for (const auto& c : cases) {
        CGraphCtrl ctrl;
        auto* g = spectrum(c.type, c.mz, c.y);
        g->SetSolid(true);
        ctrl.AddGraph(g);
        const auto commands =
            qr::test::Commands(qr::test::RecordChart(ctrl, kWidth, kHeight, kDpi));
        const auto texts = qr::test::Texts(commands);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.note), texts.end()) << c.note;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "m/z"), texts.end()) << c.note;
        int grey = 0;
        int axisLines = 0;
        for (const auto& d : commands) {
            grey += d.Field("penColor") == kGrey || d.Field("brushColor") == kLight;
            axisLines += d.name == "Polyline" && d.Field("penColor") == 0;
        }
        EXPECT_EQ(grey, 0) << c.note;
        EXPECT_GE(axisLines, 2) << c.note;
    }
    // One stick is a spectrum (a selected ion): it is drawn, not noted.
    CGraphCtrl ctrl;
    ctrl.AddGraph(spectrum(CSpectrumData::Stick, {120.5}, {300}));
    ctrl.AutoRange(false);
    qr::test::TempDir dir;
    const qr::test::RenderedChart image(ctrl, kWidth, kHeight, kDpi, CRect(0, 0, kWidth, kHeight),
                                        false, dir.file("one.png"));
    EXPECT_EQ(greySticks(image, 20).size(), 1U);
}

// Header lines follow the display style bits, in a fixed order.
TEST(SpectrumGraph, DisplayStyleBitsChooseTheHeaderLines) {
    CSpectrumGraph g;
    g.SetTitle("PICS");
    g.AddData(CSpectrumData::Continuum);
    g.SetSpectrumData({100, 101.25, 102}, {10, 2.5e6, 30});
    g.SetAnnotationDP(1);
    struct Case {
        DWORD style;
        std::vector<std::string> lines;
    };
    const std::string desc = "PICS: continuum, 3 points, base peak m/z 101.2 (2.5e+06)";
    const Case cases[] = {
        {0, {}},
        {CSpectrumGraph::StyleGraphHeader, {"PICS"}},
        {CSpectrumGraph::StyleProcessDesc, {desc}},
        {CSpectrumGraph::StyleSampleData, {}}, // no source caption in this graph
        {CSpectrumGraph::StyleGraphHeader | CSpectrumGraph::StyleProcessDesc |
             CSpectrumGraph::StyleSampleData,
         {"PICS", desc}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        g.SetDisplayStyle(c.style);
        for (const auto& l : g.GetHeaderLines()) {
            lines.push_back(l.GetString());
        }
        EXPECT_EQ(lines, c.lines) << c.style;
    }
    EXPECT_FALSE(g.AddData(3)) << "no such data type";
    EXPECT_TRUE(g.GetData().IsContinuum());
    EXPECT_EQ(g.GetData().GetCount(), 3U);
}

} // namespace
