// The Sample Template section laid out through the driver: pages per sample
// and page template, print modes and print ranges of the windows, compound
// and trace matching, a layout that cannot be read, windows with no room
// for a chart, and charts placed in their scaled layout rectangles.
//
// tests/sections/data/sample-template.json: compounds Alpha and Beta, three
// samples. Alpha's traces A1, A2, A3 integrate 1.0-1.4, 1.2-1.8, 1.1-1.5;
// its largest peak is on A2 (1.3), A1's is at 1.6. Beta's trace B1
// integrates 0.1-1.0 with its peak at 0.2. Every trace runs from 0 to 4 min.
#include "host/template/CCompoundTemplate.h"
#include "tests/sections/SectionFixture.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>

using qr::test::DrawnText;
using qr::test::FindText;
using qr::test::SectionFixture;

namespace {

// A 200 x 100 layout: W1 and W2 side by side in the top half, W3 a strip
// too low for a chart under a bold line, W4 of no size.
const char* const kLayout = "<BREVANT_TEMPLATE>\n"
                            "  <PAGE width=\"200\" height=\"100\" />\n"
                            "  <WINDOW name=\"W1\" x=\"10\" y=\"5\" w=\"80\" h=\"40\" />\n"
                            "  <WINDOW name=\"W2\" x=\"110\" y=\"5\" w=\"80\" h=\"40\" />\n"
                            "  <WINDOW name=\"W3\" x=\"10\" y=\"60\" w=\"80\" h=\"0.5\" />\n"
                            "  <WINDOW name=\"W4\" x=\"110\" y=\"60\" w=\"0\" h=\"0\" />\n"
                            "</BREVANT_TEMPLATE>\n";

struct Window {
    const char* compound;
    const char* id;
    std::vector<const char*> traces;
    CTemplatePrintMode mode = kTemplatePrintOverlay;
    CTemplatePrintRange range = kTemplateRangeAcquisition;
    float start = 0;
    float end = 0;
    const char* alias = "";
};

bool isNumber(const std::string& text) {
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// The time ticks of a chart: the numbers on the line just above the time
// axis title.
std::vector<double> timeTicks(const std::vector<DrawnText>& texts) {
    std::vector<double> ticks;
    const DrawnText* title = FindText(texts, "Time (min)");
    if (!title) {
        return ticks;
    }
    int line = -1;
    for (const DrawnText& text : texts) {
        if (text.baseline < title->baseline && isNumber(text.text)) {
            line = std::max(line, text.baseline);
        }
    }
    for (const DrawnText& text : texts) {
        if (text.baseline == line && isNumber(text.text)) {
            ticks.push_back(std::strtod(text.text.c_str(), nullptr));
        }
    }
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

int count(const std::vector<DrawnText>& texts, const std::string& prefix) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const DrawnText& t) {
        return t.text.rfind(prefix, 0) == 0;
    }));
}

} // namespace

class SampleTemplateSection : public SectionFixture {
protected:
    SampleTemplateSection() {
        UseFile("sample-template.json");
        OnlySections({SectionType::SampleTemplate});
        m_format.m_bReportSampleTemplateChroStyleGraphHeader = true;
        m_format.m_bReportSampleTemplateChroAnnotationCompound = true;
        m_layout = m_files.file("layout.xml");
        qr::test::WriteFile(m_layout, kLayout);
        m_format.m_SampleTemplatePages.clear();
    }
    // A page template on the layout file with the windows.
    CCompoundTemplate& AddPage(const std::vector<Window>& windows, const std::string& layout = "") {
        CCompoundTemplate& page = m_format.m_SampleTemplatePages.emplace_back();
        page.LoadTemplate(layout.empty() ? m_layout : layout);
        for (const Window& w : windows) {
            CCompoundWindowTemplate window;
            window.SetCompoundName(w.compound);
            window.SetTemplateID(w.id);
            window.SetPrintMode(w.mode);
            window.SetPrintRange(w.range);
            window.SetStartRT(w.start);
            window.SetEndRT(w.end);
            window.SetAlias(w.alias);
            CCompoundTraceArray traces;
            for (const char* trace : w.traces) {
                traces.AddTrace(trace, "");
            }
            window.SetTraceList(traces);
            page.AddCompound(window);
        }
        return page;
    }
    // The graphs of compound on a page: each labels its peak with the
    // compound's name.
    int Graphs(int page, const std::string& compound) const {
        int graphs = 0;
        for (const DrawnText& text : PageTexts(page)) {
            graphs += text.text == compound;
        }
        return graphs;
    }

    qr::test::TempDir m_files;
    std::string m_layout;
};

TEST_F(SampleTemplateSection, EverySamplePrintsEveryPageTemplateOnItsOwnPage) {
    AddPage({{"Alpha", "W1", {"A1"}}});
    AddPage({{"Beta", "W2", {"B1"}}});
    ASSERT_EQ(Layout(false, {1, 2, 3}), 6);
    for (int sample = 1; sample <= 3; ++sample) {
        const std::string name = "Name: ST-" + std::to_string(sample) + ",";
        SCOPED_TRACE(name);
        const int first = 2 * sample - 1;
        EXPECT_EQ(PagesWith(name), (std::vector<int>{first, first + 1}));
        // The group title block on the sample's first page only.
        EXPECT_TRUE(FindText(PageTexts(first), "Method: Panel"));
        EXPECT_FALSE(FindText(PageTexts(first + 1), "Method: Panel"));
        EXPECT_EQ(Graphs(first, "Alpha"), 1);
        EXPECT_EQ(Graphs(first + 1, "Beta"), 1);
    }
}

TEST_F(SampleTemplateSection, OverlayDrawsTheTracesInOnePlotCombinedInBands) {
    struct Case {
        CTemplatePrintMode mode;
        int plots;
    } cases[] = {{kTemplatePrintOverlay, 1}, {kTemplatePrintCombined, 3}};
    for (const Case& c : cases) {
        m_format.m_SampleTemplatePages.clear();
        AddPage({{"Alpha", "W1", {"A1", "A2", "A3"}, c.mode}});
        ASSERT_EQ(Layout(false, {1}), 1);
        const auto texts = PageTexts(1);
        // Three graphs whatever the mode, on one time axis.
        EXPECT_EQ(Graphs(1, "Alpha"), 3) << c.mode;
        EXPECT_EQ(count(texts, "Time (min)"), 1) << c.mode;
        // Each plot has an intensity axis of its own.
        EXPECT_EQ(count(texts, "Intensity"), c.plots) << c.mode;
    }
}

TEST_F(SampleTemplateSection, ThePrintRangeSetsTheTimeAxis) {
    struct Case {
        const char* what;
        Window window;
        double low;
        double high;
    } cases[] = {
        {"integration: the union of 1.0-1.4 and 1.2-1.8",
         {"Alpha", "W1", {"A1", "A2"}, kTemplatePrintOverlay, kTemplateRangeIntegration},
         1.0,
         1.8},
        {"peak-centred on A1's peak at 1.6, not A2's larger one",
         {"Alpha", "W1", {"A1", "A2"}, kTemplatePrintOverlay, kTemplateRangePeakCentering},
         1.0,
         2.2},
        {"peak-centred at 0.2 over 0.1-1.0 moved up to start at 0",
         {"Beta", "W1", {"B1"}, kTemplatePrintOverlay, kTemplateRangePeakCentering},
         0.0,
         1.6},
        {"user-defined",
         {"Alpha", "W1", {"A1"}, kTemplatePrintOverlay, kTemplateRangeUserDefined, 2.0f, 3.5f},
         2.0,
         3.5},
        {"acquisition: the whole trace",
         {"Alpha", "W1", {"A1"}, kTemplatePrintOverlay, kTemplateRangeAcquisition},
         0.0,
         4.0},
    };
    for (const Case& c : cases) {
        m_format.m_SampleTemplatePages.clear();
        AddPage({c.window});
        ASSERT_EQ(Layout(false, {1}), 1) << c.what;
        const std::vector<double> ticks = timeTicks(PageTexts(1));
        ASSERT_GE(ticks.size(), 3u) << c.what;
        // The ticks lie in the range and reach to within a step of its ends
        // (a range ending off the tick step, 3.5 by 0.2, ends on 3.4).
        const double step = ticks[1] - ticks[0];
        EXPECT_GE(ticks.front(), c.low - 1e-9) << c.what;
        EXPECT_LT(ticks.front(), c.low + step - 1e-9) << c.what;
        EXPECT_LE(ticks.back(), c.high + 1e-9) << c.what;
        EXPECT_GT(ticks.back(), c.high - step + 1e-9) << c.what;
    }
}

TEST_F(SampleTemplateSection, CompoundsMatchInAnyCaseTracesExactly) {
    struct Case {
        const char* compound;
        const char* trace;
        bool drawn;
    } cases[] = {
        {"Alpha", "A1", true},
        {"aLPHA", "A1", true},
        {"Alpha", "a1", false},
        {"Gamma", "A1", false},
    };
    for (const Case& c : cases) {
        m_format.m_SampleTemplatePages.clear();
        Window window{c.compound, "W1", {c.trace}};
        window.alias = "the window";
        AddPage({window});
        ASSERT_EQ(Layout(false, {1}), 1);
        const auto texts = PageTexts(1);
        EXPECT_EQ(FindText(texts, "Time (min)") != nullptr, c.drawn) << c.compound << c.trace;
        // A window whose compound is found shows its alias even without a
        // chart; one whose compound is not is skipped.
        EXPECT_EQ(FindText(texts, "the window") != nullptr, std::string(c.compound) != "Gamma")
            << c.compound;
    }
}

TEST_F(SampleTemplateSection, ALayoutThatCannotBeReadSaysSoOnItsPage) {
    const std::string broken = m_files.file("plate-96.xml");
    qr::test::WriteFile(broken, "<BREVANT_TEMPLATE>\n<WINDOW name=\"W1\"\n</BREVANT_TEMPLATE>\n");
    struct Case {
        std::string layout;
        std::string notice;
    } cases[] = {
        {m_files.file("missing.xml"), "layout " + m_files.file("missing.xml") +
                                          " could not be read: Cannot read " +
                                          m_files.file("missing.xml")},
        {broken, "layout " + broken + " could not be read: " + broken + ":3:"},
    };
    for (const Case& c : cases) {
        m_format.m_SampleTemplatePages.clear();
        AddPage({{"Alpha", "W1", {"A1"}}}, c.layout);
        AddPage({{"Alpha", "W1", {"A1"}}});
        ASSERT_EQ(Layout(false, {1}), 2);
        EXPECT_TRUE(FindText(PageTexts(1), c.notice)) << c.notice;
        EXPECT_FALSE(FindText(PageTexts(1), "Time (min)"));
        // The next page's layout is read and drawn as ever.
        EXPECT_TRUE(FindText(PageTexts(2), "Time (min)"));
    }
}

TEST_F(SampleTemplateSection, AFormatWithoutTemplatePagesSaysSoOnce) {
    m_format.m_SampleTemplatePages.emplace_back();
    ASSERT_EQ(Layout(), 1);
    EXPECT_EQ(CountTexts("No sample template pages to report"), 1);
    EXPECT_EQ(CountTexts("Name:"), 0);
}

TEST_F(SampleTemplateSection, AWindowWithNoRoomDrawsNoChart) {
    struct Case {
        const char* id;
        const char* alias;
    } cases[] = {{"W3", "strip"}, {"W4", ""}};
    for (const Case& c : cases) {
        m_format.m_SampleTemplatePages.clear();
        Window window{"Alpha", c.id, {"A1"}};
        window.alias = c.alias;
        AddPage({window});
        ASSERT_EQ(Layout(false, {1}), 1);
        EXPECT_EQ(FindText(PageTexts(1), "strip") != nullptr, *c.alias != '\0') << c.id;
        EXPECT_FALSE(FindText(PageTexts(1), "Time (min)")) << c.id;
        EXPECT_FALSE(FindText(PageTexts(1), "Intensity")) << c.id;
    }
}

TEST_F(SampleTemplateSection, ChartsLandInsideTheirScaledRectangles) {
    Window left{"Alpha", "W1", {"A1", "A2"}, kTemplatePrintCombined};
    left.alias = "left";
    Window right{"Beta", "W2", {"B1"}};
    right.alias = "right";
    AddPage({left, right});
    ASSERT_EQ(Layout(false, {1}), 1);
    const auto texts = PageTexts(1);
    const DrawnText* leftAlias = FindText(texts, "left");
    const DrawnText* rightAlias = FindText(texts, "right");
    const DrawnText* heading = FindText(texts, "Name: ST-1,");
    ASSERT_TRUE(leftAlias && rightAlias && heading);
    // The layout is scaled into the space under the titles, not the page.
    EXPECT_GT(leftAlias->baseline, heading->baseline);
    // Both windows sit at the layout's top edge 5/100: their aliases share
    // a line, and left edges at 10/200 and 110/200 of the printable width.
    const int width = m_driver->GetPages()[0].PageSize().cx;
    EXPECT_EQ(leftAlias->baseline, rightAlias->baseline);
    EXPECT_EQ(leftAlias->x, 10 * width / 200);
    EXPECT_EQ(rightAlias->x, 110 * width / 200);

    cairo_surface_t* surface =
        cairo_image_surface_create_from_png(RenderPng(1, "windows.png").c_str());
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int columns = cairo_image_surface_get_width(surface);
    const int rows = cairo_image_surface_get_height(surface);
    // Ink in columns [from, to) of the printable width (in 200ths) between
    // the rows: rendered at 100 pixels an inch from 300 dpi.
    const auto ink = [&](int from, int to, int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom && y < rows; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
            for (int x = from * columns / 200; x < to * columns / 200; ++x) {
                dark += (row[x] & 0xFF) < 0x80;
            }
        }
        return dark;
    };
    const int top = leftAlias->baseline / 3 + 10;
    // The area's height from the alias line: the windows end at 45/100,
    // so the charts fill about 40% of what is left of the page.
    const int chartsEnd = top + (rows - top) * 35 / 100;
    EXPECT_GT(ink(10, 90, top, chartsEnd), 1000) << "left chart";
    EXPECT_GT(ink(110, 190, top, chartsEnd), 1000) << "right chart";
    EXPECT_EQ(ink(0, 9, top, rows), 0) << "left of the left window";
    EXPECT_EQ(ink(91, 109, top, rows), 0) << "between the windows";
    EXPECT_EQ(ink(191, 200, top, rows), 0) << "right of the right window";
    EXPECT_EQ(ink(0, 200, top + (rows - top) * 50 / 100, rows * 95 / 100), 0) << "below them";
    cairo_surface_destroy(surface);
}
