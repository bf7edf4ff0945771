#include "host/dataset/CQuanChromatogram.h"
#include "host/graph/ChromatogramStyle.h"
#include "host/quan/CQuanChromatogramCtrl.h"
#include "platform/gdi/DeviceGuards.h"
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace chro = qr::graph::chro;

namespace {

// A trace over 0 to 4 min: a Gaussian peak on a baseline rising from 1000
// by 500 a minute, with deterministic noise of about `noise` RMS, and an
// optional one-point spike.
struct TraceShape {
    size_t points = 2000;
    double apex = 2.0;
    double sigma = 0.05;
    double height = 10000;
    double noise = 0;
    double spikeAt = -1;
};

qr::dataset::Chromatogram trace(int trace, const TraceShape& shape) {
    qr::dataset::Chromatogram c;
    c.compound = 101;
    c.trace = trace;
    c.description = trace == 0 ? "225.6 > 109.4" : "225.6 > 135.2";
    c.integrationStart = shape.apex - 4 * shape.sigma;
    c.integrationEnd = shape.apex + 4 * shape.sigma;
    std::uint32_t state = 12345;
    for (size_t i = 0; i < shape.points; ++i) {
        const double t = 4.0 * static_cast<double>(i) / static_cast<double>(shape.points - 1);
        state = state * 1664525U + 1013904223U;
        const double u = state / 4294967296.0;
        double y = 1000 + 500 * t + (2 * u - 1) * shape.noise * std::sqrt(3.0) +
                   shape.height * std::exp(-0.5 * std::pow((t - shape.apex) / shape.sigma, 2));
        if (shape.spikeAt >= 0 &&
            i == static_cast<size_t>(shape.spikeAt * (shape.points - 1) / 4)) {
            y += 50000;
        }
        c.times.push_back(t);
        c.intensities.push_back(y);
    }
    return c;
}

// The sample's chromatograms as the dataset hands them to a section: the
// quantitation trace with its peak record, then confirmatory traces whose
// peaks are `ratios` of it.
std::unique_ptr<CChromatograms> sampleSet(const TraceShape& shape,
                                          const std::vector<double>& ratios = {}) {
    qr::dataset::Sample sample;
    sample.id = 7;
    sample.rawFile = "QR1_007";
    sample.description = "QC high";
    qr::dataset::Peak peak;
    peak.compound = 101;
    peak.rt = 2.003;
    peak.area = 5138.4;
    peak.height = 9876.6;
    peak.conc = 12.3456;
    sample.peaks.push_back(peak);
    sample.chromatograms.push_back(trace(0, shape));
    for (size_t i = 0; i < ratios.size(); ++i) {
        TraceShape confirming = shape;
        confirming.height *= ratios[i];
        sample.chromatograms.push_back(trace(static_cast<int>(i) + 1, confirming));
    }
    auto set = std::make_unique<CChromatograms>();
    for (const auto& c : sample.chromatograms) {
        CQuanChromatogram* q = CQuanChromatogram::Create();
        q->Assign(c, sample, 1);
        q->SetCompoundName("Carbamazepine");
        set->Add(q);
    }
    return set;
}

struct CellSettings {
    bool fillTrace = false;
    bool zeroLevel = false;
    bool peakEndMarkers = false;
    bool fillPeaks = true;
    unsigned style = 0;
    int basePercent = 0;
    unsigned annotation = 0;
    int decimals = 2;
    bool link = true;
};

// Builds one graph per chromatogram and prints them into one cell, in the
// order and with the calls the chromatogram sections make (confirmatory
// traces stacked under their quantitation trace). The graphs stay in the
// control so a test can look at them.
void printCell(CQuanChromatogramCtrl& ctrl, const CChromatograms& set, CDC& dc, const CRect& cell,
               const CellSettings& s) {
    for (int i = 0; i < set.GetSize(); ++i) {
        const CQuanChromatogram* c = set.GetAt(i);
        auto* graph = new CQuanChromatogramGraph;
        graph->SetID(i);
        graph->SetTraceType(c->GetType()->GetTraceNumber());
        graph->SetChromatogram(c);
        graph->SetSolid(s.fillTrace);
        graph->SetOriginLineY(s.zeroLevel);
        graph->SetShowBaselineTags(s.peakEndMarkers);
        graph->SetShowFilledPeaks(s.fillPeaks);
        graph->SetFillColor(0xC0C0C0);
        graph->SetGraphColour(0x808080);
        graph->SetLabelColour(0);
        graph->SetScaleColour(0);
        graph->SetAxesColour(0);
        graph->SetDisplayStyle(s.style);
        graph->SetBaselinePercent(s.basePercent);
        graph->SetAnnotation(s.annotation);
        graph->SetAnnotationDP(s.decimals);
        ctrl.InsertGraph(graph);
    }
    ctrl.SetLinkVertical(s.link);
    ctrl.SetPrintColours();
    ctrl.SetPrintFonts(&dc);
    ctrl.AutoRange(false);
    double start = 0;
    double end = 0;
    ctrl.GetHorizontalRange(start, end);
    ctrl.SetHorizontalRange(start, end, 1);
    ctrl.SetArea(&dc, cell, false, set.GetSize() > 1);
    ctrl.OnPrint(&dc, nullptr);
}

// An image's pixels, read back from its PNG.
class Pixels {
public:
    Pixels(HDC image, const std::string& path) {
        std::string error;
        EXPECT_TRUE(qr::gdi::SaveImagePng(image, path, error)) << error;
        m_surface = cairo_image_surface_create_from_png(path.c_str());
        cairo_surface_flush(m_surface);
    }
    ~Pixels() { cairo_surface_destroy(m_surface); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    bool ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    // 0xRRGGBB
    std::uint32_t at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    }

private:
    cairo_surface_t* m_surface = nullptr;
};

bool isGreen(std::uint32_t rgb) {
    return ((rgb >> 8) & 0xFF) > 200 && (rgb >> 16) < 80 && (rgb & 0xFF) < 80;
}

// The filled peak, rendered: in every column of the integration window the
// fill runs from the trace down to the straight baseline joining the trace
// at the window's ends (on a rising baseline, so a fill down to zero or to a
// level line would fail), and nothing is filled outside the window.
TEST(ChromatogramChart, FilledPeakLiesBetweenItsBaselineAndTheTrace) {
    const TraceShape shape;
    const auto set = sampleSet(shape);
    const int dpi = 300;
    const CRect cell(0, 0, 3 * dpi, 2 * dpi);
    qr::test::RecordedChartPage page(cell.right, cell.bottom, dpi);
    CQuanChromatogramCtrl ctrl;
    printCell(ctrl, *set, page.dc, cell, {});
    // The same cell again with colours told apart by the pixels.
    auto* graph = static_cast<CQuanChromatogramGraph*>(ctrl.GetGraph(0));
    graph->SetFillColor(0x00FF00);
    graph->SetGraphColour(0xFF0000);
    ASSERT_TRUE(ctrl.SetHorizontalRange(1.5, 2.5));
    ASSERT_TRUE(ctrl.SetVerticalRange(0, 14000));
    qr::test::RecordedChartPage coloured(cell.right, cell.bottom, dpi);
    ctrl.OnPrint(&coloured.dc, nullptr);
    const auto recorded = coloured.Close();
    const auto axes = qr::test::VerticalAxes(qr::test::Commands(recorded));
    ASSERT_EQ(axes.size(), 1U);
    const int left = axes[0].points[0].x;
    const int top = std::min(axes[0].points[0].y, axes[0].points[1].y);
    const int bottom = std::max(axes[0].points[0].y, axes[0].points[1].y);
    int right = left;
    for (const auto& c : qr::test::Commands(recorded)) {
        if (c.name == "Polyline" && c.Field("penColor") == 0 && c.points.size() == 2 &&
            c.points[0].y == bottom && c.points[1].y == bottom) {
            right =
                std::max({right, static_cast<int>(c.points[0].x), static_cast<int>(c.points[1].x)});
        }
    }
    ASSERT_GT(right - left, dpi);

    HDC image = qr::gdi::CreateImageDC(cell.right, cell.bottom, dpi, dpi);
    qr::gdi::Replay(recorded, image);
    qr::test::TempDir dir;
    const Pixels pixels(image, dir.file("peak.png"));
    DeleteDC(image);
    ASSERT_TRUE(pixels.ok());

    const auto timeAt = [&](double x) { return 1.5 + (x - left) / (right - left); };
    const auto rowOf = [&](double value) { return bottom - value / 14000 * (bottom - top); };
    const auto traceAt = [&](double t) {
        return 1000 + 500 * t + shape.height * std::exp(-0.5 * std::pow((t - 2.0) / 0.05, 2));
    };
    const double start = 2.0 - 4 * shape.sigma;
    const double end = 2.0 + 4 * shape.sigma;
    const auto baselineAt = [&](double t) {
        return traceAt(start) + (traceAt(end) - traceAt(start)) * (t - start) / (end - start);
    };
    const int pen = 4;
    int filledColumns = 0;
    for (int x = left + pen; x < right - pen; ++x) {
        int first = -1;
        int last = -1;
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            if (isGreen(pixels.at(x, y))) {
                first = first < 0 ? y : first;
                last = y;
                ++count;
            }
        }
        const double t0 = timeAt(x);
        const double t1 = timeAt(x + 1);
        if (t1 < start - 0.005 || t0 > end + 0.005) {
            EXPECT_EQ(count, 0) << "filled outside the window at column " << x;
            continue;
        }
        if (t0 < start + 0.01 || t1 > end - 0.01) {
            continue; // the window's edge columns
        }
        const double traceTop = rowOf(std::max(traceAt(t0), traceAt(t1)));
        const double traceBottom = rowOf(std::min(traceAt(t0), traceAt(t1)));
        const double baseline = rowOf(baselineAt((t0 + t1) / 2));
        if (baseline - traceBottom > 2 * pen) {
            ASSERT_GE(count, 1) << "column " << x;
        } else if (count == 0) {
            continue; // the trace's line covers what little fill there is
        }
        EXPECT_GE(first, traceTop - pen) << "fill above the trace at column " << x;
        EXPECT_LE(last, baseline + pen) << "fill below the baseline at column " << x;
        EXPECT_GE(last, baseline - pen) << "fill stops short of the baseline at column " << x;
        // On a flank the line covers more rows than its width.
        const double covered = pen * std::hypot(1.0, traceBottom - traceTop);
        EXPECT_LE(first, traceBottom + covered) << "fill stops short of the trace at column " << x;
        ++filledColumns;
    }
    EXPECT_GT(filledColumns, (right - left) / 4);
}

size_t segments(const qr::test::DumpedCommand& c) {
    return c.points.empty() ? 0 : c.points.size() - (c.name == "Polygon" ? 0 : 1);
}

double distanceToSegment(double px, double py, POINT a, POINT b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double f =
        length > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(px - (a.x + f * dx), py - (a.y + f * dy));
}

// However long the trace, what is drawn is bounded by the cell's width in
// device pixels: the trace line, the solid fill and the filled peak each
// take at most two points a column. Nothing is lost: every point of the
// trace lies under the stroke, within half the pen's width (and a pixel's
// rounding) of the line drawn, a one-point spike in the 100 000 included.
TEST(ChromatogramChart, LongTraceDrawsNoMoreSegmentsThanTwiceTheCellWidth) {
    const int dpi = 600;
    const CRect cell(0, 0, 3 * dpi, 2 * dpi);
    const auto metrics = qr::graph::ChartMetrics::ForDpi(dpi);
    for (const size_t points : {size_t{2000}, size_t{100000}}) {
        TraceShape shape;
        shape.points = points;
        shape.noise = 50;
        shape.spikeAt = 3.0;
        const auto set = sampleSet(shape);
        qr::test::RecordedChartPage page(cell.right, cell.bottom, dpi);
        CQuanChromatogramCtrl ctrl;
        CellSettings settings;
        settings.fillTrace = true;
        printCell(ctrl, *set, page.dc, cell, settings);
        const auto commands = qr::test::Commands(page.Close());
        std::vector<POINT> line;
        size_t fills = 0;
        for (const auto& c : commands) {
            if (c.name == "Polyline" && c.Field("penColor") == 0x808080) {
                line.insert(line.end(), c.points.begin(), c.points.end());
            }
            if (c.name == "Polygon") {
                EXPECT_LE(segments(c), size_t(2 * cell.Width() + 2)) << points << " points";
                ++fills;
            }
        }
        EXPECT_EQ(fills, 2U) << "the solid trace and the filled peak";
        ASSERT_GE(line.size(), 2U);
        EXPECT_LE(line.size() - 1, size_t(2 * cell.Width())) << points << " points";

        const auto axes = qr::test::VerticalAxes(commands);
        ASSERT_EQ(axes.size(), 1U);
        const double left = axes[0].points[0].x;
        const double top = std::min(axes[0].points[0].y, axes[0].points[1].y);
        const double bottom = std::max(axes[0].points[0].y, axes[0].points[1].y);
        const double right = line.back().x;
        double low = 0;
        double high = 0;
        ctrl.GetGraph(0)->GetVerticalRange(low, high);
        const auto& c = *set->GetAt(0);
        const double allowed = metrics.thickPen / 2.0 + 1.5;
        double worst = 0;
        size_t next = 0;
        for (int i = 0; i < c.GetNumberOfScans(); ++i) {
            const double px = left + c.GetTime(i) / 4.0 * (right - left);
            const double py = bottom - (c.GetIntensity(i) - low) / (high - low) * (bottom - top);
            while (next + 1 < line.size() && line[next + 1].x < px - 2) {
                ++next;
            }
            double nearest = 1e9;
            for (size_t k = next; k + 1 < line.size() && line[k].x <= px + 2; ++k) {
                nearest = std::min(nearest, distanceToSegment(px, py, line[k], line[k + 1]));
            }
            worst = std::max(worst, nearest);
        }
        EXPECT_LE(worst, allowed) << points << " points";
        EXPECT_GT(high, 51000) << "the spike is in the range";
    }
}

struct AnnotationCase {
    unsigned bits;
    int decimals;
    std::vector<std::string> texts;
};

// Each annotation bit adds its line, with the decimal places set; the
// peak record's values are shown where the dataset has them. The ratio is
// the confirmatory trace's, against its quantitation trace.
TEST(ChromatogramChart, AnnotationBitsGiveTheirTexts) {
    const std::vector<AnnotationCase> cases = {
        {0, 2, {}},
        {chro::kAnnotationPeakTopTime, 2, {"2.00"}},
        {chro::kAnnotationPeakTopTime, 3, {"2.003"}},
        {chro::kAnnotationResponseArea, 2, {"Area 5138"}},
        {chro::kAnnotationResponseHeight, 2, {"Height 9877"}},
        {chro::kAnnotationDetectionFlags, 2, {"BB"}},
        {chro::kAnnotationCompound, 2, {"Carbamazepine"}},
        {chro::kAnnotationRatio, 0, {"Ratio 50%"}},
        {chro::kAnnotationRatio, 1, {"Ratio 50.0%"}},
        {chro::kAnnotationConcentration, 2, {"Conc 12.35"}},
        {chro::kAnnotationConcentration, 0, {"Conc 12"}},
        {chro::kAnnotationResponseAreaScientific, 2, {"Area 5.14e+03"}},
        {chro::kAnnotationResponseAreaScientific, 0, {"Area 5e+03"}},
        {chro::kAnnotationPeakTopTime | chro::kAnnotationCompound | chro::kAnnotationConcentration,
         1,
         {"2.0", "Carbamazepine", "Conc 12.3"}},
    };
    const auto drawn = [](unsigned bits, int decimals, bool confirmatory) {
        const auto set = sampleSet(TraceShape{},
                                   confirmatory ? std::vector<double>{0.5} : std::vector<double>{});
        qr::test::RecordedChartPage page(1800, 1600, 300);
        CQuanChromatogramCtrl ctrl;
        CellSettings settings;
        settings.annotation = bits;
        settings.decimals = decimals;
        printCell(ctrl, *set, page.dc, CRect(0, 0, 1800, 1600), settings);
        auto texts = qr::test::Texts(qr::test::Commands(page.Close()));
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    for (const auto& tc : cases) {
        const bool ratio = (tc.bits & chro::kAnnotationRatio) != 0;
        const auto plain = drawn(0, tc.decimals, ratio);
        const auto with = drawn(tc.bits, tc.decimals, ratio);
        std::vector<std::string> added;
        std::set_difference(with.begin(), with.end(), plain.begin(), plain.end(),
                            std::back_inserter(added));
        auto expected = tc.texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(added, expected) << "bits " << tc.bits << ", " << tc.decimals << " places";
    }
}

// S/N and symmetry are measured on the trace: height over the noise beside
// the peak, and the tailing at 5 % of the height (1 for a Gaussian).
TEST(ChromatogramChart, SignalToNoiseAndSymmetryAreMeasuredOnTheTrace) {
    TraceShape shape;
    shape.noise = 100;
    shape.points = 4000;
    const auto set = sampleSet(shape);
    qr::test::RecordedChartPage page(1800, 1200, 300);
    CQuanChromatogramCtrl ctrl;
    CellSettings settings;
    settings.annotation = chro::kAnnotationSN | chro::kAnnotationSymmetry;
    settings.decimals = 1;
    printCell(ctrl, *set, page.dc, CRect(0, 0, 1800, 1200), settings);
    double sn = 0;
    double symmetry = 0;
    for (const auto& t : qr::test::Texts(qr::test::Commands(page.Close()))) {
        if (t.rfind("S/N ", 0) == 0) {
            sn = std::stod(t.substr(4));
        }
        if (t.rfind("Sym ", 0) == 0) {
            symmetry = std::stod(t.substr(4));
        }
    }
    EXPECT_NEAR(sn, 100, 15) << "10000 high over noise of 100";
    EXPECT_NEAR(symmetry, 1.0, 0.1);
}

// A graph reads its chromatogram's arrays rather than copying them, and
// measures the peak on them as the measure of the trace does; the S/N,
// read from much of the trace, comes the same when it is first asked for,
// and again after the peaks are set anew.
TEST(ChromatogramChart, GraphsShareTheTraceAndMeasureItsPeakAsTheTraceMeasures) {
    TraceShape shape;
    shape.noise = 100;
    shape.points = 30000;
    const auto set = sampleSet(shape);
    const CQuanChromatogram& chromatogram = *set->GetAt(0);
    CQuanChromatogramGraph graph;
    graph.SetChromatogram(&chromatogram);
    EXPECT_EQ(graph.GetTraceX().data(), chromatogram.Times().data());
    EXPECT_EQ(graph.GetTraceY().data(), chromatogram.Intensities().data());

    double start = 0;
    double end = 0;
    chromatogram.GetIntegrationRange(start, end);
    const auto peak = CChromatogramData::PeakOnTrace(chromatogram.Times(),
                                                     chromatogram.Intensities(), start, end);
    ASSERT_TRUE(peak);
    const auto expected =
        CChromatogramData::Measure(chromatogram.Times(), chromatogram.Intensities(), *peak);
    ASSERT_TRUE(expected.signalToNoise);
    const auto check = [&](const char* when) {
        ASSERT_EQ(graph.GetMeasures().size(), 1U) << when;
        const auto& m = graph.GetMeasures().front();
        EXPECT_EQ(m.apexTime, expected.apexTime) << when;
        EXPECT_EQ(m.area, expected.area) << when;
        EXPECT_EQ(m.signalToNoise, expected.signalToNoise) << when;
        EXPECT_EQ(m.symmetry, expected.symmetry) << when;
        EXPECT_EQ(m.flags, expected.flags) << when;
    };
    check("first asked");
    graph.SetData(graph.GetData());
    graph.SetAnnotation(chro::kAnnotationSN);
    const auto lines = graph.AnnotationLines(0);
    ASSERT_EQ(lines.size(), 1U);
    CString sn;
    sn.Format("S/N %.2f", *expected.signalToNoise);
    EXPECT_EQ(lines.front(), sn);
    check("peaks set anew");
}

// A text drawn on a recording, with the box it covers.
struct PlacedText {
    std::string text;
    CRect box;
};

std::vector<PlacedText> placedTexts(const std::vector<qr::test::DumpedCommand>& commands, CDC& dc,
                                    int dpi, int tenthsOfPoint) {
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -static_cast<LONG>((tenthsOfPoint * dpi + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    EXPECT_TRUE(font.CreateFontIndirect(&lf));
    const qr::gdi::SelectedObject selected(dc, &font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    std::vector<PlacedText> out;
    for (const auto& c : commands) {
        if (c.name == "Text") {
            const LONG x = c.Field("x");
            const LONG baseline = c.Field("baseline");
            const LONG width = dc.GetTextExtent(c.text.c_str()).cx;
            out.push_back(
                {c.text, CRect(x, baseline - tm.tmAscent, x + width, baseline + tm.tmDescent)});
        }
    }
    return out;
}

// Three peaks close together, each with four annotation lines: no block of
// lines overlaps another, and none covers the trace (its apexes included).
TEST(ChromatogramChart, AnnotationsKeepClearOfEachOtherAndOfTheTrace) {
    std::vector<double> x;
    std::vector<double> y;
    const double apexes[] = {2.0, 2.15, 2.3};
    const double heights[] = {8000, 10000, 6000};
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 1000.0;
        double v = 500;
        for (int p = 0; p < 3; ++p) {
            v += heights[p] * std::exp(-0.5 * std::pow((t - apexes[p]) / 0.025, 2));
        }
        x.push_back(t);
        y.push_back(v);
    }
    CChromatogramData data;
    data.SetCompoundName("Diazepam");
    for (const double apex : apexes) {
        data.AddPeak(*CChromatogramData::PeakOnTrace(x, y, apex - 0.07, apex + 0.07));
    }
    auto* graph = new CChromatogramGraph;
    graph->SetChromatogramData(x, y, data);
    graph->SetAnnotation(chro::kAnnotationPeakTopTime | chro::kAnnotationResponseArea |
                         chro::kAnnotationResponseHeight | chro::kAnnotationCompound);
    CGraphCtrl ctrl;
    ctrl.AddGraph(graph);
    ctrl.SetPrintColours();
    const int dpi = 300;
    qr::test::RecordedChartPage page(1200, 900, dpi);
    ctrl.SetPrintFonts(&page.dc);
    ctrl.AutoRange(false);
    ctrl.SetHorizontalRange(1.5, 2.8);
    ctrl.SetArea(&page.dc, CRect(0, 0, 1200, 900));
    ctrl.OnPrint(&page.dc, nullptr);
    const auto commands = qr::test::Commands(page.Close());

    std::vector<PlacedText> lines;
    const auto isRetentionTime = [](const std::string& text) {
        return text.size() == 4 && text[1] == '.';
    };
    for (auto& t : placedTexts(commands, page.dc, dpi, 70)) {
        if (t.text.rfind("Area ", 0) == 0 || t.text.rfind("Height ", 0) == 0 ||
            t.text == "Diazepam" || isRetentionTime(t.text)) {
            lines.push_back(t);
        }
    }
    std::vector<CRect> blocks;
    for (const auto& t : lines) {
        if (isRetentionTime(t.text)) {
            blocks.push_back(t.box); // a block starts with the retention time
        } else if (!blocks.empty()) {
            blocks.back().UnionRect(blocks.back(), t.box);
        }
    }
    ASSERT_EQ(blocks.size(), 3U);
    for (size_t a = 0; a < blocks.size(); ++a) {
        for (size_t b = a + 1; b < blocks.size(); ++b) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(blocks[a], blocks[b])) << a << " and " << b;
        }
    }
    for (const auto& c : commands) {
        if (c.name != "Polyline" || c.Field("penColor") != 0x808080) {
            continue;
        }
        for (const POINT& p : c.points) {
            for (const CRect& block : blocks) {
                EXPECT_FALSE(p.x >= block.left && p.x < block.right && p.y >= block.top &&
                             p.y < block.bottom)
                    << "the trace passes through a block at " << p.x << "," << p.y;
            }
        }
    }
}

// Overlaid graphs share one plot, so their annotations are placed after
// both traces are drawn: an analyte and its labelled standard peaking
// together, the standard the taller, get two blocks that overlap neither
// each other nor a trace.
TEST(ChromatogramChart, OverlaidGraphsPlaceTheirAnnotationsClearOfEachOther) {
    CGraphCtrl ctrl;
    const struct {
        const char* name;
        double height;
        double width;
    } traces[] = {{"Carbamazepine", 5000, 0.03}, {"Carbamazepine-d4", 12000, 0.15}};
    for (const auto& [name, height, width] : traces) {
        std::vector<double> x;
        std::vector<double> y;
        for (int i = 0; i <= 2000; ++i) {
            const double t = 1.0 + i / 1000.0;
            x.push_back(t);
            y.push_back(200 + height * std::exp(-0.5 * std::pow((t - 1.95) / width, 2)));
        }
        CChromatogramData data;
        data.SetCompoundName(name);
        data.AddPeak(*CChromatogramData::PeakOnTrace(x, y, 1.95 - 3 * width, 1.95 + 3 * width));
        auto* graph = new CChromatogramGraph;
        graph->SetChromatogramData(x, y, data);
        graph->SetAnnotation(chro::kAnnotationPeakTopTime | chro::kAnnotationCompound);
        ctrl.AddGraph(graph);
    }
    ctrl.SetOverlayed(true);
    ctrl.SetPrintColours();
    const int dpi = 300;
    qr::test::RecordedChartPage page(1200, 900, dpi);
    ctrl.SetPrintFonts(&page.dc);
    ctrl.AutoRange(false);
    ctrl.SetArea(&page.dc, CRect(0, 0, 1200, 900), false, true);
    ctrl.OnPrint(&page.dc, nullptr);
    const auto commands = qr::test::Commands(page.Close());

    std::vector<CRect> names;
    for (const auto& t : placedTexts(commands, page.dc, dpi, 70)) {
        if (t.text.rfind("Carbamazepine", 0) == 0) {
            names.push_back(t.box);
        }
    }
    ASSERT_EQ(names.size(), 2U);
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(names[0], names[1]));
    // Labels stand above every trace: no pixel of a trace segment in a
    // label's columns reaches higher than the label's foot.
    for (const auto& c : commands) {
        if (c.name != "Polyline" || c.Field("penColor") != 0x808080) {
            continue;
        }
        for (size_t i = 1; i < c.points.size(); ++i) {
            const POINT a = c.points[i - 1];
            const POINT b = c.points[i];
            const LONG steps = std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), LONG{1}});
            for (LONG k = 0; k <= steps; ++k) {
                const POINT p{a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps};
                for (const CRect& name : names) {
                    EXPECT_FALSE(p.x >= name.left && p.x < name.right && p.y < name.bottom)
                        << "a trace reaches above a label's foot at " << p.x << "," << p.y;
                }
            }
        }
    }
}

// Noise as high as the plot leaves an annotation no free place: it goes at
// the top of the plot over the trace, on a white box of its own size.
TEST(ChromatogramChart, AnAnnotationWithoutAFreePlaceIsDrawnOnWhite) {
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i <= 2000; ++i) {
        x.push_back(i / 500.0);
        y.push_back(i % 2 == 0 ? 100 : 600);
    }
    CChromatogramData data;
    data.SetCompoundName("Carbamazepine");
    data.AddPeak(*CChromatogramData::PeakOnTrace(x, y, 1.9, 2.1));
    auto* graph = new CChromatogramGraph;
    graph->SetChromatogramData(x, y, data);
    graph->SetAnnotation(chro::kAnnotationCompound);
    CGraphCtrl ctrl;
    ctrl.AddGraph(graph);
    ctrl.SetPrintColours();
    qr::test::RecordedChartPage page(1200, 900, 300);
    ctrl.SetPrintFonts(&page.dc);
    ctrl.AutoRange(false);
    ctrl.SetArea(&page.dc, CRect(0, 0, 1200, 900));
    ctrl.OnPrint(&page.dc, nullptr);
    const auto commands = qr::test::Commands(page.Close());
    const auto name = std::find_if(commands.begin(), commands.end(),
                                   [](const auto& c) { return c.text == "Carbamazepine"; });
    ASSERT_NE(name, commands.end());
    const auto box = std::find_if(std::make_reverse_iterator(name), commands.rend(),
                                  [](const auto& c) { return c.name == "FillRect"; });
    ASSERT_NE(box, commands.rend()) << "no box before the annotation";
    EXPECT_EQ(box->Field("color"), 0xFFFFFF);
    EXPECT_GT(box->Field("right"), box->Field("left"));
    EXPECT_GT(box->Field("bottom"), box->Field("top"));
}

// A quantitation trace with two confirmatory traces is one cell of three
// bands, one above the other, on one vertical scale when linked and on
// their own scales when not; without stacking they share one plot.
TEST(ChromatogramChart, StackedTracesGiveOneCellWithOneBandEach) {
    const auto set = sampleSet(TraceShape{}, {0.5, 0.2});
    const CRect cell(100, 100, 1300, 1900);
    const auto bandLabels = [&](bool link, size_t& bands) {
        qr::test::RecordedChartPage page(1400, 2000, 300);
        CQuanChromatogramCtrl ctrl;
        CellSettings settings;
        settings.link = link;
        printCell(ctrl, *set, page.dc, cell, settings);
        const auto commands = qr::test::Commands(page.Close());
        const auto axes = qr::test::VerticalAxes(commands);
        bands = axes.size();
        // The vertical tick labels of each band: texts left of its axis.
        std::vector<std::vector<std::string>> labels(axes.size());
        for (size_t b = 0; b < axes.size(); ++b) {
            const LONG top = std::min(axes[b].points[0].y, axes[b].points[1].y);
            const LONG bottom = std::max(axes[b].points[0].y, axes[b].points[1].y);
            EXPECT_GE(top, cell.top);
            EXPECT_LE(bottom, cell.bottom);
            if (b > 0) {
                EXPECT_GT(top, std::max(axes[b - 1].points[0].y, axes[b - 1].points[1].y));
            }
            for (const auto& c : commands) {
                if (c.name == "Text" && c.Field("x") < axes[b].points[0].x &&
                    c.Field("baseline") >= top && c.Field("baseline") <= bottom + 20) {
                    labels[b].push_back(c.text);
                }
            }
        }
        return labels;
    };
    // The lowest band is shorter (it carries the time labels), so it may
    // take fewer ticks; its scale still reaches the same top.
    const auto highest = [](const std::vector<std::string>& labels) {
        double top = 0;
        for (const auto& l : labels) {
            top = std::max(top, std::stod(l));
        }
        return top;
    };
    size_t bands = 0;
    const auto linked = bandLabels(true, bands);
    ASSERT_EQ(bands, 3U);
    EXPECT_EQ(linked[0], linked[1]);
    EXPECT_GE(highest(linked[2]), 10);
    const auto own = bandLabels(false, bands);
    ASSERT_EQ(bands, 3U);
    EXPECT_NE(own[0], own[1]);
    EXPECT_LE(highest(own[2]), 5) << "a fifth of the height on its own scale";

    qr::test::RecordedChartPage page(1400, 2000, 300);
    CQuanChromatogramCtrl ctrl;
    printCell(ctrl, *set, page.dc, cell, {});
    ctrl.SetOverlayed(true);
    qr::test::RecordedChartPage overlaid(1400, 2000, 300);
    ctrl.OnPrint(&overlaid.dc, nullptr);
    EXPECT_EQ(qr::test::VerticalAxes(qr::test::Commands(overlaid.Close())).size(), 1U);
}

// A graph that says when it is deleted.
class WatchedGraph : public CQuanChromatogramGraph {
public:
    explicit WatchedGraph(int& deleted) : m_deleted(deleted) {}
    ~WatchedGraph() override { ++m_deleted; }

private:
    int& m_deleted;
};

// The control owns its graphs: RemoveAllGraphs(true) and the control's end
// delete them once; RemoveAllGraphs(false) hands them back.
TEST(ChromatogramChart, RemoveAllGraphsDeletesTheGraphsItOwns) {
    const auto set = sampleSet(TraceShape{}, {0.5});
    int deleted = 0;
    {
        CQuanChromatogramCtrl ctrl;
        for (int i = 0; i < set->GetSize(); ++i) {
            auto* g = new WatchedGraph(deleted);
            g->SetChromatogram(set->GetAt(i));
            ctrl.InsertGraph(g);
        }
        ctrl.RemoveAllGraphs(true);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(ctrl.GetGraphCount(), 0);

        auto* kept = new WatchedGraph(deleted);
        ctrl.AddGraph(kept);
        ctrl.RemoveAllGraphs(false);
        EXPECT_EQ(deleted, 2);
        delete kept;
        EXPECT_EQ(deleted, 3);

        ctrl.AddGraph(new WatchedGraph(deleted));
    }
    EXPECT_EQ(deleted, 4) << "the control's end deletes what it still holds";

    // A graph copies what it draws: the set may go before the chart prints.
    CQuanChromatogramCtrl ctrl;
    {
        const auto shortLived = sampleSet(TraceShape{});
        auto* g = new CQuanChromatogramGraph;
        g->SetChromatogram(shortLived->GetAt(0));
        ctrl.AddGraph(g);
    }
    qr::test::RecordedChartPage page(900, 600, 150);
    ctrl.AutoRange(false);
    ctrl.SetArea(&page.dc, CRect(0, 0, 900, 600));
    ctrl.OnPrint(&page.dc, nullptr);
    EXPECT_FALSE(page.Close().IsEmpty());
}

struct StyleCase {
    unsigned style;
    std::vector<std::string> header;
};

// The style bits give the header lines; the base-zero bits where the
// intensity axis starts.
TEST(ChromatogramChart, DisplayStyleGivesHeaderLinesAndTheAxisBase) {
    const std::vector<StyleCase> cases = {
        {chro::kStyleGraphHeader, {"Carbamazepine   225.6 > 109.4"}},
        {chro::kStyleSampleData, {"QR1_007: QC high"}},
        {chro::kStyleProcessDesc, {"Integrated 1.80 to 2.20 min, BB"}},
        {chro::kStyleGraphHeader | chro::kStyleSampleData | chro::kStyleProcessDesc,
         {"Carbamazepine   225.6 > 109.4", "QR1_007: QC high", "Integrated 1.80 to 2.20 min, BB"}},
        {chro::kStyleBaseZero0 | chro::kStyleOrigPeakBaselines, {}},
    };
    const auto set = sampleSet(TraceShape{});
    for (const auto& tc : cases) {
        CQuanChromatogramGraph graph;
        graph.SetChromatogram(set->GetAt(0));
        graph.SetDisplayStyle(tc.style);
        std::vector<std::string> lines;
        for (const auto& line : graph.GetHeaderLines()) {
            lines.push_back(line.GetString());
        }
        EXPECT_EQ(lines, tc.header) << "style " << tc.style;
    }

    // The trace runs from 1000 to about 11000 over the whole window.
    const auto lowFor = [&](unsigned style, int percent) {
        CQuanChromatogramCtrl ctrl;
        auto* g = new CQuanChromatogramGraph;
        g->SetChromatogram(set->GetAt(0));
        g->SetDisplayStyle(style);
        g->SetBaselinePercent(percent);
        ctrl.AddGraph(g);
        ctrl.AutoRange(false);
        double low = 0;
        double high = 0;
        g->GetVerticalRange(low, high);
        return low;
    };
    EXPECT_EQ(lowFor(chro::kStyleBaseZero0, 50), 0);
    EXPECT_EQ(lowFor(0, 0), 0);
    EXPECT_GT(lowFor(chro::kStyleBaseZero1, 0), 400);
    EXPECT_LT(lowFor(chro::kStyleBaseZero1, 0), 1000);
    EXPECT_GT(lowFor(chro::kStyleBaseZero2, 50), 5000);
    EXPECT_LT(lowFor(chro::kStyleBaseZero2, 50), 5800);
}

// Peak-end markers and original baselines are drawn at the window's ends,
// on the trace; the zero level is a line at intensity 0.
TEST(ChromatogramChart, PeakEndMarkersOriginalBaselinesAndZeroLevel) {
    const auto set = sampleSet(TraceShape{});
    qr::test::RecordedChartPage page(1800, 1200, 300);
    CQuanChromatogramCtrl ctrl;
    CellSettings settings;
    settings.peakEndMarkers = true;
    settings.zeroLevel = true;
    settings.style = chro::kStyleOrigPeakBaselines;
    printCell(ctrl, *set, page.dc, CRect(0, 0, 1800, 1200), settings);
    const auto metrics = qr::graph::ChartMetrics::ForDpi(300);
    int markers = 0;
    int dashed = 0;
    int zero = 0;
    for (const auto& c : qr::test::Commands(page.Close())) {
        if (c.name != "Polyline" || c.points.size() != 2 || c.Field("penColor") != 0) {
            continue;
        }
        const POINT a = c.points[0];
        const POINT b = c.points[1];
        if (c.Field("penStyle") == PS_DASH) {
            ++dashed;
            EXPECT_GT(a.y, b.y) << "the baseline rises with the trace";
        } else if (a.x == b.x && std::abs(a.y - b.y) == 4 * metrics.markerRadius) {
            ++markers;
        } else if (a.y == b.y && std::abs(a.x - b.x) > 1000) {
            ++zero;
        }
    }
    EXPECT_EQ(markers, 2);
    EXPECT_EQ(dashed, 1);
    EXPECT_GE(zero, 1);
}

// One cell as the compound section prints it: a quantitation trace with a
// stacked confirmatory trace, filled peaks and annotations, kept next to
// the test binary (chromatogram-cell.png) for a look.
TEST(ChromatogramChart, RendersACellToPngAtPrinterResolution) {
    TraceShape shape;
    shape.noise = 60;
    const auto set = sampleSet(shape, {0.45});
    const int dpi = 300;
    const CRect cell(0, 0, 360 * dpi / 96, 300 * dpi / 96);
    qr::test::RecordedChartPage page(cell.right, cell.bottom, dpi);
    CQuanChromatogramCtrl ctrl;
    CellSettings settings;
    settings.peakEndMarkers = true;
    settings.zeroLevel = true;
    settings.style = chro::kStyleGraphHeader | chro::kStyleOrigPeakBaselines;
    settings.annotation = chro::kAnnotationPeakTopTime | chro::kAnnotationResponseArea |
                          chro::kAnnotationRatio | chro::kAnnotationSN;
    printCell(ctrl, *set, page.dc, cell, settings);
    HDC image = qr::gdi::CreateImageDC(cell.right, cell.bottom, dpi, dpi);
    qr::gdi::Replay(page.Close(), image);
    const Pixels pixels(image, "chromatogram-cell.png");
    DeleteDC(image);
    EXPECT_TRUE(pixels.ok());
}

} // namespace
