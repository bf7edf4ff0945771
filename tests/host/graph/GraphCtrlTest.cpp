/*
 * Drives the chart control with synthetic peak traces and checks its ranges, its page layout and
 * what it leaves behind on the device context. A test builds graphs with known apexes, adds them
 * to a control and calls AutoRange; the printing tests then call SetArea and OnPrint. Most printed
 * results are read from a recorded page, as drawing commands or by replay into an image. Expected
 * numbers follow from the trace formula, a baseline of 100 plus a Gaussian.
 */
#include "host/graph/CGraphCtrl.h"
#include "host/graph/CPeakGraph.h"
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A Gaussian peak on a flat baseline, sampled every 0.01 from start.
CPeakGraph* peakGraph(double start, double end, double apex, double height, int id) {
    std::vector<double> x;
    std::vector<double> y;
    // Adding 0.01 repeatedly gathers rounding error, so the small slack keeps the sample at end
    // from being dropped.
    for (double t = start; t <= end + 1e-9; t += 0.01) {
        x.push_back(t);
        // With height 1000 the apex reads 1100. The width is 0.05, so half a unit away the peak
        // has fallen to practically nothing and only the baseline of 100 remains.
        y.push_back(100 + height * std::exp(-0.5 * std::pow((t - apex) / 0.05, 2)));
    }
    // Callers pass this raw pointer straight to AddGraph or keep it only for settings; no test
    // deletes it.
    auto* g = new CPeakGraph;
    g->SetID(id);
    g->SetTrace(std::move(x), std::move(y));
    return g;
}

TEST(GraphCtrl, AutoRangeCoversEveryGraphAndVerticalRangesFollowTheWindow) {
    CGraphCtrl ctrl;
    ctrl.AddGraph(peakGraph(1.0, 3.0, 2.0, 1000, 1));
    ctrl.AddGraph(peakGraph(2.5, 4.0, 3.0, 500, 2));
    // The traces span 1.0 to 3.0 and 2.5 to 4.0, so the common range must be 1.0 to 4.0.
    ctrl.AutoRange(false);
    double start = 0;
    double end = 0;
    ctrl.GetHorizontalRange(start, end);
    EXPECT_DOUBLE_EQ(start, 1.0);
    EXPECT_NEAR(end, 4.0, 1e-9);

    double low = 0;
    double high = 0;
    ctrl.FindGraph(1)->GetVerticalRange(low, high);
    EXPECT_EQ(low, 0) << "intensities include zero";
    EXPECT_NEAR(high, 1100 * 1.05, 1e-6);

    // A window away from the peak scales to the baseline it shows.
    ASSERT_TRUE(ctrl.SetHorizontalRange(1.0, 1.5));
    // At 1.5 the apex is ten widths away, so the largest visible value is 100 and the 5 % headroom
    // makes 105.
    ctrl.FindGraph(1)->GetVerticalRange(low, high);
    EXPECT_NEAR(high, 105, 1e-6);

    // A fixed vertical range stays until the next automatic ranging.
    ASSERT_TRUE(ctrl.SetVerticalRange(0, 5000));
    ctrl.FindGraph(2)->GetVerticalRange(low, high);
    EXPECT_EQ(high, 5000);
    ctrl.AutoRange(false);
    // Getting 630 back also shows that the window was widened again: 1.0 to 1.5 held no sample of
    // graph 2, whose apex is at 3.0.
    ctrl.FindGraph(2)->GetVerticalRange(low, high);
    EXPECT_NEAR(high, 600 * 1.05, 1e-6);
}

TEST(GraphCtrl, RefusesEmptyRangesAndUnknownGraphs) {
    CGraphCtrl ctrl;
    ctrl.AddGraph(peakGraph(1.0, 3.0, 2.0, 1000, 7));
    ctrl.AutoRange(false);
    // Zero-width and reversed ranges are refused by return value, and the range read back below
    // must be the earlier one.
    EXPECT_FALSE(ctrl.SetHorizontalRange(2.0, 2.0));
    EXPECT_FALSE(ctrl.SetHorizontalRange(3.0, 1.0));
    EXPECT_FALSE(ctrl.SetVerticalRange(5, 5));
    double start = 0;
    double end = 0;
    ctrl.GetHorizontalRange(start, end);
    EXPECT_DOUBLE_EQ(start, 1.0) << "the range in force is kept";
    EXPECT_FALSE(ctrl.EnableGraph(8, false));
    // Switching off the only graph also sets up the empty print checked at the end.
    EXPECT_TRUE(ctrl.EnableGraph(7, false));
    EXPECT_EQ(ctrl.InsertGraph(nullptr), -1);

    // Nothing enabled prints nothing.
    qr::test::RecordedChartPage page(600, 400, 96);
    ctrl.SetArea(&page.dc, CRect(10, 10, 300, 200));
    ctrl.OnPrint(&page.dc, nullptr);
    EXPECT_TRUE(page.Close().IsEmpty());
}

TEST(GraphCtrl, StackedGraphsShareAlignedPlotsAndOneSetOfHorizontalLabels) {
    CGraphCtrl ctrl;
    ctrl.AddGraph(peakGraph(1.0, 3.0, 2.0, 1000, 1));
    ctrl.AddGraph(peakGraph(1.0, 3.0, 2.2, 2e6, 2)); // wider vertical labels
    for (int i = 0; i < 2; ++i) {
        ctrl.GetGraph(i)->GetHorizontalAxis().SetTitle("Time (min)");
        ctrl.GetGraph(i)->GetVerticalAxis().SetTitle("Intensity");
    }
    ctrl.AutoRange(false);
    ctrl.SetPrintColours();
    qr::test::RecordedChartPage page(2400, 2400, 300);
    // The last argument chooses the layout: true stacks the graphs in bands, false overlays them
    // in one plot.
    ctrl.SetArea(&page.dc, CRect(100, 100, 1600, 1600), false, true);
    ctrl.OnPrint(&page.dc, nullptr);
    const auto commands = qr::test::Commands(page.Close());

    const auto axes = qr::test::VerticalAxes(commands);
    ASSERT_EQ(axes.size(), 2U);
    // The second band's labels need a different width, so equal columns show that the plots are
    // aligned with each other and not each to its own labels.
    EXPECT_EQ(axes[0].points[0].x, axes[1].points[0].x) << "plots start in the same column";
    const auto texts = qr::test::Texts(commands);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Time (min)"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Intensity"), 1);
    // The literal is split because a hex escape takes in as many hex digits as follow; joined, the
    // 10 would become part of the \xD7 escape.
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "Intensity (\xD7"
                         "10^6)"),
              1)
        << "the second band writes its labels against 10^6";

    // Overlaid, the two share one plot.
    qr::test::RecordedChartPage overlaid(2400, 2400, 300);
    ctrl.SetArea(&overlaid.dc, CRect(100, 100, 1600, 1600), false, false);
    ctrl.OnPrint(&overlaid.dc, nullptr);
    EXPECT_EQ(qr::test::VerticalAxes(qr::test::Commands(overlaid.Close())).size(), 1U);
}

TEST(GraphCtrl, PrintingLeavesTheDeviceContextAsItWas) {
    CGraphCtrl ctrl;
    ctrl.AddGraph(peakGraph(1.0, 3.0, 2.0, 1000, 1));
    ctrl.AutoRange(false);
    qr::test::RecordedChartPage page(600, 400, 96);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "Courier New", &page.dc));
    CFont* before = page.dc.SelectObject(&font);
    // As a COLORREF this is red, since the low byte holds the red part; black text left by the
    // chart would show up.
    page.dc.SetTextColor(0x0000FF);
    page.dc.SetBkMode(OPAQUE);
    ctrl.SetArea(&page.dc, CRect(0, 0, 400, 300));
    ctrl.OnPrint(&page.dc, nullptr);
    // Handles are compared because they identify the GDI font whichever wrapper object is
    // returned.
    EXPECT_EQ(page.dc.GetCurrentFont()->GetSafeHandle(), font.GetSafeHandle());
    EXPECT_EQ(page.dc.GetTextColor(), 0x0000FFU);
    EXPECT_EQ(page.dc.GetBkMode(), OPAQUE);
    RECT clip;
    page.dc.GetClipBox(&clip);
    // The chart is 400 wide on a page of 600, so a clip left in place would end near 400.
    EXPECT_GE(clip.right, 600) << "the chart's clip is gone";
    // The font must be out of the device context before its destructor runs, as GDI does not
    // delete a selected font.
    page.dc.SelectObject(before);
}

// A chart recorded and replayed onto a page gives the same pixels as the
// chart drawn onto that page directly.
TEST(GraphCtrl, RecordedChartReplaysToTheSamePixels) {
    qr::test::TempDir dir;
    // Each call builds a new control, so no range, font or layout carries over from the direct
    // drawing to the recorded one.
    const auto draw = [](CDC& dc) {
        CGraphCtrl ctrl;
        auto* solid = peakGraph(1.0, 3.0, 2.0, 1000, 1);
        solid->SetSolid(true);
        ctrl.AddGraph(solid);
        ctrl.AddGraph(peakGraph(1.0, 3.0, 2.1, 400, 2));
        for (int i = 0; i < 2; ++i) {
            ctrl.GetGraph(i)->GetHorizontalAxis().SetTitle("Time (min)");
            ctrl.GetGraph(i)->GetVerticalAxis().SetTitle("Intensity");
        }
        ctrl.SetPrintColours();
        ctrl.SetPrintFonts(&dc);
        ctrl.AutoRange(false);
        ctrl.SetArea(&dc, CRect(60, 60, 1440, 960), false, true);
        ctrl.OnPrint(&dc, nullptr);
    };
    std::string error;
    HDC direct = qr::gdi::CreateImageDC(1500, 1000, 300, 300);
    {
        CDC dc;
        dc.Attach(direct);
        draw(dc);
        // Without Detach the CDC destructor would delete the handle, which is still needed for
        // saving the image.
        dc.Detach();
    }
    ASSERT_TRUE(qr::gdi::SaveImagePng(direct, dir.file("direct.png"), error)) << error;

    qr::test::RecordedChartPage page(1500, 1000, 300);
    draw(page.dc);
    const auto recorded = page.Close();
    // Size and resolution match the direct image and the recorded page, so replay needs no scaling
    // that could shift pixels.
    HDC replayed = qr::gdi::CreateImageDC(1500, 1000, 300, 300);
    qr::gdi::Replay(recorded, replayed);
    ASSERT_TRUE(qr::gdi::SaveImagePng(replayed, dir.file("replayed.png"), error)) << error;
    // Both images go through the same PNG writer, so comparing file bytes stands in for comparing
    // pixels.
    EXPECT_EQ(qr::test::ReadFile(dir.file("direct.png")),
              qr::test::ReadFile(dir.file("replayed.png")));
    // Kept next to the test binary for a look.
    ASSERT_TRUE(qr::gdi::SaveImagePng(replayed, "stacked-traces.png", error)) << error;
    DeleteDC(direct);
    DeleteDC(replayed);
}

} // namespace
