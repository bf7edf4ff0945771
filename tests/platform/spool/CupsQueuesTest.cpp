// The system's print queues: CUPS destinations listed beside the printers
// file, their settings, their state, and jobs handed to them, against a
// cupsd the test starts itself (or none at all).
#include "platform/spool/CupsQueues.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceErrors.h"
#include "platform/spool/CupsJob.h"
#include "platform/spool/Spooler.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using qr::spool::Printer;

// Tests the CUPS side of the spooler in steps: plain conversions of page formats and media sizes,
// then the answers given with no server, then real queues on a private server through the printer
// list, the Win32-style printer calls and a device context. The server tests share the CupsQueue
// fixture and are skipped when its server cannot start. Several tests write the one printers file,
// which decides names and defaults ahead of CUPS, so it is removed again afterwards. named returns
// a pointer into the vector it is given, or null, and that pointer is lost when the vector is
// refilled.
const Printer* named(const std::vector<Printer>& printers, const std::string& name) {
    const auto found = std::find_if(printers.begin(), printers.end(),
                                    [&](const Printer& p) { return p.name == name; });
    return found == printers.end() ? nullptr : &*found;
}

// Keeps the options in their order and ends each with a space, so a missing, extra or reordered
// option breaks the comparison. The expected strings therefore end in a space too.
std::string optionsText(const qr::spool::JobOptions& options) {
    std::string text;
    for (const auto& [name, value] : options) {
        text += name + "=" + value + " ";
    }
    return text;
}

TEST(CupsJobOptions, TheJobsPageFormatBecomesTheQueuesOptions) {
    // Left at its defaults, which the first case shows to be A4 upright, one collated copy,
    // one-sided and in colour.
    qr::gdi::PageFormat a4;
    qr::gdi::PageFormat letter;
    // Sizes are in tenths of a millimetre: 2159 by 2794 is 215.9 by 279.4 mm, or 8.5 by 11 inches.
    // The sides stay those of the upright sheet even though the job is landscape; only
    // orientation-requested changes, from 3 to 4.
    letter.widthMm10 = 2159;
    letter.heightMm10 = 2794;
    letter.orientation = DMORIENT_LANDSCAPE;
    letter.copies = 3;
    letter.collate = false;
    // Vertical duplex means binding on the long edge and horizontal, used for legal below, on the
    // short edge.
    letter.duplex = DMDUP_VERTICAL;
    letter.color = false;
    qr::gdi::PageFormat legal;
    legal.widthMm10 = 2159;
    legal.heightMm10 = 3556;
    legal.duplex = DMDUP_HORIZONTAL;
    // A count of zero is sent as one copy.
    legal.copies = 0;
    const struct {
        qr::gdi::PageFormat format;
        const char* options;
    } cases[] = {
        {a4, "media=iso_a4_210x297mm orientation-requested=3 copies=1 "
             "multiple-document-handling=separate-documents-collated-copies sides=one-sided "
             "print-color-mode=color "},
        {letter, "media=na_letter_8.5x11in orientation-requested=4 copies=3 "
                 "multiple-document-handling=separate-documents-uncollated-copies "
                 "sides=two-sided-long-edge print-color-mode=monochrome "},
        {legal, "media=na_legal_8.5x14in orientation-requested=3 copies=1 "
                "multiple-document-handling=separate-documents-collated-copies "
                "sides=two-sided-short-edge print-color-mode=color "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(optionsText(qr::spool::CupsJobOptions(c.format)), c.options);
    }
}

// Sizes are in hundredths of a millimetre. 21080 by 29620 is 0.8 mm off A4 on each side and still
// counts as A4, while 29810 is 1.1 mm too long and gives 0, meaning no known paper. Sides are not
// swapped to find a match, so A4 lying on its side gives 0 as well.
TEST(CupsQueues, MediaSizesMapToThePapersOfThePrintersFile) {
    const struct {
        int width, length;
        short paper;
    } cases[] = {
        {21000, 29700, DMPAPER_A4},
        {21590, 27940, DMPAPER_LETTER},
        {21590, 35560, DMPAPER_LEGAL},
        {29700, 42000, DMPAPER_A3},
        {14800, 21000, 11},
        {21080, 29620, DMPAPER_A4},
        {21000, 29810, 0},
        {29700, 21000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qr::spool::PaperForSize(c.width, c.length), c.paper)
            << c.width << "x" << c.length;
    }
}

// The test main points CUPS_SERVER at a socket nobody listens on.
TEST(CupsQueues, WithoutAPrintSystemTheFilePrintersRemain) {
    qr::test::WriteFile(qr::spool::PrintersFile(), "[Archive]\nKind=pdf\n");
    const qr::spool::CupsListing listing = qr::spool::ListCupsQueues();
    EXPECT_FALSE(listing.running);
    EXPECT_TRUE(listing.queues.empty());
    std::vector<Printer> printers;
    std::string error;
    EXPECT_TRUE(qr::spool::LoadPrinters(printers, error)) << error;
    // The printer from the file and the built-in one; a missing print system is not an error for
    // LoadPrinters.
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].source, qr::spool::PrinterSource::PrintersFile);
    EXPECT_EQ(printers[1].source, qr::spool::PrinterSource::BuiltIn);
    // Neither the file nor a print system names a default here, so the built-in printer takes that
    // place.
    EXPECT_TRUE(printers[1].isDefault);
    // An empty string means ready, and a printer from the file is ready without any print system.
    EXPECT_EQ(qr::spool::PrinterNotReady("Archive"), "");
    DWORD code = 0;
    EXPECT_EQ(qr::spool::CupsQueueProblem("Bench", code),
              "cannot print to \"Bench\": the print system is not running");
    EXPECT_EQ(code, ERROR_SERVICE_NOT_ACTIVE);
    std::filesystem::remove(qr::spool::PrintersFile());
}

// googletest makes a new fixture for each test, so each one gets its own server, folder and
// queues, and a queue stopped in one test cannot disturb another.
class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_cups.Started()) {
            // Skipping leaves SetUp at once and the test body does not run, but TearDown still
            // does. It must therefore cope with a printers file that was never written.
            GTEST_SKIP() << m_cups.WhyNot();
        }
        qr::spool::Start();
        std::string error;
        ASSERT_TRUE(m_cups.AddPdfQueue("Bench", "-D 'Bench laser' -L 'QA office'", error)) << error;
        // This queue shares its name with the printer written to the file below, so that the tests
        // can see which of the two wins.
        ASSERT_TRUE(
            m_cups.AddQueue("Archive", "file://" + m_cups.OutFolder() + "/archive", "", error))
            << error;
        // Makes Bench the system's default, which counts only while the printers file names none.
        m_cups.Admin("lpadmin -d Bench");
        qr::test::WriteFile(qr::spool::PrintersFile(),
                            "[Archive]\nKind=pdf\nFolder=" + m_dir.path() + "\n");
    }
    void TearDown() override {
        std::filesystem::remove(qr::spool::PrintersFile());
        qr::test::PrivateCups::RemovePdfOutputs(m_title);
    }

    qr::test::PrivateCups m_cups;
    qr::test::TempDir m_dir;
    // cups-pdf names its files after the title, spaces made "_".
    const std::string m_title = "qrspool" + std::to_string(getpid());
};

TEST_F(CupsQueue, QueuesAreListedWithTheirSettingsAndAFilePrinterKeepsItsName) {
    std::vector<Printer> printers;
    std::string error;
    ASSERT_TRUE(qr::spool::LoadPrinters(printers, error)) << error;
    // Archive, Bench and the built-in printer: the queue named Archive is not listed a second time
    // beside the file's.
    ASSERT_EQ(printers.size(), 3u);
    const Printer* archive = named(printers, "Archive");
    const Printer* bench = named(printers, "Bench");
    // Both pointers are followed below, so a missing printer has to end the test here.
    ASSERT_TRUE(archive && bench);
    EXPECT_EQ(archive->source, qr::spool::PrinterSource::PrintersFile);
    EXPECT_EQ(archive->kind, qr::spool::PrinterKind::Pdf);
    EXPECT_EQ(bench->source, qr::spool::PrinterSource::Cups);
    EXPECT_EQ(bench->kind, qr::spool::PrinterKind::Queue);
    EXPECT_EQ(bench->port, "cups-pdf:/");
    EXPECT_EQ(bench->comment, "Bench laser");
    EXPECT_EQ(bench->location, "QA office");
    EXPECT_NE(bench->driver.find("CUPS-PDF"), std::string::npos) << bench->driver;
    EXPECT_EQ(bench->paperSize, DMPAPER_A4) << "the queue's default paper";
    EXPECT_NE(std::find(bench->media.begin(), bench->media.end(), "iso_a4_210x297mm"),
              bench->media.end());
    EXPECT_NE(std::find(bench->media.begin(), bench->media.end(), "na_letter_8.5x11in"),
              bench->media.end());
    EXPECT_TRUE(bench->isDefault) << "the file names no default: the system's is taken";

    // The new file no longer has Archive but does name a default. The hidden queue of that name
    // must now appear, and the file's default must win over the system's.
    qr::test::WriteFile(qr::spool::PrintersFile(), "[General]\nDefault=Adobe PDF\n");
    // Refilling the vector leaves archive and bench dangling, so the checks below look the
    // printers up again.
    printers = qr::spool::ListPrinters();
    EXPECT_FALSE(named(printers, "Bench")->isDefault);
    EXPECT_TRUE(named(printers, "Adobe PDF")->isDefault);
    EXPECT_EQ(named(printers, "Archive")->source, qr::spool::PrinterSource::Cups);
}

TEST_F(CupsQueue, GetPrinterReportsTheQueueAsThePrintJobReadsIt) {
    HANDLE handle = nullptr;
    // Written in lower case on purpose: the lookup ignores case, and the name reported back is the
    // queue's own, "Bench".
    char name[] = "bench";
    ASSERT_TRUE(OpenPrinter(name, &handle, nullptr));
    DWORD needed = 0;
    // With no buffer the call cannot succeed, but it sets needed to the size that the second call
    // requires.
    GetPrinter(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinter(handle, 2, buffer.data(), needed, &needed));
    // The strings and the DEVMODE are reached through pointers into the same buffer, so it must
    // live as long as info is used.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());
    EXPECT_STREQ(info->pPrinterName, "Bench");
    EXPECT_STREQ(info->pPortName, "cups-pdf:/");
    EXPECT_STREQ(info->pComment, "Bench laser");
    EXPECT_STREQ(info->pLocation, "QA office");
    EXPECT_EQ(info->pDevMode->dmPaperSize, DMPAPER_A4);
    EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_DEFAULT);
    ClosePrinter(handle);
}

TEST_F(CupsQueue, AStoppedOrRefusingQueueSaysWhyAndNoJobStarts) {
    const struct {
        const char* command;
        const char* problem;
    } cases[] = {
        {"cupsdisable -r 'Paper jam' Bench", "the print queue \"Bench\" is stopped: Paper jam"},
        {"cupsenable Bench && cupsreject -r 'Out of toner' Bench",
         "the print queue \"Bench\" does not accept jobs: Out of toner"},
    };
    // The order counts: the second command first enables the queue that the first one stopped, so
    // that only the refusal is left to report.
    for (const auto& c : cases) {
        int status = 0;
        ASSERT_EQ(m_cups.Admin(c.command, &status), "");
        EXPECT_EQ(qr::spool::PrinterNotReady("Bench"), c.problem);
        CDC dc;
        // Creating the device context works even for a stopped queue; the problem comes up at
        // StartDoc, with the same text that PrinterNotReady gives.
        ASSERT_TRUE(dc.CreateDC(nullptr, "Bench", nullptr, nullptr));
        DOCINFO doc{static_cast<int>(sizeof(DOCINFO)), m_title.c_str(), nullptr, nullptr, 0};
        EXPECT_EQ(dc.StartDoc(&doc), SP_ERROR);
        EXPECT_EQ(qr::gdi::LastDeviceErrorMessage(), c.problem);
    }
    EXPECT_EQ(m_cups.PageLog(), "") << "no job reached the queue";
}

TEST_F(CupsQueue, AJobGoesToTheQueueWithItsPaperCopiesAndSides) {
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    // Only members flagged here are meant to count, so copies and paper come from this structure
    // and the sides stay at their default, one-sided.
    mode.dmFields = DM_COPIES | DM_PAPERSIZE;
    mode.dmCopies = 2;
    mode.dmPaperSize = DMPAPER_A4;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Bench", nullptr, &mode));
    DOCINFO doc{static_cast<int>(sizeof(DOCINFO)), m_title.c_str(), nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&doc), 0) << qr::gdi::LastDeviceErrorMessage();
    for (const char* text : {"First page of the job", "Second page of the job"}) {
        dc.StartPage();
        dc.TextOut(600, 600, text);
        dc.EndPage();
    }
    ASSERT_GT(dc.EndDoc(), 0) << qr::gdi::LastDeviceErrorMessage();
    // A job sent to a queue has no output file of its own to name. The list holds the CUPS request
    // instead, which starts with the queue's name and a hyphen.
    const std::vector<std::string> request = qr::gdi::JobOutputFiles(dc.m_hDC);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].rfind("Bench-", 0), 0u) << request[0];
    // CUPS works on the job after EndDoc has returned, so the page log and the written PDF are
    // complete only after this wait.
    ASSERT_TRUE(m_cups.WaitForJobs(60));
    const std::string log = m_cups.PageLog();
    // Two pages in two copies make the total of 4, and the same line shows the paper and the sides
    // that the queue was given.
    EXPECT_NE(log.find("total 4 - localhost " + m_title + " iso_a4_210x297mm one-sided"),
              std::string::npos)
        << "two pages, two copies:\n"
        << log;
    const std::vector<std::string> written = qr::test::PrivateCups::PdfOutputs(m_title);
    ASSERT_EQ(written.size(), 1u);
    // The final hyphen makes pdftotext write to standard output. Finding both lines shows that the
    // page contents, not just the page count, came through the queue.
    const std::string text = qr::test::RunCommand("pdftotext '" + written[0] + "' -");
    EXPECT_NE(text.find("First page of the job"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page of the job"), std::string::npos) << text;
}

} // namespace
