/*
 * Tests ReduceToPixelColumns at two levels. A table of small point lists states the exact output
 * for each rule of the reduction. The second test prints a whole chart onto a recorded page, finds
 * the trace among the recorded drawing commands by its pen colour, and compares the trace's
 * highest and lowest points with the ends of the vertical axis line.
 */
#include "host/graph/TraceReduction.h"

#include "host/graph/CGraphCtrl.h"
#include "host/graph/CPeakGraph.h"
#include "tests/host/graph/ChartTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using qr::graph::ReduceToPixelColumns;

namespace {

struct ReductionCase {
    const char* what;
    std::vector<POINT> trace;
    std::vector<POINT> reduced;
};

// The four-iterator form of std::equal also compares lengths, so a missing or surplus point fails
// the case instead of being read past the end.
bool samePoints(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; });
}

class ReductionTable : public testing::TestWithParam<ReductionCase> {};

TEST_P(ReductionTable, KeepsEachColumnsExtremesInOrder) {
    const auto& c = GetParam();
    const auto out = ReduceToPixelColumns(c.trace.data(), c.trace.size());
    EXPECT_TRUE(samePoints(out, c.reduced)) << c.what;
}

// In the spike case column 0 holds y values 50, 51, 2, 49. The largest, 51, occurs before the
// smallest, 2, so the column becomes 51 then 2, and its first and last points are dropped. The
// last case has two separate visits to column 0, which must not be merged, or the line would
// change its path.
INSTANTIATE_TEST_SUITE_P(
    Traces, ReductionTable,
    testing::Values(ReductionCase{"empty", {}, {}},
                    ReductionCase{"one point per column is kept as it is",
                                  {{0, 5}, {1, 7}, {2, 3}},
                                  {{0, 5}, {1, 7}, {2, 3}}},
                    ReductionCase{"a spike inside a column survives",
                                  {{0, 50}, {0, 51}, {0, 2}, {0, 49}, {1, 50}},
                                  {{0, 51}, {0, 2}, {1, 50}}},
                    ReductionCase{"the minimum comes first when it occurs first",
                                  {{4, 10}, {4, 90}, {4, 40}, {4, 20}},
                                  {{4, 10}, {4, 90}}},
                    ReductionCase{
                        "a flat column gives one point", {{3, 8}, {3, 8}, {3, 8}}, {{3, 8}}},
                    ReductionCase{"a trace that comes back to a column keeps both visits",
                                  {{0, 1}, {0, 9}, {1, 5}, {0, 3}},
                                  {{0, 1}, {0, 9}, {1, 5}, {0, 3}}}));

// A 2000-point trace with a one-sample spike and a one-sample dip, drawn into
// a chart 300 device units wide: the polyline has at most two points per
// column of the plot, and the spike and the dip reach the plot's top and
// bottom edges as they would without reduction.
TEST(TraceReduction, LongTraceDrawsAtMostTwoPointsPerColumnAndKeepsExtremes) {
    // 2400 points over fewer than 300 columns make at least 8 per column, so the limit of two
    // cannot be met without reduction.
    constexpr size_t n = 2400;
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i) / 100.0;
        // The sine stays between 40 and 60, so the points set below are the sole ones at 100 and
        // 0.
        y[i] = 50 + 10 * std::sin(static_cast<double>(i) / 37.0);
    }
    y[1234] = 100; // spike
    y[777] = 0;    // dip
    auto* graph = new CPeakGraph;
    graph->SetTrace(x.data(), y.data(), n);
    CGraphCtrl ctrl;
    ctrl.AddGraph(graph);
    ctrl.AutoRange(false);
    // Given after AutoRange, so that 0 to 100 is the last range set; the spike and the dip then
    // lie exactly on the plot's edges.
    ctrl.SetVerticalRange(0, 100);
    ctrl.SetPrintColours();

    qr::test::RecordedChartPage page(400, 300, 96);
    ASSERT_TRUE(ctrl.SetPrintFonts(&page.dc));
    ctrl.SetArea(&page.dc, CRect(0, 0, 300, 200));
    ctrl.OnPrint(&page.dc, nullptr);
    const auto commands = qr::test::Commands(page.Close());

    const qr::test::DumpedCommand* trace = nullptr;
    for (const auto& c : commands) {
        // A second polyline in this colour fails the test, because the extremes below are taken
        // from one line.
        if (c.name == "Polyline" && c.Field("penColor") == 0x808080) {
            ASSERT_EQ(trace, nullptr) << "one unbroken trace";
            trace = &c;
        }
    }
    ASSERT_NE(trace, nullptr);
    std::map<LONG, int> perColumn;
    LONG top = trace->points.front().y;
    LONG bottom = top;
    for (const POINT& p : trace->points) {
        ++perColumn[p.x];
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (const auto& [column, count] : perColumn) {
        EXPECT_LE(count, 2) << "column " << column;
    }
    EXPECT_LE(trace->points.size(), 2 * perColumn.size());
    // The upper bound holds because the plot is narrower than the 300-unit area; the lower one
    // rules out a trace squeezed into a few columns.
    EXPECT_LT(perColumn.size(), 300U);
    EXPECT_GT(perColumn.size(), 200U) << "the plot spans most of the area";
    // The vertical axis line runs along the plot's left edge from bottom to
    // top: the spike (100) must reach its top and the dip (0) its bottom.
    const qr::test::DumpedCommand* axis = nullptr;
    // Of the black two-point vertical lines the longest is kept, so shorter ones, such as tick
    // marks, are not taken for the axis.
    for (const auto& c : commands) {
        if (c.name == "Polyline" && c.Field("penColor") == 0 && c.points.size() == 2 &&
            c.points[0].x == c.points[1].x &&
            (!axis || std::abs(c.points[0].y - c.points[1].y) >
                          std::abs(axis->points[0].y - axis->points[1].y))) {
            axis = &c;
        }
    }
    ASSERT_NE(axis, nullptr);
    // y grows downwards here, so the spike has the smallest y and the dip the largest.
    EXPECT_EQ(top, std::min(axis->points[0].y, axis->points[1].y));
    EXPECT_EQ(bottom, std::max(axis->points[0].y, axis->points[1].y));
}

} // namespace
