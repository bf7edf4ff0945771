// The section base: the request's selections filtered for a group, the
// footer band, the group title block and page breaks inside a section.
#include "host/report/CKROPrintBase.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/Devices.h"
#include "sections/CReportSection.h"
#include "sections/RequestLists.h"
#include "tests/sections/SectionFixture.h"

using qr::test::DrawnText;
using qr::test::FindText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

CUIntArray list(std::initializer_list<UINT> values) {
    CUIntArray out;
    for (UINT v : values) {
        out.Add(v);
    }
    return out;
}

std::vector<UINT> vec(const CUIntArray& a) {
    return std::vector<UINT>(a.begin(), a.end());
}

// A report engine whose page header is one line, laying out on an A4 page
// at 300 dpi.
class HeaderEngine : public CKROPrintBase {
public:
    // Draws at the y it is given and returns the y one normal line lower, which is where the body
    // of the page may begin.
    int DoHeader(int y) override {
        GetDC()->TextOut(0, y, "page header");
        return y + NormalHeight();
    }
};

// The request's lists as a print job hands them to its sections.
class Lists : public qr::sections::RequestLists {
public:
    CUIntArray groups;
    CUIntArray samples;
    CUIntArray compounds;

    void GetGroups(CUIntArray& out) const override { out.Copy(groups); }
    void GetSamples(CUIntArray& out) const override { out.Copy(samples); }
    void GetCompounds(CUIntArray& out) const override { out.Copy(compounds); }
};

// The section base with the state a section's Print sets.
class ProbeSection : public CReportSection {
public:
    using CReportSection::CReportSection;
    using CReportSection::m_bTitlePending;
    using CReportSection::m_nCurrentGroupID;

    int Print(const qr::sections::SectionContext& context) override { return context.y; }
};

class ReportSection : public SectionFixture {
protected:
    // Lays out with a plain engine: the section drawing on its page 1.
    void Start(const std::vector<UINT>& groups) {
        // A new page handle replaces the old one without freeing it, so a test that starts more
        // than once must detach and delete the page before the next call.
        m_page = qr::gdi::CreateImageDC(2480, 3508, kDpi, 30.0);
        m_dc.Attach(m_page);
        m_engine.SetMargin(CRect(0, 0, 0, 0));
        // Generate gives the engine the DC that DoHeader then draws through, so it comes first.
        // The direct DoHeader call puts the header line at the top of page 1.
        m_engine.Generate(&m_dc, &m_layoutInfo);
        m_engine.DoHeader(0);
        for (UINT g : groups) {
            m_lists.groups.Add(g);
        }
        m_section = std::make_unique<ProbeSection>(&m_manager, &m_formatInfo, &m_lists);
        m_section->SetContext(&m_dc, &m_layoutInfo, &m_engine);
    }
    // Ends the layout; the texts of every page.
    std::vector<std::vector<DrawnText>> Finish() {
        // Called for its effect of ending the layout, so it has to come before GetPages; the count
        // it returns is not used.
        m_engine.GetPageCount(&m_dc);
        std::vector<std::vector<DrawnText>> pages;
        for (const auto& page : m_engine.GetPages()) {
            pages.push_back(qr::test::TextsOf(page));
        }
        return pages;
    }
    ~ReportSection() override {
        // A test that loops frees its page itself and sets m_page to null, which keeps this from
        // deleting the handle twice. Detach comes first so that m_dc, destroyed after this body,
        // no longer holds the deleted handle.
        if (m_page) {
            m_dc.Detach();
            DeleteDC(m_page);
        }
    }

    HDC m_page = nullptr;
    CDC m_dc;
    CPrintInfo m_layoutInfo;
    HeaderEngine m_engine;
    Lists m_lists;
    // Declared last so it is destroyed first, while the DC, engine, layout info and lists it
    // points to still exist.
    std::unique_ptr<ProbeSection> m_section;
};

} // namespace

TEST_F(ReportSection, SelectedPositionsPickIDsInRequestOrder) {
    SmallDataset data;
    data.groupNames = {"Batch A", "Batch B"};
    // Sample IDs run on across groups, so Batch A holds 1 to 5 and Batch B 6 to 10. Both groups
    // use the one method, so compound IDs are 1 to 3 in either.
    data.samplesPerGroup = 5;
    data.compounds = 3;
    Use(data);
    // Positions count from 1 within the group. For group 2, {3, 1, 7} gives 5 + 3 = 8 and 5 + 1 =
    // 6, while 7 is past the five samples and is dropped. In {0, 2, 2, 6} the 0 and the 6 fall out
    // and the repeated 2 gives 7 twice, so order and duplicates are kept.
    struct Case {
        std::vector<UINT> positions;
        int group;
        std::vector<UINT> samples;   // IDs
        std::vector<UINT> compounds; // IDs
    } cases[] = {
        {{3, 1, 7}, 1, {3, 1}, {3, 1}},
        {{3, 1, 7}, 2, {8, 6}, {3, 1}},
        {{0, 2, 2, 6}, 2, {7, 7}, {2, 2}},
        {{}, 1, {}, {}},
        {{1}, 9, {}, {}}, // a group the dataset does not have
    };
    for (const Case& c : cases) {
        Lists lists;
        for (UINT p : c.positions) {
            lists.samples.Add(p);
            lists.compounds.Add(p);
        }
        ProbeSection section(&m_manager, &m_formatInfo, &lists);
        // The arrays start with a value no case expects, so a call that only appended, or returned
        // early without clearing, would fail.
        CUIntArray samples = list({99});
        CUIntArray compounds = list({99});
        section.GetReportSampleIDs(c.group, samples);
        section.GetReportCompoundIDs(c.group, compounds);
        EXPECT_EQ(vec(samples), c.samples) << "group " << c.group;
        EXPECT_EQ(vec(compounds), c.compounds) << "group " << c.group;
    }
    // Without a dataset there is nothing to pick from.
    Lists lists;
    lists.samples = list({1, 2});
    ProbeSection orphan(nullptr, &m_formatInfo, &lists);
    CUIntArray out = list({5});
    orphan.GetReportSampleIDs(1, out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(ReportSection, FooterBandFollowsFooterTextAndSignedEvents) {
    // A review takes two lines even without an acceptance, since its stamp has a line below the
    // one the acceptance and the footer text share. That is why {true, true, false} keeps one line
    // and not two.
    struct Case {
        bool footer;
        bool accepted;
        bool reviewed;
        int lines; // normal lines kept free at the foot of the page
    } cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 1},
        {false, false, true, 2},  {true, true, true, 2},   {true, true, false, 1},
    };
    for (const Case& c : cases) {
        SmallDataset data;
        data.accepted = c.accepted;
        data.reviewed = c.reviewed;
        Use(data);
        m_format.m_bReportFooterEnable = c.footer;
        Start({1});
        CSize printable;
        m_section->GetPrintableSize(printable);
        const CSize page = m_engine.GetPageSize();
        EXPECT_EQ(printable.cx, page.cx);
        EXPECT_EQ(printable.cy, page.cy - c.lines * m_engine.NormalHeight())
            << "footer " << c.footer << " accepted " << c.accepted << " reviewed " << c.reviewed;

        // The stamp sits in that band, right-aligned, reviewed at the foot.
        m_format.m_strReportFooter = "Lab footer";
        m_section->Footer(printable.cy);
        const auto pages = Finish();
        ASSERT_EQ(pages.size(), 1u);
        const DrawnText* reviewed = FindText(pages[0], "Reviewed: 02-Dec-2025 11:00  R. Reviewer");
        const DrawnText* accepted = FindText(pages[0], "Accepted: 02-Dec-2025 11:00  A. Approver");
        const DrawnText* footer = FindText(pages[0], "Lab footer");
        EXPECT_EQ(reviewed != nullptr, c.reviewed);
        EXPECT_EQ(accepted != nullptr, c.accepted);
        EXPECT_EQ(footer != nullptr, c.footer);
        for (const DrawnText* text : {reviewed, accepted, footer}) {
            if (text) {
                // A text in the band has its baseline below the band's top and no lower than the
                // page's edge; a baseline at or above printable.cy would run into the body.
                EXPECT_GT(text->baseline, printable.cy) << text->text;
                EXPECT_LE(text->baseline, page.cy) << text->text;
            }
        }
        if (reviewed && accepted) {
            EXPECT_LT(accepted->baseline, reviewed->baseline);
        }
        m_dc.Detach();
        DeleteDC(m_page);
        m_page = nullptr;
    }
}

TEST_F(ReportSection, GroupTitleBlockIsThreeBoldLinesOrFourWithTheGroupLine) {
    SmallDataset data;
    data.groupNames = {"Batch A", ""};
    Use(data);
    // The group line appears only when more than one group is reported, and a group with an empty
    // name loses the dash as well as the name. The time after the method name is its modified time
    // from the dataset, not its created time.
    struct Case {
        std::vector<UINT> groups; // reported
        int group;
        std::vector<std::string> lines;
    } cases[] = {
        {{1}, 1, {"Method: Panel 02 Nov 2025 08:30:00", "Calibration: Curve A"}},
        {{1, 2},
         1,
         {"Group 1 - Batch A", "Method: Panel 02 Nov 2025 08:30:00", "Calibration: Curve A"}},
        {{1, 2}, 2, {"Group 2", "Method: Panel 02 Nov 2025 08:30:00", "Calibration: Curve A"}},
    };
    for (const Case& c : cases) {
        Start(c.groups);
        const int top = 500;
        int y = top;
        const int height = m_section->PrintGroupTitle(c.group, y);
        EXPECT_EQ(y, top) << "y is left alone";
        const int boldLines = static_cast<int>(c.lines.size()) + 1; // and one blank line
        EXPECT_EQ(height, boldLines * m_engine.BoldHeight());
        const auto pages = Finish();
        std::vector<std::string> drawn;
        int previous = top;
        for (const DrawnText& text : pages[0]) {
            if (text.text == "page header") {
                continue;
            }
            drawn.push_back(text.text);
            EXPECT_TRUE(text.bold) << text.text;
            EXPECT_GT(text.baseline, previous) << text.text;
            EXPECT_EQ(text.x, 0);
            // The first line is compared with the block's top, which is no baseline, so only the
            // later lines can be checked for an exact step of one bold line.
            if (drawn.size() > 1) {
                EXPECT_EQ(text.baseline - previous, m_engine.BoldHeight()) << text.text;
            }
            previous = text.baseline;
        }
        EXPECT_EQ(drawn, c.lines);
        m_dc.Detach();
        DeleteDC(m_page);
        m_page = nullptr;
    }
}

TEST_F(ReportSection, PrintingResumesAtTheSectionStartAfterAPageBreak) {
    Use(SmallDataset{});
    Start({1});
    const int start = 1200; // well below the one-line page header
    m_section->BeginSection(start);
    EXPECT_EQ(m_layoutInfo.m_rectDraw.top, start);
    m_layoutInfo.m_rectDraw.top = 3000; // the section has printed down to here
    m_section->m_nCurrentGroupID = 1;
    m_section->m_bTitlePending = true;
    bool newPage = true;
    // The break starts page 2 and puts the drawing top back from 3000 to 1200 before the titles
    // are drawn. One reported group means three bold lines, so the top ends at 1200 plus three
    // bold lines.
    m_section->PrintPendingTitles(newPage);
    EXPECT_EQ(m_layoutInfo.m_rectDraw.top, start + 3 * m_engine.BoldHeight())
        << "the title block printed at the section's start";
    CSize printable;
    m_section->GetPrintableSize(printable);
    EXPECT_EQ(m_layoutInfo.m_rectDraw.bottom, printable.cy);

    const auto pages = Finish();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(FindText(pages[0], "Method:"), nullptr);
    const DrawnText* method = FindText(pages[1], "Method:");
    ASSERT_NE(method, nullptr);
    const DrawnText* header = FindText(pages[1], "page header");
    ASSERT_NE(header, nullptr);
    // The line's top is the section's start: its baseline is one ascent
    // below, well under the page header.
    EXPECT_GT(method->baseline, start);
    EXPECT_LT(method->baseline, start + m_engine.BoldHeight());
}
