/*
 * Prints the calibration chart control into a recorded page and checks the drawing commands and
 * texts that come out, so no image has to be compared. Standards written as short lists become
 * calibration data with one helper, go into the control with SetCalibration, and are printed by a
 * helper struct that turns on one graph and keeps its commands. Settings such as ranges, units and
 * the horizontal mode must be made on the control before that struct is built, because its
 * constructor does the printing. Expected figures come from hand calculation or from a direct call
 * of the numerics library. Two tests go past the recording, to PNG images and to a PDF whose text
 * is read back.
 */
#include "host/dataset/CQuanDataManager.h"
#include "host/numerics/Calibration.h"
#include "host/numerics/CalibrationText.h"
#include "host/quan/CQuanCalibrationCtrl.h"
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using qr::numerics::FitOptions;
using qr::numerics::FitType;
using qr::numerics::OriginMode;
using qr::numerics::Weighting;

namespace {

// One standard in short form. Because excluded has a default, {2, 3.9} is a standard used in the
// fit and {5, 14, true} one left out of it.
struct Std {
    double x;
    double y;
    bool excluded = false;
};

// Builds the data the control takes, under compound ID 101 and calibration ID 5. Callers pass the
// same pair to SetCalibration, so a change here has to be made there too.
CCalibrationData calibration(const std::vector<Std>& points, FitOptions fit,
                             const char* name = "Morphine") {
    qr::dataset::CalibrationCompound compound;
    compound.id = 101;
    compound.name = name;
    compound.fit = fit;
    int n = 0;
    for (const auto& p : points) {
        qr::dataset::CalibrationPoint cp;
        cp.x = p.x;
        cp.y = p.y;
        // The counter goes up here, before the sample ID is formed from it: the first point gets
        // number 1 and sample 1001, the second 2 and 1002.
        cp.level = qr::test::Numbered("L", ++n);
        cp.sample = 1000 + n;
        cp.excluded = p.excluded;
        compound.points.push_back(cp);
    }
    CCalibrationData data;
    data.Assign(compound, 5);
    return data;
}

// One fit with its expected outcome, as numbers and as header text. a is the constant term, b the
// factor of x and c that of x squared, so c is 0 for the straight lines.
struct FigureCase {
    const char* what;
    std::vector<Std> points;
    FitOptions fit;
    // Worked out by hand.
    double a;
    double b;
    double c;
    double r2;
    const char* equation;
    // The superscript two is the single byte B2 here, as the control's strings hold it, not the
    // two-byte UTF-8 form.
    const char* rSquared;
};

class CalibrationFigures : public testing::TestWithParam<FigureCase> {};

// The header's equation and r² are those of the numerics library's fit, and
// both agree with the hand-computed figures.
TEST_P(CalibrationFigures, HeaderShowsTheFitOfTheNumericsLibrary) {
    const auto& c = GetParam();
    std::vector<qr::numerics::CalibrationPoint> points;
    for (const auto& p : c.points) {
        points.push_back({p.x, p.y, p.excluded});
    }
    // The library is asked directly, with the same points and options as the control gets below. A
    // wrong number therefore fails here, and a wrong text further down.
    const auto fit = qr::numerics::FitCalibration(points, c.fit);
    ASSERT_TRUE(fit.IsValid()) << fit.message;
    EXPECT_NEAR(fit.a, c.a, 1e-9) << c.what;
    EXPECT_NEAR(fit.b, c.b, 1e-9) << c.what;
    EXPECT_NEAR(fit.c, c.c, 1e-9) << c.what;
    // rSquared is optional and is dereferenced next, so the test has to stop here when it is
    // empty.
    ASSERT_TRUE(fit.rSquared.has_value());
    EXPECT_NEAR(*fit.rSquared, c.r2, 1e-9) << c.what;

    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(calibration(c.points, c.fit), 5, 101, TRUE);
    // The texts are rounded, unlike the numbers above: 41.6 / 21 = 1.980952... is written 1.98095,
    // and 1 - 0.032 / 19.24 = 0.998337 is written 0.9983.
    EXPECT_EQ(std::string(ctrl.GetEquationText()), c.equation);
    EXPECT_EQ(std::string(ctrl.GetRSquaredText()), c.rSquared);
}

// Empty fit options mean a straight line with a free intercept and no weighting. For the line
// through the origin, SSE is 0.072381 and SST about the mean 14 / 3 is 17.146667, which gives the
// r² of 0.995779.
INSTANTIATE_TEST_SUITE_P(Fits, CalibrationFigures,
                         testing::Values(
                             // x̄ = 2.5, ȳ = 5, Sxx = 5, Sxy = 9.8: b = 1.96, a = 0.1;
                             // SSE = 0.032, SST = 19.24, r² = 1 − 0.032 / 19.24.
                             FigureCase{"linear",
                                        {{1, 2.1}, {2, 3.9}, {3, 6.1}, {4, 7.9}},
                                        {},
                                        0.1,
                                        1.96,
                                        0,
                                        1 - 0.032 / 19.24,
                                        "y = 1.96 x + 0.1",
                                        "r\xB2 = 0.9983"},
                             // b = Σxy / Σx² = 41.6 / 21; centred r² = 1 − SSE / SST.
                             FigureCase{"through the origin",
                                        {{1, 2}, {2, 4.2}, {4, 7.8}},
                                        {FitType::Linear, OriginMode::Force, Weighting::None},
                                        0,
                                        41.6 / 21,
                                        0,
                                        0.9957787158409243,
                                        "y = 1.98095 x",
                                        "r\xB2 = 0.9958"},
                             // The points lie on y = 0.5 + 0.5 x + x².
                             FigureCase{"quadratic",
                                        {{0, 0.5}, {1, 2}, {2, 5.5}, {3, 11}},
                                        {FitType::Quadratic, OriginMode::Free, Weighting::None},
                                        0.5,
                                        0.5,
                                        1,
                                        1,
                                        "y = 1 x\xB2 + 0.5 x + 0.5",
                                        "r\xB2 = 1.0000"},
                             // A negative intercept is written with a minus sign.
                             FigureCase{"negative intercept",
                                        {{1, 1.5}, {2, 3.5}, {3, 5.5}},
                                        {},
                                        -0.5,
                                        2,
                                        0,
                                        1,
                                        "y = 2 x - 0.5",
                                        "r\xB2 = 1.0000"}));

// The same chart as the calibration section prints it: 360 × 240 screen
// pixels at 600 dpi, residuals and response curve side by side.
struct PrintedChart {
    // Prints on construction: 360 × 600 / 96 = 2250 by 240 × 600 / 96 = 1500 pixels, on a slightly
    // larger page. The control is changed on the way and keeps its print colours, fonts, area and
    // graph choice, so a second chart from the same control sets them all again. Ranges are left
    // to the caller.
    explicit PrintedChart(CQuanCalibrationCtrl& ctrl, int graph) : page(2400, 1600, 600) {
        // Each graph is switched explicitly, one on and the other off, so the counts and texts
        // belong to a single chart whatever was enabled before.
        ctrl.EnableGraph(CQuanCalibrationCtrl::ResidualGraphID,
                         graph == CQuanCalibrationCtrl::ResidualGraphID);
        ctrl.EnableGraph(CQuanCalibrationCtrl::ResponseGraphID,
                         graph == CQuanCalibrationCtrl::ResponseGraphID);
        ctrl.SetPrintColours();
        ctrl.SetPrintFonts(&page.dc);
        ctrl.SetArea(&page.dc, CRect(0, 0, 2250, 1500));
        ctrl.OnPrint(&page.dc, nullptr);
        // Closing the page yields the recording, so it has to follow OnPrint. The texts are then
        // picked out of the commands.
        commands = qr::test::Commands(page.Close());
        texts = qr::test::Texts(commands);
    }
    // Counts commands by name. A points value of 0 means that the number of points does not
    // matter; 4 with "Polygon" picks out the diamonds.
    size_t count(const char* name, size_t points = 0) const {
        return static_cast<size_t>(std::count_if(commands.begin(), commands.end(), [&](auto& c) {
            return c.name == name && (points == 0 || c.points.size() == points);
        }));
    }
    // Compares whole strings, so "1" does not match a label "10", and a header must match down to
    // its spaces.
    bool hasText(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The longest grey polyline: the fitted curve.
    const qr::test::DumpedCommand* curve() const {
        const qr::test::DumpedCommand* best = nullptr;
        for (const auto& c : commands) {
            // The strict comparison keeps the first of two equally long polylines.
            if (c.name == "Polyline" && c.Field("penColor") == 0x808080 &&
                (!best || c.points.size() > best->points.size())) {
                best = &c;
            }
        }
        return best;
    }

    qr::test::RecordedChartPage page;
    std::vector<qr::test::DumpedCommand> commands;
    std::vector<std::string> texts;
};

// The first four are the linear case worked out above. The excluded fifth lies far off their line,
// which gives 1.96 × 5 + 0.1 = 9.9 at 5 instead of 14, so letting it into the fit would change the
// equation.
const std::vector<Std> kStandards = {{1, 2.1}, {2, 3.9}, {3, 6.1}, {4, 7.9}, {5, 14, true}};

TEST(CalibrationChart, ResponseCurveShowsPointsCurveAxesAndHeader) {
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(calibration(kStandards, {}), 5, 101, TRUE);
    ctrl.SetConcentrationText("ng/mL");
    ctrl.AutoRange(false);
    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResponseGraphID);

    EXPECT_TRUE(chart.hasText("Morphine: Linear, origin excluded, no weighting, area"));
    EXPECT_TRUE(chart.hasText("y = 1.96 x + 0.1     r\xB2 = 0.9983"));
    EXPECT_TRUE(chart.hasText("Concentration (ng/mL)"));
    EXPECT_TRUE(chart.hasText("Response"));
    EXPECT_TRUE(chart.hasText("Excluded")) << "the legend names the excluded point";
    // Five points (four used, one excluded) and the legend's two markers.
    EXPECT_EQ(chart.count("Ellipse"), 5U + 2U);
    const auto* curve = chart.curve();
    ASSERT_NE(curve, nullptr);
    // Two points would do for a straight line; the count shows that the curve is drawn from many
    // sampled points.
    EXPECT_GT(curve->points.size(), 100U);
    // The curve rises from left to right (y grows downwards on the page).
    EXPECT_LT(curve->points.front().x, curve->points.back().x);
    EXPECT_GT(curve->points.front().y, curve->points.back().y);
    // Horizontal ticks run from 0 past the largest concentration.
    EXPECT_TRUE(chart.hasText("0"));
    EXPECT_TRUE(chart.hasText("5"));
    EXPECT_FALSE(chart.hasText("Morphine: residuals")) << "graph 2 is not enabled";
}

TEST(CalibrationChart, ResidualsShowDeviationsAroundAZeroLine) {
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(calibration(kStandards, {}), 5, 101, TRUE);
    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResidualGraphID);

    EXPECT_TRUE(chart.hasText("Morphine: residuals"));
    // The excluded point at 5 reads back as (14 − 0.1) / 1.96 = 7.09 (+41.8 %),
    // but the header names the largest deviation of the fitted standards:
    // (3.9 − 0.1) / 1.96 = 1.939 at 2, −3.1 %.
    EXPECT_TRUE(
        chart.hasText("Deviation of the back-calculated concentration; largest -3.1 % at 2"));
    EXPECT_TRUE(chart.hasText("Deviation (%)"));
    EXPECT_EQ(chart.count("Ellipse"), 5U) << "one marker per point";

    // The zero line: black, horizontal, as wide as the plot, between the
    // markers above it (+2.04 %, +41.8 %) and below it (−3.06 %, −0.51 %).
    const qr::test::DumpedCommand* zero = nullptr;
    // Two points, equal y and a run of more than 1000 of the 2250 pixels single out a long
    // horizontal line and pass over short strokes such as ticks. The line must also be drawn from
    // left to right.
    for (const auto& c : chart.commands) {
        if (c.name == "Polyline" && c.Field("penColor") == 0 && c.points.size() == 2 &&
            c.points[0].y == c.points[1].y && c.points[1].x - c.points[0].x > 1000) {
            zero = &c; // the first such line: the axes are drawn after the data
            break;
        }
    }
    ASSERT_NE(zero, nullptr);
    int above = 0;
    int below = 0;
    for (const auto& c : chart.commands) {
        if (c.name == "Ellipse") {
            // The middle of the ellipse's box is the marker's centre. Since y grows downwards, a
            // smaller value lies above the zero line.
            const long long mid = (c.Field("top") + c.Field("bottom")) / 2;
            (mid < zero->points[0].y ? above : below) += 1;
        }
    }
    // Above are the standards at 1 and 3, which read back as 1.0204 and 3.0612, and the excluded
    // one at 5. Below are those at 2 and 4, read back as 1.9388 and 3.9796.
    EXPECT_EQ(above, 3);
    EXPECT_EQ(below, 2);
}

TEST(CalibrationChart, QcPointsHaveTheirOwnMarkerAndStayOutOfTheFit) {
    CCalibrationData data = calibration(kStandards, {});
    data.AddQCPoint(2.5, 5.2, "QC low", 2001);
    data.AddQCPoint(3.5, 7.0, "QC high", 2002);
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(data, 5, 101, TRUE);
    // Had the two QC points been fitted as well, the slope would still be 1.96 but the intercept
    // would be 0.14, so it is the intercept that tells the two apart here.
    EXPECT_EQ(std::string(ctrl.GetEquationText()), "y = 1.96 x + 0.1");
    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    EXPECT_EQ(chart.count("Polygon", 4), 2U + 1U) << "two QC diamonds and the legend's";
    EXPECT_TRUE(chart.hasText("QC"));
}

TEST(CalibrationChart, ByPointsPlacesTheLevelsAtEqualSpacing) {
    // Each level is ten times the one before, so equal spacing cannot come about on a linear
    // concentration axis.
    const std::vector<Std> wide = {{1, 10}, {10, 101}, {100, 990}, {1000, 10050}};
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(calibration(wide, {}), 5, 101, FALSE);
    ctrl.SetDisplayRFHorizontalPoints(1);
    ctrl.AutoRange(false);
    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    std::vector<long long> centres;
    for (const auto& c : chart.commands) {
        if (c.name == "Ellipse") {
            centres.push_back((c.Field("left") + c.Field("right")) / 2);
        }
    }
    // The four markers are indexed below in the order they were drawn, lowest level first. With no
    // excluded or QC points, no legend marker adds to the count.
    ASSERT_EQ(centres.size(), 4U);
    const long long spacing = centres[1] - centres[0];
    EXPECT_GT(spacing, 200);
    // One pixel of tolerance allows for rounding each centre to whole pixels.
    EXPECT_NEAR(static_cast<double>(centres[2] - centres[1]), static_cast<double>(spacing), 1);
    EXPECT_NEAR(static_cast<double>(centres[3] - centres[2]), static_cast<double>(spacing), 1);
    for (const char* label : {"1", "10", "100", "1000"}) {
        EXPECT_TRUE(chart.hasText(label)) << label;
    }
    EXPECT_TRUE(chart.hasText("Concentration, by level"));

    // Back to concentration: 1, 10 and 100 crowd together at the left.
    ctrl.SetDisplayRFHorizontalPoints(0);
    // The horizontal axis now counts in concentration instead of levels, so the range is worked
    // out again before printing.
    ctrl.AutoRange(false);
    PrintedChart linear(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    std::vector<long long> xs;
    for (const auto& c : linear.commands) {
        if (c.name == "Ellipse") {
            xs.push_back((c.Field("left") + c.Field("right")) / 2);
        }
    }
    ASSERT_EQ(xs.size(), 4U);
    // From 1 to 100 is 99 of the 999 units between the first and last marker, about a tenth of the
    // width and well under the fifth allowed.
    EXPECT_LT(xs[2] - xs[0], (xs[3] - xs[0]) / 5);
}

TEST(CalibrationChart, AFitThatCannotBeMadeSaysSoAndDrawsNoCurve) {
    CQuanCalibrationCtrl ctrl;
    // Both standards have the concentration 2, so no slope can be worked out. The message counts
    // distinct concentrations, hence 1 and not 2.
    ctrl.SetCalibration(calibration({{2, 4}, {2, 4.4}}, {}), 5, 101, TRUE);
    EXPECT_EQ(std::string(ctrl.GetRSquaredText()), "r\xB2 not defined");
    PrintedChart curve(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    EXPECT_TRUE(
        curve.hasText("Not enough points for a linear fit: 1 distinct concentration, 2 needed"));
    EXPECT_EQ(curve.curve(), nullptr);
    // The measured points are still drawn although there is no curve to go with them.
    EXPECT_EQ(curve.count("Ellipse"), 2U);
    PrintedChart residuals(ctrl, CQuanCalibrationCtrl::ResidualGraphID);
    EXPECT_TRUE(residuals.hasText("No residuals without a fitted curve"));
}

TEST(CalibrationChart, WithoutHeaderTheChartStartsWithItsAxisTitle) {
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(calibration(kStandards, {}), 5, 101, TRUE);
    ctrl.SetShowHeader(false);
    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    EXPECT_FALSE(chart.hasText("y = 1.96 x + 0.1     r\xB2 = 0.9983"));
    EXPECT_TRUE(chart.hasText("Response"));
}

// The residuals and the response curve of one compound side by side, as
// the calibration section prints them, rendered at printer resolution and
// kept next to the test binary (calibration-chart.png) for a look.
TEST(CalibrationChart, RendersBothChartsToPngAtPrinterResolution) {
    CCalibrationData data =
        calibration({{0.5, 1180},
                     {1, 2350},
                     {2.5, 5620},
                     {5, 11900},
                     {10, 23100},
                     {25, 59800},
                     {50, 116500},
                     {100, 236000, true}},
                    {FitType::Linear, OriginMode::Free, Weighting::InverseX}, "Benzoylecgonine");
    data.AddQCPoint(1.5, 3650, "QC low", 3001);
    data.AddQCPoint(40, 95800, "QC high", 3002);
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(data, 5, 101, TRUE);
    ctrl.SetConcentrationText("ng/mL");
    ctrl.SetShowHeader(true);
    ctrl.SetPrintColours();

    const int dpi = 600;
    // Multiplying before dividing keeps the integer arithmetic exact: 360 × 600 / 96 = 2250 and
    // 240 × 600 / 96 = 1500. With a gap of 75 the image is 4575 pixels wide.
    const int width = 360 * dpi / 96;
    const int height = 240 * dpi / 96;
    const int gap = dpi / 8;
    HDC image = qr::gdi::CreateImageDC(2 * width + gap, height, dpi, dpi);
    qr::test::RecordedChartPage page(2 * width + gap, height, dpi);
    ctrl.SetPrintFonts(&page.dc);
    ctrl.AutoRange(false);
    // Both charts go onto one page in two passes, each with a single graph enabled and its own
    // area: residuals from 0 to 2250, the response curve from 2325 to 4575.
    ctrl.EnableGraph(2, true);
    ctrl.EnableGraph(1, false);
    ctrl.SetArea(&page.dc, CRect(0, 0, width, height));
    ctrl.OnPrint(&page.dc, nullptr);
    ctrl.EnableGraph(2, false);
    ctrl.EnableGraph(1, true);
    ctrl.SetArea(&page.dc, CRect(width + gap, 0, 2 * width + gap, height));
    ctrl.OnPrint(&page.dc, nullptr);
    // The recording is closed only after both passes, then played into the image, which is saved
    // before its device context is deleted.
    qr::gdi::Replay(page.Close(), image);
    std::string error;
    ASSERT_TRUE(qr::gdi::SaveImagePng(image, "calibration-chart.png", error)) << error;
    DeleteDC(image);
    const std::string png = qr::test::ReadFile("calibration-chart.png");
    ASSERT_GT(png.size(), 8U);
    // A PNG file starts with an eight-byte signature whose first byte is 0x89, so the letters
    // begin at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // The same calibration by level, both graphs stacked in one cell.
    HDC stackedImage = qr::gdi::CreateImageDC(width, 2 * height, dpi, dpi);
    qr::test::RecordedChartPage stacked(width, 2 * height, dpi);
    ctrl.SetDisplayRFHorizontalPoints(1);
    ctrl.AutoRange(false);
    // The response graph is still enabled from the second pass, so turning this one on gives both.
    // The last argument of SetArea stacks them in the double-height cell.
    ctrl.EnableGraph(2, true);
    ctrl.SetArea(&stacked.dc, CRect(0, 0, width, 2 * height), false, true);
    ctrl.OnPrint(&stacked.dc, nullptr);
    qr::gdi::Replay(stacked.Close(), stackedImage);
    ASSERT_TRUE(qr::gdi::SaveImagePng(stackedImage, "calibration-by-level.png", error)) << error;
    DeleteDC(stackedImage);
}

} // namespace

namespace {

// A chart printed into a PDF file: its texts, extracted by pdftotext, carry
// the equation and r² with the superscript two as the font draws it.
TEST(CalibrationChart, PrintsIntoAPdfWhoseTextHoldsTheFigures) {
    qr::test::TempDir dir;
    const std::string pdf = dir.file("chart.pdf");
    qr::gdi::PrinterJobSettings settings;
    settings.kind = qr::gdi::OutputKind::Pdf;
    settings.page.dpi = 600;
    // Gives the print job its output path in the temporary directory and accepts it. The path is
    // captured by value, so the callback holds its own copy.
    settings.resolveOutput = [pdf](const DOCINFO&, std::string& path, DWORD&, std::string&) {
        path = pdf;
        return true;
    };
    HDC printer = qr::gdi::CreatePrinterJobDC(settings);
    ASSERT_NE(printer, nullptr);
    CDC dc;
    dc.Attach(printer);
    ASSERT_GT(dc.StartDoc("calibration"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(calibration(kStandards, {}), 5, 101, TRUE);
    ctrl.SetConcentrationText("ng/mL");
    ctrl.SetPrintColours();
    ASSERT_TRUE(ctrl.SetPrintFonts(&dc));
    ctrl.EnableGraph(CQuanCalibrationCtrl::ResidualGraphID, false);
    // The chart is set in from the page origin by 600 pixels, one inch at this resolution, and has
    // the same size as on the recorded pages.
    ctrl.SetArea(&dc, CRect(600, 600, 600 + 2250, 600 + 1500));
    ctrl.OnPrint(&dc, nullptr);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    // The handle is taken back from the CDC before it is deleted, so that the wrapper's destructor
    // does not delete it a second time. The file is read only after EndDoc has finished the
    // document.
    dc.Detach();
    DeleteDC(printer);

    int status = 0;
    const std::string text = qr::test::RunCommand("pdftotext -layout '" + pdf + "' -", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(text.find("y = 1.96 x + 0.1"), std::string::npos) << text;
    // pdftotext writes UTF-8, where the superscript two is the bytes C2 B2, while the control's
    // own text has the single byte B2.
    EXPECT_NE(text.find("r\xC2\xB2 = 0.9983"), std::string::npos) << text;
    EXPECT_NE(text.find("Concentration (ng/mL)"), std::string::npos) << text;
}

// The chart of a dataset's calibration, read as the calibration section
// reads it, shows the fit the dataset library made of the same points.
TEST(CalibrationChart, DatasetCalibrationWithQcPointsKeepsTheFitOfItsStandards) {
    CQuanDataManager manager;
    std::string error;
    ASSERT_TRUE(manager.Load(qr::test::SourceDir() + "/examples/demo.json", error)) << error;
    const int group = manager.GetGroupID(CQuanDataManager::RelFirst, 0);
    const int calibrationID = manager.GetGroupCalibrationID(group);
    CUIntArray compounds;
    ASSERT_TRUE(manager.GetCalibrationCompoundIDList(calibrationID, compounds));
    ASSERT_GT(compounds.GetSize(), 0);
    const int compound = static_cast<int>(compounds[compounds.GetSize() - 1]);
    CCalibrationData data;
    ASSERT_TRUE(manager.GetCalibrationCompound(calibrationID, compound, data));
    std::vector<qr::numerics::CalibrationPoint> standards;
    // The standards are copied out before QC points are appended to data, so the direct fit below
    // works on the standards alone.
    for (int i = 0; i < data.GetNumberOfPoints(); ++i) {
        const auto& p = data.GetPoint(i);
        standards.push_back({p.x, p.y, p.excluded});
    }
    const int qc = manager.AppendQCCaliPoints(group, compound, data);

    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(data, calibrationID, compound, TRUE);
    // A second, fresh read of the same compound, without QC points. If appending them affected the
    // fit, the two equations would differ.
    CCalibrationData standardsOnly;
    ASSERT_TRUE(manager.GetCalibrationCompound(calibrationID, compound, standardsOnly));
    CQuanCalibrationCtrl reference;
    reference.SetCalibration(standardsOnly, calibrationID, compound, TRUE);
    EXPECT_EQ(std::string(ctrl.GetEquationText()), std::string(reference.GetEquationText()));

    const auto fit = qr::numerics::FitCalibration(standards, data.GetFitOptions());
    ASSERT_TRUE(fit.IsValid());
    ASSERT_TRUE(fit.rSquared.has_value());
    EXPECT_EQ(std::string(ctrl.GetRSquaredText()),
              "r\xB2 = " + qr::numerics::FormatRSquared(*fit.rSquared));
    EXPECT_LT(*fit.rSquared, 1);
    // With four decimals a value such as 0.99997 would read 1.0000 and look like a perfect fit;
    // the text has to show enough digits to stay below 1.
    EXPECT_EQ(std::string(ctrl.GetRSquaredText()).find("1.0000"), std::string::npos)
        << "an r\xB2 below 1 is not rounded up";

    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    // Without QC points there is no legend diamond either, so the count is 0 rather than 1; with
    // two QC points it is 3.
    EXPECT_EQ(chart.count("Polygon", 4), qc > 0 ? static_cast<size_t>(qc) + 1 : 0U)
        << "one diamond per QC point, and the legend's";
    EXPECT_TRUE(chart.hasText(std::string(ctrl.GetEquationText()) + "     " +
                              std::string(ctrl.GetRSquaredText())));
}

// The summary's curve description and the chart header write the same
// curve the same way: an intercept below 0 is subtracted, r² has the same
// digits.
TEST(CalibrationChart, HeaderAndSummaryDescriptionAgree) {
    // Fitted: y = 0.498333 x - 0.0233333, r² = 0.999989 (shown as 0.99999).
    const CCalibrationData data =
        calibration({{1, 0.47}, {2, 0.98}, {5, 2.48}, {10, 4.94}, {20, 9.95}}, {});
    CQuanCalibrationCtrl ctrl;
    ctrl.SetCalibration(data, 5, 101, TRUE);
    const std::string equation(ctrl.GetEquationText());
    const std::string description(data.GetDescription());
    // The sign checks below mean something only if the intercept really is negative, so this is
    // made sure of first.
    ASSERT_LT(data.GetFit().a, 0);
    EXPECT_EQ(equation.find("+ -"), std::string::npos) << equation;
    EXPECT_EQ(description.find("+ -"), std::string::npos) << description;
    // Drops "y = " and turns the header's notation into the description's: "0.498333 x -
    // 0.0233333" becomes "0.498333 * x - 0.0233333".
    std::string plain = equation.substr(4);
    // The search goes on four characters further because the inserted " * x" is that long and
    // itself ends in " x". Starting again at the same place would find it over and over and never
    // end.
    for (size_t at = plain.find(" x"); at != std::string::npos; at = plain.find(" x", at + 4)) {
        plain.replace(at, 2, " * x");
    }
    // The newline pins the end of the equation, so further digits or terms in the description
    // would not pass.
    EXPECT_NE(description.find("Response = " + plain + "\n"), std::string::npos)
        << description << " / " << equation;
    const std::string r2 = std::string(ctrl.GetRSquaredText()).substr(std::strlen("r\xB2 = "));
    EXPECT_NE(description.find("R^2 = " + r2), std::string::npos) << description;
}

// A quadratic that turns over inside its range says so in its header.
TEST(CalibrationChart, HeaderWarnsOfACurveThatTurnsOver) {
    std::vector<Std> points;
    for (const double x : {1.0, 10.0, 25.0, 50.0, 100.0}) {
        // The points lie exactly on a parabola with its top at 2 / (2 × 0.015) = 66.6667, between
        // the standards at 50 and 100: the response falls from 62.5 to 50 there.
        points.push_back({x, 2 * x - 0.015 * x * x});
    }
    CQuanCalibrationCtrl ctrl;
    // Only the fit type is given; origin and weighting keep their defaults.
    ctrl.SetCalibration(calibration(points, {FitType::Quadratic}), 5, 101, TRUE);
    PrintedChart chart(ctrl, CQuanCalibrationCtrl::ResponseGraphID);
    EXPECT_TRUE(chart.hasText(std::string(ctrl.GetEquationText()) + "     " +
                              std::string(ctrl.GetRSquaredText()) +
                              "     curve not monotonic (turns at x = 66.6667)"));
}

} // namespace
