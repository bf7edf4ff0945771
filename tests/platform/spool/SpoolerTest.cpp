/*
 * Tests the spooler through the Windows-style calls an application makes: open a printer, create a
 * device context, print, and look at the files that appear. The printers file and the job-control
 * registry value outlive a single test, so the fixture clears them first and runs each test inside
 * a temporary working folder, where the built-in Adobe PDF printer puts its output. A test stores
 * its printers file or registry value before it loads the list or creates a device, because those
 * calls go by what is stored at that moment. The registry value names the PDF of one job only.
 */
#include "platform/spool/Spooler.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// Each test starts without a printers file and without job-control values.
class Spooler : public ::testing::Test {
protected:
    void SetUp() override {
        qr::spool::Start();
        std::filesystem::remove(qr::spool::PrintersFile());
        RegDeleteKey(HKEY_CURRENT_USER, qr::spool::kJobControlKey);
        // The old working folder is saved before the change, since TearDown needs it to get back.
        m_cwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override {
        // Leaves the temporary folder while it still exists: m_dir is destroyed only after
        // TearDown has returned.
        std::filesystem::current_path(m_cwd);
        std::filesystem::remove(qr::spool::PrintersFile());
    }
    void WritePrinters(const std::string& text) {
        qr::test::WriteFile(qr::spool::PrintersFile(), text);
    }
    // Names the PDF of the next job. The value's name is the path of the running executable, so
    // the setting belongs to this program alone. A failed assertion leaves only this helper; the
    // calling test goes on.
    void SetJobControl(const std::string& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::string app = qr::os::ExecutablePath();
        ASSERT_EQ(RegSetValueEx(key, app.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(path.c_str()),
                                static_cast<DWORD>(path.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // A missing key counts as a missing value. The query passes no data buffer, so it asks only
    // for the size and succeeds when the value is there, whatever its length.
    bool JobControlValueExists() {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            return false;
        }
        DWORD size = 0;
        const bool exists = RegQueryValueEx(key, qr::os::ExecutablePath().c_str(), nullptr, nullptr,
                                            nullptr, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        return exists;
    }

    qr::test::TempDir m_dir;
    std::filesystem::path m_cwd;
};

// Prints the pages through a printer DC; page orientations as given.
void PrintPages(CDC& dc, const char* docName, const std::vector<short>& orientations) {
    // The output name is left null, so the printer has to find the file name itself, from the
    // job-control value or from the document name.
    DOCINFO info{static_cast<int>(sizeof(DOCINFO)), docName, nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&info), 0) << qr::gdi::LastDeviceErrorMessage();
    CFont font;
    // The size is in tenths of a point, so 120 is 12 points, scaled by the resolution of the DC.
    // One font serves all pages of the job.
    ASSERT_TRUE(font.CreatePointFont(120, "Arial", &dc));
    for (size_t i = 0; i < orientations.size(); ++i) {
        DEVMODE dm{};
        dm.dmSize = sizeof dm;
        // Only the orientation is flagged, so the other zeroed fields are not taken as settings.
        // The reset comes before StartPage because a page's shape must be settled before the page
        // begins.
        dm.dmFields = DM_ORIENTATION;
        dm.dmOrientation = orientations[i];
        ASSERT_TRUE(dc.ResetDC(&dm));
        ASSERT_GT(dc.StartPage(), 0);
        CFont* old = dc.SelectObject(&font);
        CString text;
        text.Format("Section page %d", static_cast<int>(i + 1));
        dc.TextOut(300, 300, text);
        // Puts the previous font back before the page ends, so that the local font is not still
        // selected when it is destroyed on return.
        dc.SelectObject(old);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0) << qr::gdi::LastDeviceErrorMessage();
}

// The whole path of a PDF job: the stored value picks the file, the job uses the value up, and
// each page keeps its own orientation. External tools read the PDF back, so the check does not
// depend on the code that wrote it.
TEST_F(Spooler, AdobePdfJobUsesTheJobControlPathOnceAndTurnsPageTwo) {
    const std::string pdf = m_dir.file("report.pdf");
    SetJobControl(pdf);
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, qr::spool::kAdobePdfPrinter, nullptr, nullptr));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    PrintPages(dc, "Ignored name", {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT});
    EXPECT_FALSE(JobControlValueExists()) << "the value is used once";
    // Had the document name been used, the file would have appeared here, in the working folder.
    EXPECT_FALSE(qr::test::FileExists(m_dir.file("Ignored name.pdf")));

    const std::string info = qr::test::RunCommand("pdfinfo -f 1 -l 3 '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // Sizes are in points. A4 is 4961 by 7016 device units at 600 dpi, and 4961 * 72 / 600 =
    // 595.32, 7016 * 72 / 600 = 841.92. Page 2 has them swapped and page 3 has them back, so a
    // turn lasts for one page only.
    EXPECT_NE(info.find("Page    2 size:  841.92 x 595.32"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    3 size:  595.32 x 841.92"), std::string::npos) << info;
    for (int page = 1; page <= 3; ++page) {
        const std::string n = std::to_string(page);
        // Extracts one page at a time, so text that landed on the wrong page is noticed.
        EXPECT_NE(qr::test::RunCommand("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -")
                      .find("Section page " + n),
                  std::string::npos);
    }

    // The next job has no value: the document name, made safe, in the folder.
    PrintPages(dc, "../results: 1/2", {DMORIENT_PORTRAIT});
    // The leading dots are dropped, and both slashes and the colon turn into underscores:
    // "../results: 1/2" becomes "_results_ 1_2".
    EXPECT_TRUE(qr::test::FileExists(m_dir.file("_results_ 1_2.pdf")));
}

TEST_F(Spooler, SafeFileNamesStayInTheFolder) {
    // Separators become underscores and control characters vanish. Leading dots are dropped, but a
    // name of nothing but dots becomes one underscore. Dots further in stay, and a name that is
    // empty or blank becomes "Untitled".
    const std::pair<const char*, const char*> cases[] = {
        {"results.dat", "results.dat"},
        {"a/b\\c", "a_b_c"},
        {"..", "_"},
        {".", "_"},
        {"...hidden", "hidden"},
        {"x..pdf", "x..pdf"},
        {"../x.pdf", "_x.pdf"},
        {"x\ty\nz", "xyz"},
        {"", "Untitled"},
        {"  ", "Untitled"},
        {"data_1_2-5_3", "data_1_2-5_3"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(qr::spool::SafeFileName(name), expected) << name;
    }
}

// Loads a bad file first and then a good one into the same list, and follows the good one through
// the default-printer call to a device and its picture files.
TEST_F(Spooler, PrintersFileDefinesPrintersAndTheDefault) {
    std::filesystem::create_directory(m_dir.file("png"));
    WritePrinters("; lab printers\n"
                  "[General]\nDefault=Lab Pictures\n\n"
                  "[Lab Pictures]\nKind=png\nFolder=" +
                  m_dir.file("png") +
                  "\nPaper=Letter\nResolution=40\n"
                  "Port=FILE:\nDriver=quanreport PNG\n");
    std::string error;
    std::vector<qr::spool::Printer> printers;
    EXPECT_FALSE(qr::spool::LoadPrinters(printers, error)) << "40 dpi is out of range";
    // The comment, the section lines and the blank line all count: Resolution is the ninth line of
    // the text above.
    EXPECT_NE(error.find("printers.ini:9:"), std::string::npos) << error;
    EXPECT_EQ(printers.size(), 1u) << "a bad file leaves the built-in printer";

    WritePrinters("[General]\nDefault=Lab Pictures\n"
                  "[Lab Pictures]\nKind=png\nFolder=" +
                  m_dir.file("png") + "\nPaper=Letter\nResolution=72\nPort=FILE:\n");
    ASSERT_TRUE(qr::spool::LoadPrinters(printers, error)) << error;
    // Printers of the file come first and the built-in one is added last. Naming a default in
    // [General] takes the mark away from Adobe PDF.
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].name, "Lab Pictures");
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_EQ(printers[1].name, "Adobe PDF");
    EXPECT_FALSE(printers[1].isDefault);

    char name[64];
    // The first call has no buffer and only learns the size: 12 characters of "Lab Pictures" and
    // the terminating null make 13.
    DWORD size = 0;
    EXPECT_FALSE(GetDefaultPrinter(nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, 13u);
    // The failed call left the needed size in this variable, so it is set to the real capacity
    // before the second call.
    size = sizeof name;
    ASSERT_TRUE(GetDefaultPrinter(name, &size));
    EXPECT_STREQ(name, "Lab Pictures");

    CDC dc;
    // The name is given in lower case on purpose: printer names match without regard to case.
    ASSERT_TRUE(dc.CreateDC(nullptr, "lab pictures", nullptr, nullptr));
    // Letter is 8.5 by 11 inches: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 612) << "Letter at 72 dpi";
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 792);
    // The page laid out is the printable area inside the quarter-inch band.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 18);
    // A quarter inch at 72 dpi is 18 units, taken off on both sides, which leaves 576 by 756.
    EXPECT_EQ(dc.GetWindowExt(), CSize(612 - 36, 792 - 36));
    PrintPages(dc, "plate 7", {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE});
    // A picture holds one page, so each page gets a file with a three-digit number, in the folder
    // of the printer and not in the working folder.
    EXPECT_TRUE(qr::test::FileExists(m_dir.file("png/plate 7-001.png")));
    EXPECT_TRUE(qr::test::FileExists(m_dir.file("png/plate 7-002.png")));
}

TEST_F(Spooler, BadPrintersFilesNameTheLine) {
    // Pairs a faulty file with a part of its message. Lines count from 1. Names that differ only
    // in case are the same printer, and a section name made of white space counts as empty.
    const std::pair<const char*, const char*> cases[] = {
        {"[A]\nKind=fax\n", ":2: Kind must be pdf or png"},
        {"Kind=pdf\n", ":1: setting \"Kind\" before the first"},
        {"[A]\n[a]\n", ":2: printer \"a\" is defined twice"},
        {"[A]\nColour=yes\n", ":2: unknown setting \"Colour\""},
        {"[A\n", ":1: a section line"},
        {"[A]\n[ ]\n", ":2: a section line"}, // a printer needs a name
        {"[\r]", ":1: a section line"},
        {"[General]\nDefault=Nobody\n", "the default printer \"Nobody\" is not defined"},
    };
    for (const auto& [text, message] : cases) {
        WritePrinters(text);
        std::vector<qr::spool::Printer> printers;
        std::string error;
        EXPECT_FALSE(qr::spool::LoadPrinters(printers, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave " << error;
        // The list must not be empty before back() is called. Even after an error it holds the
        // built-in printer, so a program can still print.
        ASSERT_FALSE(printers.empty());
        EXPECT_TRUE(printers.back().isDefault) << "Adobe PDF is the default then";
    }
}

TEST_F(Spooler, UnknownPrintersAreRefused) {
    HANDLE printer = nullptr;
    // A writable array, since OpenPrinter takes a pointer to non-const characters.
    char name[] = "No Such Printer";
    EXPECT_FALSE(OpenPrinter(name, &printer, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(CreateDC(nullptr, name, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    CDC dc;
    EXPECT_FALSE(dc.CreateDC(nullptr, name, nullptr, nullptr));
}

// Follows the two-call pattern: ask for the size, then pass a buffer of that size. The strings and
// the device settings lie behind the structure in the same block, which is why the needed size
// exceeds that of PRINTER_INFO_2 itself.
TEST_F(Spooler, GetPrinterFillsTheCallersBuffer) {
    HANDLE printer = nullptr;
    char name[] = "Adobe PDF";
    ASSERT_TRUE(OpenPrinter(name, &printer, nullptr));
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinter(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2));
    // One byte too few must already fail, so the reported size is exact and not just an estimate.
    std::vector<BYTE> small(needed - 1);
    EXPECT_FALSE(GetPrinter(printer, 2, small.data(), needed - 1, &needed));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinter(printer, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(buffer.data());
    EXPECT_STREQ(info->pPrinterName, "Adobe PDF");
    EXPECT_STRNE(info->pDriverName, "");
    EXPECT_STRNE(info->pPortName, "");
    ASSERT_NE(info->pDevMode, nullptr);
    const BYTE* begin = buffer.data();
    const BYTE* end = begin + buffer.size();
    for (const void* p :
         {static_cast<const void*>(info->pPrinterName), static_cast<const void*>(info->pDevMode),
          static_cast<const void*>(info->pPortName)}) {
        // Pointers into spooler memory could become invalid after the call; these live as long as
        // the buffer does.
        EXPECT_TRUE(p >= begin && p < end) << "points into the caller's buffer";
    }
    EXPECT_STREQ(info->pDevMode->dmDeviceName, "Adobe PDF");
    EXPECT_EQ(info->pDevMode->dmSize, sizeof(DEVMODE));
    // With mode 0 and no buffers the call returns the number of bytes a settings block needs: the
    // public DEVMODE and the driver's private bytes after it.
    const LONG devModeSize = DocumentProperties(nullptr, printer, name, nullptr, nullptr, 0);
    EXPECT_EQ(devModeSize, static_cast<LONG>(sizeof(DEVMODE) + info->pDevMode->dmDriverExtra));
    EXPECT_TRUE(ClosePrinter(printer));
    EXPECT_FALSE(ClosePrinter(printer)) << "a closed handle is no handle";
}

TEST_F(Spooler, DocumentPropertiesMergesOnlyFlaggedFields) {
    HANDLE printer = nullptr;
    char name[] = "Adobe PDF";
    ASSERT_TRUE(OpenPrinter(name, &printer, nullptr));
    const LONG size = DocumentProperties(nullptr, printer, name, nullptr, nullptr, 0);
    // The block is allocated by the reported size and not as a plain DEVMODE, because driver data
    // may follow the structure.
    std::vector<BYTE> block(static_cast<size_t>(size));
    auto* dm = reinterpret_cast<DEVMODE*>(block.data());
    // The first call fetches the printer's defaults, the base for the merge below. A result of 1
    // is IDOK.
    ASSERT_EQ(DocumentProperties(nullptr, printer, name, dm, nullptr, DM_OUT_BUFFER), 1);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
    EXPECT_TRUE(dm->dmFields & DM_ORIENTATION);

    DEVMODE change{};
    change.dmSize = sizeof change;
    change.dmFields = DM_ORIENTATION | DM_COPIES;
    change.dmOrientation = DMORIENT_LANDSCAPE;
    change.dmCopies = 3;
    change.dmPaperSize = DMPAPER_LETTER; // not flagged: stays A4
    // Merges the flagged fields of the input into the settings and writes the result over dm.
    ASSERT_EQ(DocumentProperties(nullptr, printer, name, dm, &change, DM_IN_BUFFER | DM_OUT_BUFFER),
              1);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm->dmCopies, 3);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
    ClosePrinter(printer);

    // The settings make a device of that shape.
    HDC hdc = CreateDC(nullptr, name, nullptr, dm);
    ASSERT_NE(hdc, nullptr);
    // A4 turned on its side: 297 mm at 600 dpi is 297 / 25.4 * 600, rounded to 7016. The printable
    // width is less by the margin on both sides, 7016 - 302 = 6714.
    EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALWIDTH), 7016);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 7016 - 2 * 151);
    EXPECT_EQ(qr::gdi::JobPageFormat(hdc).copies, 3);
    DeleteDC(hdc);
}

// The list comes back in file order with the built-in printer last. Nothing is printed, and the
// test does not create the folder it names.
TEST_F(Spooler, ListingShowsKindsAndTheDefault) {
    WritePrinters("[Archive]\nKind=pdf\nFolder=/srv/archive\n");
    const std::vector<qr::spool::Printer> printers = qr::spool::ListPrinters();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].name, "Archive");
    EXPECT_EQ(printers[0].kind, qr::spool::PrinterKind::Pdf);
    EXPECT_EQ(printers[0].folder, "/srv/archive");
    EXPECT_FALSE(printers[0].isDefault);
    EXPECT_TRUE(printers[1].isDefault) << "without a [General] default, Adobe PDF";
}

} // namespace

// Margins are in millimetres: 10 / 25.4 * 600 gives 236 units and 2.5 gives 59. Zero is allowed,
// while a negative value, 26 and a word are refused. The section sets nothing else, so kind, paper
// and resolution come from the defaults.
TEST_F(Spooler, TheUnprintableMarginComesFromThePrintersFile) {
    struct Case {
        const char* margin;
        int offset; // device units at 600 dpi
        bool valid;
    } cases[] = {{"0", 0, true},   {"10", 236, true}, {"2.5", 59, true},
                 {"-1", 0, false}, {"26", 0, false},  {"wide", 0, false}};
    for (const Case& c : cases) {
        WritePrinters(std::string("[Narrow]\nMargin=") + c.margin + "\n");
        std::string error;
        std::vector<qr::spool::Printer> printers;
        EXPECT_EQ(qr::spool::LoadPrinters(printers, error), c.valid) << c.margin << ": " << error;
        if (!c.valid) {
            EXPECT_NE(error.find("Margin must be"), std::string::npos) << error;
            // A refused file defines no "Narrow" printer, so there is no device to look at.
            continue;
        }
        HDC hdc = CreateDC(nullptr, "Narrow", nullptr, nullptr);
        ASSERT_NE(hdc, nullptr);
        EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETX), c.offset) << c.margin;
        // The margin applies left and right alike, so the printable width loses it twice.
        EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, PHYSICALWIDTH) - 2 * c.offset);
        DeleteDC(hdc);
    }
}

// Two printers that differ only in the PdfA setting print the same kind of page, so a difference
// between their files comes from that setting. Without it a printer writes plain PDF.
TEST_F(Spooler, APdfPrinterOfThePrintersFileCanWritePdfA) {
    WritePrinters("[Plain]\nFolder=" + m_dir.file("") + "\n[Archive]\nFolder=" + m_dir.file("") +
                  "\nPdfA=yes\n");
    std::vector<qr::spool::Printer> printers;
    std::string error;
    ASSERT_TRUE(qr::spool::LoadPrinters(printers, error)) << error;
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_FALSE(printers[0].pdfa);
    EXPECT_TRUE(printers[1].pdfa);
    for (const char* printer : {"Plain", "Archive"}) {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, printer, nullptr, nullptr));
        // The printer's name doubles as the document name, which gives Plain.pdf and Archive.pdf
        // in the shared folder.
        PrintPages(dc, printer, {DMORIENT_PORTRAIT});
        const std::string pdf = qr::test::ReadFile(m_dir.file(std::string(printer) + ".pdf"));
        const bool archive = std::string(printer) == "Archive";
        // Comparing with the flag checks both directions: the marker has to be in the archive file
        // and must be absent from the plain one. The search works on raw bytes, so the metadata
        // has to be stored uncompressed.
        EXPECT_EQ(pdf.find("<pdfaid:part>2</pdfaid:part>") != std::string::npos, archive);
        EXPECT_EQ(pdf.find("/OutputIntents") != std::string::npos, archive);
        EXPECT_NE(pdf.find("<x:xmpmeta"), std::string::npos) << "every PDF carries XMP";
    }
    WritePrinters("[Archive]\nPdfA=maybe\n");
    EXPECT_FALSE(qr::spool::LoadPrinters(printers, error));
    EXPECT_NE(error.find(":2: PdfA must be yes or no, not \"maybe\""), std::string::npos) << error;
}
