// Whole print jobs through the "Adobe PDF" printer, checked in the PDF files
// a user gets.
#include "platform/app/CDialog.h"
#include "platform/app/Controls.h"
#include "platform/os/ConfigFolder.h"
#include "print/CWorkspacePrint.h"
#include "resources/PrintDialogResources.h"
#include "tests/print/PrintFixture.h"

#include <algorithm>
#include <filesystem>
#include <regex>

using qr::test::PrintFixture;

namespace {

// Index of each needle in text, in order; npos when one is missing.
size_t inOrder(const std::string& text, std::initializer_list<const char*> needles) {
    // Each search starts where the previous needle was found, not behind it, so neighbouring
    // needles may share a character, as the space in "Tallisor " and " Report" can. On success the
    // position of the last needle is returned.
    size_t at = 0;
    for (const char* needle : needles) {
        at = text.find(needle, at);
        if (at == std::string::npos) {
            return at;
        }
    }
    return at;
}

bool isLandscape(const std::string& pdfInfo, int page) {
    std::smatch match;
    // Matches a pdfinfo line such as "Page    1 size:  595.28 x 841.89 pts", which is portrait
    // because the width is the smaller number. The blanks around the page number keep page 1 from
    // matching page 11. A page without such a line counts as not landscape.
    const std::regex size("Page +" + std::to_string(page) + " size: +([0-9.]+) x ([0-9.]+)");
    return std::regex_search(pdfInfo, match, size) && std::stod(match[1]) > std::stod(match[2]);
}

} // namespace

class PrintJob : public PrintFixture {
protected:
    std::string pdfInfo(const std::string& pdf) {
        // With a page range pdfinfo writes one size line per page, which isLandscape needs;
        // without it there is a single "Page size:" line. Pages after 99 would get no line.
        return qr::test::RunCommand("pdfinfo -f 1 -l 99 '" + m_output.file(pdf) + "'");
    }
    // The jobs of these tests go through this call. The tests vary the request and viewPrint,
    // while the other two flags stay true.
    void print(CQuanReportInfo request, bool viewPrint = false) {
        CWorkspacePrint::DoPrinting(request, true, viewPrint, true);
    }
};

TEST_F(PrintJob, EveryPageCarriesTheHeaderAndItsNumber) {
    print(Request());
    ASSERT_EQ(PdfFiles(), (std::vector<std::string>{"demo.pdf"}));
    const int pages = PageCount("demo.pdf");
    // Fatal on purpose: front() and back() below need at least one section.
    ASSERT_GT(pages, 3);
    std::vector<std::string> sections;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PageText("demo.pdf", page);
        EXPECT_NE(inOrder(text, {"Tallisor ", " Report", "Dataset:", "Last Altered:", "Printed:"}),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("demo.json"), std::string::npos);
        sections.push_back(SectionOf(text));
        // A new format numbers the pages of each section on their own.
        int number = 0, of = 0;
        EXPECT_TRUE(PageNumber(text, number, of)) << text;
        EXPECT_LE(number, of);
    }
    EXPECT_EQ(sections.front(), "Compound Summary");
    EXPECT_EQ(sections.back(), "Calibration");
    // Pages of one section have equal rank and may follow each other. The last page is expected to
    // be Calibration, rank 3, so an unknown title on an earlier page, rank 99, would break the
    // order and fail here.
    EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end(), [](const auto& a, const auto& b) {
        return SectionRank(a) < SectionRank(b);
    }));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintJob, SeparateSamplesGiveOnePdfPerSample) {
    CQuanReportInfo request = Request();
    request.SetSamples("2,4");
    request.SetPrintSeparate(true);
    print(request);
    const auto files = PdfFiles();
    ASSERT_EQ(files.size(), 2u);
    // The sample number follows the last underscore. PdfFiles() sorts the names, so with equal
    // beginnings the file for sample 2 comes before the one for sample 4.
    const size_t last = files[0].rfind('_');
    EXPECT_EQ(files[0].substr(0, last), files[1].substr(0, last)) << "only the sample part differs";
    EXPECT_EQ(files[0].substr(last), "_2.pdf");
    EXPECT_EQ(files[1].substr(last), "_4.pdf");

    qr::test::TempDir single;
    CQuanReportInfo one = Request();
    one.SetSamples("3");
    one.SetPrintSeparate(true);
    print(one);
    // The two files of the first job are still in the folder. A count of 3 shows that a separate
    // job for a single sample also gets a name of its own instead of replacing one of them.
    EXPECT_EQ(PdfFiles().size(), 3u);
}

TEST_F(PrintJob, SectionsFollowPrintOrderEachInItsOrientation) {
    struct Case {
        DWORD mask;
        std::vector<std::string> sections; // in the order they print
        std::vector<bool> landscape;
    } cases[] = {
        {0x0002 | 0x0040, {"Compound Summary", "Audit"}, {false, true}},
        {0x0020 | 0x0008, {"Totals", "Calibration"}, {false, false}},
        {0x0001, {"Sample"}, {true}},
    };
    // A true orientation flag means portrait: the landscape values in the table are the opposite
    // of these flags. Audit and Sample have false and are expected in landscape; the other three
    // are expected in portrait.
    m_format.m_bReportSummaryByCompoundOrient = true;
    m_format.m_bReportAuditOrient = false;
    m_format.m_bReportTotalsOrient = true;
    m_format.m_bReportCalibrationOrient = true;
    m_format.m_bReportSamplesOrient = false;
    for (const Case& c : cases) {
        // Removes the PDF of the previous case, so a job that prints nothing can't pass on old
        // pages. PageCount would then give 0 and the comparison of seen with the expected sections
        // would fail.
        std::filesystem::remove(m_output.file("demo.pdf"));
        m_format.m_dwSectionMask = c.mask;
        print(Request());
        const int pages = PageCount("demo.pdf");
        const std::string info = pdfInfo("demo.pdf");
        std::vector<std::string> seen;
        for (int page = 1; page <= pages; ++page) {
            const std::string section = SectionOf(PageText("demo.pdf", page));
            // Folds a run of pages into one entry: two Compound Summary pages and one Audit page
            // give two entries. A section that came back after another one would be added again
            // and fail the comparison below.
            if (seen.empty() || seen.back() != section) {
                seen.push_back(section);
            }
            const size_t index =
                std::find(c.sections.begin(), c.sections.end(), section) - c.sections.begin();
            // find gives the end for a section that was not asked for, which makes index equal to
            // the size. The test must stop here, because index is used on landscape in the next
            // line.
            ASSERT_LT(index, c.sections.size()) << section;
            EXPECT_EQ(isLandscape(info, page), c.landscape[index]) << section << " page " << page;
        }
        EXPECT_EQ(seen, c.sections);
    }
}

TEST_F(PrintJob, PageNumbersOverTheJobPerSectionOrNone) {
    struct Case {
        bool numbers;
        bool individual;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    // The format members keep their values between cases, so both switches are set anew for each
    // one.
    for (const Case& c : cases) {
        std::filesystem::remove(m_output.file("demo.pdf"));
        m_format.m_bReportPageNumbers = c.numbers;
        m_format.m_bReportGeneralIndividualNumbering = c.individual;
        print(Request());
        const int pages = PageCount("demo.pdf");
        // The sections of all pages are collected first, because the expected "of M" also counts
        // pages that come after the one being checked.
        std::vector<std::string> sections;
        for (int page = 1; page <= pages; ++page) {
            sections.push_back(SectionOf(PageText("demo.pdf", page)));
        }
        for (int page = 1; page <= pages; ++page) {
            const std::string text = PageText("demo.pdf", page);
            int number = 0, of = 0;
            if (!c.numbers) {
                EXPECT_FALSE(PageNumber(text, number, of)) << text;
                continue;
            }
            ASSERT_TRUE(PageNumber(text, number, of)) << text;
            if (c.individual) {
                const auto& section = sections[static_cast<size_t>(page - 1)];
                const auto first = std::find(sections.begin(), sections.end(), section);
                // first is the zero-based index of the section's first page. If pages 1 and 2 are
                // one section and pages 3 to 5 the next, page 4 has first at index 2 and must read
                // "Page 2 of 3". This relies on the pages of a section being next to each other.
                EXPECT_EQ(number, page - static_cast<int>(first - sections.begin()));
                EXPECT_EQ(of, std::count(sections.begin(), sections.end(), section));
            } else {
                EXPECT_EQ(number, page);
                EXPECT_EQ(of, pages);
            }
        }
    }
}

TEST_F(PrintJob, MarginsWithoutRoomPrintNothingAndSayWhy) {
    // Margins are in hundredths of an inch, so 500 reads as 5.00 in. The first case fails on width
    // alone: 5.00 + 5.00 is more than 7.76. The second fails on height alone: 6.00 + 5.60 = 11.60
    // would fit the 11.69 in of an A4 sheet but not the 11.19 in that can be printed on.
    const struct {
        int left, right, top, bottom;
        const char* margins;
    } cases[] = {
        {500, 500, 0, 0, "(left 5.00 in, right 5.00 in, top 0.00 in, bottom 0.00 in)"},
        {0, 0, 600, 560, "(left 0.00 in, right 0.00 in, top 6.00 in, bottom 5.60 in)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margins);
        // The sink collects messages over the whole test, and the comparison below expects just
        // the one from this case.
        m_messages.messages.clear();
        m_format.m_nReportLeftMargin = c.left;
        m_format.m_nReportRightMargin = c.right;
        m_format.m_nReportTopMargin = c.top;
        m_format.m_nReportBottomMargin = c.bottom;
        print(Request());
        EXPECT_TRUE(PdfFiles().empty());
        // A4 less the printer's unprintable quarter inch along each edge.
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  std::string("The report cannot be printed: the margins of its "
                                              "format ") +
                                  c.margins +
                                  " leave no room on the page, whose printable area is 7.76 x "
                                  "11.19 in."});
    }
}

TEST_F(PrintJob, ViewPrintPrintsTheExperimentSectionAlone) {
    // This mask contains the bits that select Sample, Compound Summary, Calibration, Totals and
    // Audit in the section order test. A single Experiment page therefore shows that view print
    // does not follow the mask.
    m_format.m_dwSectionMask = 0x7FEF;
    print(Request(), true);
    ASSERT_EQ(PdfFiles(), (std::vector<std::string>{"demo.pdf"}));
    ASSERT_EQ(PageCount("demo.pdf"), 1) << "the experiment section is not built yet";
    EXPECT_NE(PageText("demo.pdf", 1).find("Tallisor Experiment Report"), std::string::npos);
}

TEST_F(PrintJob, HeaderFormsWithAndWithoutSecurity) {
    // Default header, security off: title, dataset, last altered, printed.
    print(Request());
    std::string text = PageText("demo.pdf", 1);
    EXPECT_NE(inOrder(text, {"Report", "Dataset:", "Last Altered:", "Printed:"}),
              std::string::npos);
    EXPECT_EQ(text.find("Signature:"), std::string::npos);

    // Secured files and a signed dataset: the signature takes the place of
    // the last-altered line in the default form.
    qr::test::WriteFile(qr::os::ConfigFile("security.ini"),
                        "[Security]\nEnabled=1\nSecureFiles=1\nSessionOwner=analyst\n");
    print(Request());
    text = PageText("demo.pdf", 1);
    EXPECT_EQ(text.find("Last Altered:"), std::string::npos) << text;
    EXPECT_NE(inOrder(text, {"Dataset:", "Signature:", "At", "By", "Reason", "Printed:"}),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("By"), std::string::npos);
    EXPECT_NE(text.find("analyst"), std::string::npos);

    // Ordered header with the signature shown.
    m_format.m_bReportUseHeadingOrder = true;
    // Get fills a local column, so the changed column has to be written back with Set to take
    // effect in the format.
    for (int i = 0; i < m_format.m_ReportHeaderOrder.GetTotal(); ++i) {
        CColumn column;
        m_format.m_ReportHeaderOrder.Get(i, column);
        column.SetShown(true);
        m_format.m_ReportHeaderOrder.Set(i, column);
    }
    print(Request());
    text = PageText("demo.pdf", 1);
    // Unlike the default form, the ordered header shows the last-altered line and the signature
    // together.
    EXPECT_NE(inOrder(text, {"Dataset:", "Last Altered:", "Signature:"}), std::string::npos)
        << text;
    std::filesystem::remove(qr::os::ConfigFile("security.ini"));
}

TEST_F(PrintJob, TheDialogRefusesBadRangesAndItsChoicesArePrinted) {
    std::vector<std::string> seen;
    // The script runs while the dialog is open and plays the user. The first OK is refused and
    // leaves the dialog open, so the script can correct the groups and confirm again.
    qr::app::ScriptedDialogHost host([&](CDialog& dialog) {
        using namespace qr::resources;
        CString groups;
        dialog.GetDlgItem(kGroupsEdit)->GetWindowText(groups);
        seen.push_back(groups.str());
        dialog.GetDlgItem(kGroupsEdit)->SetWindowText("1-4");
        qr::app::ClickControl(dialog, IDOK); // refused: only 2 groups
        dialog.GetDlgItem(kGroupsEdit)->SetWindowText("2");
        dialog.GetDlgItem(kSamplesEdit)->SetWindowText("1-3");
        qr::app::ClickControl(dialog, IDOK);
    });
    m_app.SetDialogHost(&host);
    CQuanReportInfo request = Request();
    request.SetShowDialog(true);
    request.SetGroups("1,2");
    print(request);
    // The host is a local object, so the application must let go of it before the test returns.
    m_app.SetDialogHost(nullptr);
    // One entry also shows that the script ran once: the refused OK did not open a second dialog.
    EXPECT_EQ(seen, (std::vector<std::string>{"1-2"})) << "the dialog shows ranges folded";
    ASSERT_EQ(Messages(), (std::vector<std::string>{"Please enter a range from 1 to 2"}));
    ASSERT_EQ(PdfFiles().size(), 1u);
    // The default of 9 tells a stored 0 from a missing entry: had the confirmed dialog saved
    // nothing, 9 would come back.
    EXPECT_EQ(m_app.GetProfileInt("Printing", "PrintAll", 9), 0u);
    EXPECT_EQ(m_app.GetProfileInt("Printing", "UseSeperateSamples", 9), 0u);
}

TEST_F(PrintJob, CancellingTheDialogPrintsNothing) {
    qr::app::ScriptedDialogHost host(
        [](CDialog& dialog) { qr::app::ClickControl(dialog, IDCANCEL); });
    m_app.SetDialogHost(&host);
    // 7 differs from the default of 9 used below, so reading 7 again shows that the entry was
    // neither overwritten nor removed by the cancelled dialog.
    m_app.WriteProfileInt("Printing", "PrintAll", 7);
    CQuanReportInfo request = Request();
    request.SetShowDialog(true);
    print(request);
    m_app.SetDialogHost(nullptr);
    EXPECT_TRUE(PdfFiles().empty());
    EXPECT_EQ(m_app.GetProfileInt("Printing", "PrintAll", 9), 7u) << "nothing remembered";
}

TEST_F(PrintJob, StoredSeparateSamplesSettingTurnsAPlainJobSeparate) {
    m_app.WriteProfileInt("Printing", "UseSeperateSamples", 1);
    CQuanReportInfo request = Request();
    // SetPrintSeparate is not called here. The split into two files, one for each of samples 1 and
    // 2, comes from the stored setting alone.
    request.SetSamples("1-2");
    print(request);
    EXPECT_EQ(PdfFiles().size(), 2u);
    // Switched off again so that later jobs reading the same profile are not split.
    m_app.WriteProfileInt("Printing", "UseSeperateSamples", 0);
}
