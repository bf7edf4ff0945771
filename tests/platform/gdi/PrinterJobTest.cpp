// Printer job devices: documents of pages as PDF or PNG files, page sizes
// per page, reproducible bytes, and no file left when a job fails; a print
// queue's job as the one PDF stream it is handed.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrinterJobDevice.h"
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qr::test::MakeLogFont;

// Prints pages of text, each page's orientation as given.
int PrintJob(HDC printer, const std::vector<short>& orientations, const char* name = "Job") {
    // Returns 0 when the document went through, or the step that failed: -1 StartDoc, -2
    // StartPage, -3 EndPage, -4 EndDoc. The tests rely on these codes to tell where a job stopped.
    // The handle stays the caller's throughout, who can ask for its output files afterwards and
    // must delete it.
    CDC dc;
    dc.Attach(printer);
    dc.m_bPrinting = TRUE;
    DOCINFO info{static_cast<int>(sizeof(DOCINFO)), name, nullptr, nullptr, 0};
    if (dc.StartDoc(&info) <= 0) {
        // Both ways out detach first: a CDC deletes the handle it still holds when it is
        // destroyed, and the callers go on using this one.
        dc.Detach();
        return -1;
    }
    CFont font;
    // Twelve points in device pixels: at 600 dpi 12 * 600 / 72 gives 100, at 50 dpi it rounds to
    // 8. The minus sign asks for that character height rather than the height of the whole cell.
    const LOGFONT lf = MakeLogFont(-MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72), "Arial");
    font.CreateFontIndirect(&lf);
    int result = 0;
    for (size_t i = 0; i < orientations.size() && result == 0; ++i) {
        // The orientation has to change between pages, so ResetDC comes before StartPage. dmFields
        // names orientation alone, which keeps the zeroes in the other members of dm from counting
        // as settings.
        DEVMODE dm{};
        dm.dmSize = sizeof dm;
        dm.dmFields = DM_ORIENTATION;
        dm.dmOrientation = orientations[i];
        dc.ResetDC(&dm);
        if (dc.StartPage() < 0) {
            result = -2;
            break;
        }
        CFont* old = dc.SelectObject(&font);
        // Read after ResetDC, so width and height are those of the turned page. On A4 at 600 dpi
        // the text starts at 496, 701 on a portrait page and at 701, 496 on a landscape one; the
        // turning test further down depends on this tenth.
        const CSize page = dc.GetWindowExt();
        CString text;
        text.Format("Text of page %d", static_cast<int>(i + 1));
        dc.TextOut(page.cx / 10, page.cy / 10, text);
        dc.MoveTo(page.cx / 10, page.cy / 10 + 200);
        dc.LineTo(page.cx * 9 / 10, page.cy / 10 + 200);
        // The font is local to this function and must not stay selected when it is destroyed, so
        // each page puts the old one back.
        dc.SelectObject(old);
        if (dc.EndPage() < 0) {
            result = -3;
        }
    }
    // EndDoc runs only if every page succeeded; a failed page leads to AbortDoc instead. When
    // EndDoc itself fails no AbortDoc follows, so the device has to clear away its own output in
    // that case.
    if (result == 0 && dc.EndDoc() < 0) {
        result = -4;
    } else if (result != 0) {
        dc.AbortDoc();
    }
    dc.Detach();
    return result;
}

TEST(PrinterJob, PagesKeepTheOrientationResetDcGaveThem) {
    qr::test::TempDir dir;
    const std::string pdf = dir.file("three.pdf");
    HDC printer = qr::test::MakePdfJob(pdf);
    ASSERT_EQ(PrintJob(printer, {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT},
                       "Three pages"),
              0)
        << qr::gdi::LastDeviceErrorMessage();
    // The list is asked of the device, so this must come before the handle is deleted. The file
    // itself is read after that.
    EXPECT_EQ(qr::gdi::JobOutputFiles(printer), std::vector<std::string>{pdf});
    ::DeleteDC(printer);

    // With a page range pdfinfo prints a size for each page; the numbered "Page    2 size" lines
    // below depend on it.
    const std::string info = qr::test::RunCommand("pdfinfo -f 1 -l 3 '" + pdf + "'");
    // A4 in whole 600 dpi pixels (4961 x 7016) is 595.32 x 841.92 points.
    for (const char* line :
         {"Pages:           3", "Page    1 size:  595.32 x 841.92 pts (A4)",
          "Page    2 size:  841.92 x 595.32 pts (A4)", "Page    3 size:  595.32 x 841.92 pts (A4)",
          "Title:           Three pages", "Creator:         quanreport",
          // SOURCE_DATE_EPOCH of the test run: 2025-12-22 14:00:00 UTC.
          "CreationDate:    Mon Dec 22 14:00:00 2025 UTC",
          "ModDate:         Mon Dec 22 14:00:00 2025 UTC"}) {
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    }
    // Each page is extracted by itself, so text that landed on the wrong page fails here even if
    // the document holds all of it.
    for (int page = 1; page <= 3; ++page) {
        const std::string n = std::to_string(page);
        const std::string text =
            qr::test::RunCommand("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -");
        EXPECT_NE(text.find("Text of page " + n), std::string::npos) << text;
    }
    // Page 2 is the landscape one. The echo runs only when pdftoppm exits with success, so the
    // expected output stands for its exit status.
    EXPECT_EQ(qr::test::RunCommand("pdftoppm -r 20 -f 2 -l 2 -png '" + pdf + "' '" + dir.file("p") +
                                   "' && echo ok"),
              "ok\n");
}

TEST(PrinterJob, SameCallsGiveTheSameBytes) {
    qr::test::TempDir dir;
    // The two jobs differ in nothing but the file name, which therefore must not find its way into
    // the bytes.
    for (const char* name : {"a.pdf", "b.pdf"}) {
        HDC printer = qr::test::MakePdfJob(dir.file(name));
        ASSERT_EQ(PrintJob(printer, {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}), 0);
        ::DeleteDC(printer);
    }
    const std::string a = qr::test::ReadFile(dir.file("a.pdf"));
    // Two empty strings would compare equal below, so the first file must have content for the
    // comparison to mean anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, qr::test::ReadFile(dir.file("b.pdf")));
    // The date carries the D: prefix of PDF dates and comes from the fixed time of the test run; a
    // clock reading here would break the equality of the two files.
    EXPECT_NE(a.find("/CreationDate (D:20251222140000Z)"), std::string::npos);
}

TEST(PrinterJob, MendingDatesKeepsTheLength) {
    // A cut-out of a PDF information dictionary with both dates lacking their D: prefix. The
    // prefixes need four bytes in all, while dropping the bracketed web address from the producer
    // frees 28, so 24 bytes must be made up elsewhere.
    std::string pdf = "1 0 obj\n<< /Producer (cairo 1.16.0 (https://cairographics.org))\n"
                      "   /CreationDate (20251222140000Z)\n   /ModDate (20251222140000Z)\n>>";
    const size_t length = pdf.size();
    ASSERT_TRUE(qr::gdi::MendPdfDates(pdf));
    // A PDF's cross-reference table holds byte offsets, so a change of length would leave the
    // entries for later objects pointing at the wrong place.
    EXPECT_EQ(pdf.size(), length);
    EXPECT_NE(pdf.find("/CreationDate (D:20251222140000Z)"), std::string::npos);
    EXPECT_NE(pdf.find("/ModDate (D:20251222140000Z)"), std::string::npos);
    EXPECT_NE(pdf.find("/Producer (cairo 1.16.0)"), std::string::npos);
    // Text that is already mended counts as success, not as a failure to find something to mend.
    EXPECT_TRUE(qr::gdi::MendPdfDates(pdf)) << "mending twice changes nothing more";
    EXPECT_EQ(pdf.size(), length);
}

TEST(PrinterJob, PngPrinterWritesOnePicturePerPage) {
    qr::test::TempDir dir;
    qr::gdi::PrinterJobSettings settings;
    settings.deviceName = "Pictures";
    settings.kind = qr::gdi::OutputKind::Png;
    settings.page.dpi = 50;
    const std::string stem = dir.file("report");
    // The callback names a stem without an extension; the device adds the page number and ".png".
    // The stem is captured by value, so the callback does not depend on the local variable.
    settings.resolveOutput = [stem](const DOCINFO&, std::string& path, DWORD&, std::string&) {
        path = stem;
        return true;
    };
    HDC printer = qr::gdi::CreatePrinterJobDC(settings);
    ASSERT_EQ(PrintJob(printer, {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}), 0);
    // Numbering starts at 001 and has three digits, one file per page in the order printed.
    EXPECT_EQ(qr::gdi::JobOutputFiles(printer),
              (std::vector<std::string>{stem + "-001.png", stem + "-002.png"}));
    ::DeleteDC(printer);
    const std::string second = qr::test::ReadFile(stem + "-002.png");
    // The reads below reach offset 23, so a short or missing file has to stop the test here.
    ASSERT_GT(second.size(), 24u);
    // PNG header: width and height, big-endian, at offset 16.
    auto be32 = [&](size_t at) {
        // The first byte is the most significant: 00 00 02 49 in hex is 2 * 256 + 73 = 585. The
        // casts keep bytes from 128 up from turning negative where char is signed.
        return (static_cast<unsigned char>(second[at]) << 24) |
               (static_cast<unsigned char>(second[at + 1]) << 16) |
               (static_cast<unsigned char>(second[at + 2]) << 8) |
               static_cast<unsigned char>(second[at + 3]);
    };
    EXPECT_EQ(be32(16), 585u); // 297 mm at 50 dpi, landscape
    // 210 mm at 50 dpi is 413.4 pixels, rounded to 413. Height is the short side because page 2 is
    // landscape.
    EXPECT_EQ(be32(20), 413u);
}

TEST(PrinterJob, AbortedAndRefusedJobsLeaveNothing) {
    qr::test::TempDir dir;
    struct Case {
        std::string path;
        DWORD error;
    };
    // Two ways for the parent folder to be unusable: "missing" is not created at all, and
    // "plainfile" is a file standing where a folder is needed. Both have to give the same error
    // code.
    std::filesystem::create_directory(dir.file("folder"));
    qr::test::WriteFile(dir.file("plainfile"), "x");
    const Case refused[] = {
        {dir.file("missing/out.pdf"), ERROR_PATH_NOT_FOUND},
        {dir.file("plainfile/out.pdf"), ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : refused) {
        HDC printer = qr::test::MakePdfJob(c.path);
        // Cleared for each case, so that the code checked below cannot be left over from the case
        // before.
        SetLastError(0);
        // -1 means StartDoc refused: a bad path is reported before any page is drawn, not at the
        // end of the job.
        EXPECT_EQ(PrintJob(printer, {DMORIENT_PORTRAIT}), -1) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_NE(qr::gdi::LastDeviceErrorMessage().find(c.path), std::string::npos)
            << qr::gdi::LastDeviceErrorMessage();
        ::DeleteDC(printer);
    }
    // An aborted document removes its partial output.
    HDC printer = qr::test::MakePdfJob(dir.file("folder/aborted.pdf"));
    CDC dc;
    dc.Attach(printer);
    ASSERT_GT(dc.StartDoc("Aborted"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.TextOut(10, 10, CString("never printed"));
    // The page is completed before the abort, so the device has taken in a whole page by the time
    // it must throw the document away.
    ASSERT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.AbortDoc(), 0);
    // The whole folder is checked rather than the one file name, which also catches a temporary
    // file under another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
    EXPECT_EQ(dc.EndDoc(), SP_ERROR) << "the aborted document is gone";
    ::DeleteDC(dc.Detach());
}

TEST(PrinterJob, PrinterNamesNeedTheSpoolerStarted) {
    // This program never starts the spooler: only the screen opens by name.
    CDC printer;
    // The printer case must set the error code itself; a value from an earlier call would
    // otherwise pass for it.
    SetLastError(0);
    EXPECT_FALSE(printer.CreateDC(nullptr, "Adobe PDF", nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(qr::gdi::LastDeviceErrorMessage(),
              "no printer named \"Adobe PDF\": the print spooler was not started");
    CDC screen;
    EXPECT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
}

// Runs job in a child process and returns its exit status.
template <typename Job>
int InChild(Job job) {
    // The tests using this change limits, signals or the user id of a process, which must not
    // reach the tests that follow. The child gets a copy of the test's memory, so its result can
    // come back only as an exit status.
    const pid_t pid = fork();
    if (pid == 0) {
        // _exit runs no destructors and no exit handlers, so the child's copies of the test's
        // objects, its temporary folder among them, are left alone and the parent can still look
        // at the folder.
        _exit(job());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 100 stands for a child ended by a signal. The jobs here return 0, 1 or 2, so a crash cannot
    // be taken for one of their results.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(PrinterJob, FullDiskFailsTheDocumentAndLeavesNoFile) {
    qr::test::TempDir dir;
    const std::string pdf = dir.file("full.pdf");
    const int status = InChild([&] {
        // By default this signal ends the process at the first write past the limit. Ignored, it
        // lets the write return an error that the device can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{2000, 2000}; // writes past 2000 bytes fail with EFBIG
        setrlimit(RLIMIT_FSIZE, &limit);
        HDC printer = qr::test::MakePdfJob(pdf);
        const int result = PrintJob(printer, {DMORIENT_PORTRAIT, DMORIENT_PORTRAIT});
        // Both pages pass and the failure comes out of EndDoc, hence -4. The system's "file too
        // large" has to arrive as ERROR_DISK_FULL, with the file's path in the message.
        const bool clear = result == -4 && GetLastError() == ERROR_DISK_FULL &&
                           qr::gdi::LastDeviceErrorMessage().find(pdf) != std::string::npos;
        return clear ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no partial or temporary file";
}

TEST(PrinterJob, UnwritableFolderIsRefusedAtStartDoc) {
    qr::test::TempDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    // The parent folder is opened to everyone so that the child can reach the locked one under
    // another user id. Otherwise the refusal could come from the parent folder and prove nothing
    // about the locked one.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const int status = InChild([&] {
        // Root may write anywhere: the job runs as nobody.
        if (geteuid() == 0 && setuid(65534) != 0) {
            return 2;
        }
        HDC printer = qr::test::MakePdfJob(folder + "/out.pdf");
        const int result = PrintJob(printer, {DMORIENT_PORTRAIT});
        return result == -1 && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A queue job: what the device hands its queue, kept for the test.
struct QueueCapture {
    // Filled by the submit callback in MakeQueueJob, so these members stay empty or at their
    // defaults until a document ends.
    std::string title;
    std::string pdf;
    qr::gdi::PageFormat job;
    // The one member the test sets itself, before printing: true makes the queue turn the document
    // down.
    bool refuse = false;
};

HDC MakeQueueJob(QueueCapture& capture, short orientation) {
    qr::gdi::PrinterJobSettings settings;
    settings.deviceName = "Lab queue";
    settings.page.orientation = orientation;
    // The callback writes through a reference, so the capture must outlive the printer handle; the
    // tests declare it first. The request text returned here is what JobOutputFiles later lists in
    // place of a file path.
    settings.submit = [&capture](const std::string& title, const std::string& pdf,
                                 const qr::gdi::PageFormat& job, std::string& request, DWORD& code,
                                 std::string& message) {
        // The assignment replaces the whole struct, so refuse is carried over by hand; left out,
        // it would fall back to false. Storing comes before the refusal so that a test can see
        // what a refused queue was offered.
        capture = {title, pdf, job, capture.refuse};
        if (capture.refuse) {
            code = ERROR_NOT_READY;
            message = "the print queue \"Lab queue\" refused the job: paused";
            return false;
        }
        request = "Lab queue-7";
        return true;
    };
    return qr::gdi::CreatePrinterJobDC(settings);
}

// Where pdftotext finds a word on a page: the box's corner in points.
struct WordAt {
    // -1 stays when the word is not found. It lies more than 25 points from every expected
    // position, so a missing word fails the comparison.
    double x = -1;
    double y = -1;
};

WordAt findWord(const std::string& pdf, int page, const std::string& word) {
    const std::string n = std::to_string(page);
    const std::string boxes =
        qr::test::RunCommand("pdftotext -bbox -f " + n + " -l " + n + " '" + pdf + "' -");
    // Matching the brackets around the word finds it as a whole word only. The search then runs
    // backwards to the start of its element, where the coordinates are; a word not found skips
    // this.
    const size_t at = boxes.find(">" + word + "<");
    const size_t start = at == std::string::npos ? at : boxes.rfind("<word", at);
    WordAt found;
    if (start != std::string::npos) {
        std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\"", &found.x, &found.y);
    }
    return found;
}

TEST(QueueJob, PagesOfTheOtherOrientationAreTurnedOntoTheJobsSheets) {
    // The sheet is 595 x 842 points; the text sits a tenth into each page.
    const struct {
        short job;
        const char* sizes;
        WordAt portrait; // where "Text" of a portrait page lands
        WordAt landscape;
    } cases[] = {
        // A landscape page turns anticlockwise: its top along the left edge.
        {DMORIENT_PORTRAIT, "595.32 x 841.92", {59, 84}, {59, 757}},
        // A portrait page turns clockwise onto a landscape sheet.
        {DMORIENT_LANDSCAPE, "841.92 x 595.32", {757, 59}, {84, 59}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        qr::test::TempDir dir;
        QueueCapture capture;
        HDC printer = MakeQueueJob(capture, c.job);
        ASSERT_EQ(PrintJob(printer, {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}, "Turned"), 0)
            << qr::gdi::LastDeviceErrorMessage();
        EXPECT_EQ(qr::gdi::JobOutputFiles(printer), std::vector<std::string>{"Lab queue-7"});
        ::DeleteDC(printer);
        EXPECT_EQ(capture.title, "Turned");
        // Page 2 switched the device to landscape through ResetDC, or page 1 to portrait; neither
        // may reach the job.
        EXPECT_EQ(capture.job.orientation, c.job)
            << "the job keeps the orientation it started with";
        const std::string pdf = dir.file("sent.pdf");
        qr::test::WriteFile(pdf, capture.pdf);
        const std::string info = qr::test::RunCommand("pdfinfo -f 1 -l 2 '" + pdf + "'");
        for (int page = 1; page <= 2; ++page) {
            EXPECT_NE(info.find("Page    " + std::to_string(page) + " size:  " + c.sizes),
                      std::string::npos)
                << info;
        }
        const WordAt portrait = findWord(pdf, 1, "Text");
        const WordAt landscape = findWord(pdf, 2, "Text");
        for (const auto& [seen, wanted] :
             {std::pair{portrait, c.portrait}, {landscape, c.landscape}}) {
            // The tolerance covers the size of the word: once turned, the corner of its box is no
            // longer where the text starts, and "Text" at 12 points is about 23 points long.
            EXPECT_NEAR(seen.x, wanted.x, 25) << seen.x << "," << seen.y;
            EXPECT_NEAR(seen.y, wanted.y, 25) << seen.x << "," << seen.y;
        }
    }
}

TEST(QueueJob, CopiesSetOnThePagesReachTheJobItsSheetsStayAsStarted) {
    QueueCapture capture;
    HDC printer = MakeQueueJob(capture, DMORIENT_PORTRAIT);
    CDC dc;
    dc.Attach(printer);
    DOCINFO info{static_cast<int>(sizeof(DOCINFO)), "Copies", nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&info), 0);
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    // Copies and collation belong to the whole job and may still change after StartDoc, while
    // orientation and paper size are fixed by then. Setting all four in one call shows that the
    // device tells them apart.
    mode.dmFields = DM_COPIES | DM_COLLATE | DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmCopies = 3;
    mode.dmCollate = DMCOLLATE_FALSE;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPaperSize = DMPAPER_LETTER;
    dc.ResetDC(&mode);
    dc.StartPage();
    dc.EndPage();
    ASSERT_GT(dc.EndDoc(), 0) << qr::gdi::LastDeviceErrorMessage();
    dc.Detach();
    ::DeleteDC(printer);
    EXPECT_EQ(capture.job.copies, 3);
    EXPECT_FALSE(capture.job.collate);
    // Both values are those the job started with. MakeQueueJob sets no paper size, so A4 is the
    // default of the settings.
    EXPECT_EQ(capture.job.orientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(capture.job.paperSize, DMPAPER_A4);
}

TEST(QueueJob, ARefusedDocumentFailsEndDocWithTheQueuesReason) {
    QueueCapture capture;
    capture.refuse = true;
    HDC printer = MakeQueueJob(capture, DMORIENT_PORTRAIT);
    // The document is handed over at EndDoc, so a refusal shows up as -4 after pages that all
    // succeeded.
    EXPECT_EQ(PrintJob(printer, {DMORIENT_PORTRAIT}), -4);
    EXPECT_EQ(qr::gdi::LastDeviceErrorMessage(),
              "the print queue \"Lab queue\" refused the job: paused");
    EXPECT_TRUE(qr::gdi::JobOutputFiles(printer).empty());
    EXPECT_EQ(capture.pdf.substr(0, 5), "%PDF-") << "the whole document was offered";
    ::DeleteDC(printer);
}

} // namespace

TEST(PrinterJob, BookmarksAndLabelsGoToThePagesTheyWereGivenOn) {
    qr::test::TempDir dir;
    const std::string pdf = dir.file("marked.pdf");
    HDC printer = qr::test::MakePdfJob(pdf);
    qr::gdi::DeviceContext* device = qr::gdi::Device(printer);
    // Outline entries point at a page, and none is open yet. The count of two top entries below
    // shows that this one and the one between pages were dropped.
    device->MarkOutline(0, "before the document"); // no page to point at: none
    CDC dc;
    dc.Attach(printer);
    dc.m_bPrinting = TRUE;
    DOCINFO info{static_cast<int>(sizeof(DOCINFO)), "Marked", nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&info), 0);
    // One list per page, each entry a level and a title. Level 3 straight after level 0 skips two
    // levels and must end up as a direct child of "Section A"; page 2 has no entries.
    const std::vector<std::vector<std::pair<int, const char*>>> marks = {
        {{0, "Section A"}, {3, "deeper than the level above"}},
        {},
        {{0, "Section B"}, {1, "Group 1"}}};
    // The numbering starts again on the third page, as for a new section.
    const char* labels[] = {"1", "2", "1"};
    for (size_t page = 0; page < marks.size(); ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        for (const auto& [level, title] : marks[page]) {
            device->MarkOutline(level, title);
        }
        device->LabelPage(labels[page]);
        ASSERT_GT(dc.EndPage(), 0);
    }
    device->MarkOutline(0, "between pages"); // none either
    ASSERT_GT(dc.EndDoc(), 0);
    dc.Detach();
    ::DeleteDC(printer);

    QPDF file;
    file.processFile(pdf.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(file).getAllPages();
    // Finds an entry's target by comparing object numbers, since a page is an object of its own in
    // the file. The result counts from 1, and 0 means the entry points at no page.
    const auto pageOf = [&](QPDFOutlineObjectHelper& item) {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i].getObjectHandle().getObjGen() == item.getDestPage().getObjGen()) {
                return static_cast<int>(i + 1);
            }
        }
        return 0;
    };
    std::vector<QPDFOutlineObjectHelper> top =
        QPDFOutlineDocumentHelper(file).getTopLevelOutlines();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].getTitle(), "Section A");
    EXPECT_EQ(pageOf(top[0]), 1);
    ASSERT_EQ(top[0].getKids().size(), 1u);
    EXPECT_EQ(top[0].getKids()[0].getTitle(), "deeper than the level above");
    EXPECT_EQ(top[1].getTitle(), "Section B");
    EXPECT_EQ(pageOf(top[1]), 3);
    ASSERT_EQ(top[1].getKids().size(), 1u);
    EXPECT_EQ(pageOf(top[1].getKids()[0]), 3);
    QPDFPageLabelDocumentHelper pageLabels(file);
    const int starts[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        // /St is the number a page's label shows. The helper counts pages from 0 and works out the
        // value for pages inside a range, so the check holds however the ranges are laid out.
        EXPECT_EQ(pageLabels.getLabelForPage(i).getKey("/St").getIntValue(), starts[i]) << i;
    }
}
