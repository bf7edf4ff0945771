// PDF names, the checks made before a PDF is written over, and the printer's
// job-control value.
#include "host/app/ApplicationServices.h"
#include "platform/app/PrinterHandles.h"
#include "platform/os/FileChecks.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"
#include "print/CWorkspacePrint.h"
#include "tests/print/PrintFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qr::test::PrintFixture;

namespace {

// Stores the request as the job's without printing anything: a request
// without a dataset ends the job before it prepares.
void storeRequest(CQuanReportInfo request, bool softCopy) {
    // The request is a copy, so the caller's own keeps its dataset.
    request.SetDataManager(nullptr);
    CWorkspacePrint::DoPrinting(request, softCopy, false, true);
}

// Sets the user's Explorer option for hiding file extensions, which decides how PDF names are
// formed. The key is created if it does not exist yet.
void setHideFileExt(DWORD hide) {
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER,
                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", 0, nullptr,
                   0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueEx(key, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hide),
                  sizeof hide);
    RegCloseKey(key);
}

// Why the job-control value cannot be written when its key is gone.
std::string noKeyText() {
    return "cannot open the registry key HKEY_CURRENT_USER\\" +
           std::string(qr::spool::kJobControlKey) + " in " + qr::os::RegistryFile() +
           ": there is no such key";
}

// Returns the generated name as a value, so that tests can compare it directly.
CString pdfName(const char* docName) {
    CString out;
    CWorkspacePrint::GeneratePDFFileName(docName, out);
    return out;
}

} // namespace

class PdfOutput : public PrintFixture {};

// With extensions shown, the part from the last dot on is replaced, so "my.data_1_1_4" shrinks to
// "my.pdf". With extensions hidden, the whole name stays and .pdf is added. A dot in a folder name
// is no extension: "run.1/x" gives "run.1/x.pdf". Folder parts are kept at this stage.
TEST_F(PdfOutput, FileNamesWithExtensionsShownAndHidden) {
    struct Case {
        DWORD hide;
        const char* docName;
        const char* expected;
    } cases[] = {
        {0, "results.dat", "results.pdf"},
        {1, "results.dat", "results.dat.pdf"},
        {0, "data_1_2-5_3", "data_1_2-5_3.pdf"},
        {0, "my.data_1_1_4", "my.pdf"},
        {1, "my.data_1_1_4", "my.data_1_1_4.pdf"},
        {0, "../x", "../x.pdf"},
        {0, "x..json", "x..pdf"},
        {0, "run.1/x", "run.1/x.pdf"},
    };
    for (const Case& c : cases) {
        setHideFileExt(c.hide);
        EXPECT_EQ(pdfName(c.docName), c.expected) << c.docName << " hide=" << c.hide;
    }
    // Back to extensions shown, which the names expected by later tests rely on.
    setHideFileExt(0);
}

// A separate pass adds groups, compounds and sample to the title. For a soft copy the extension
// goes first and inner dots become underscores. Otherwise "my.data_1-2_1-8_4" would lose
// everything after its dot when the PDF name is formed, and all samples would end up in "my.pdf".
TEST_F(PdfOutput, DocumentNamesOfSeparateSamplePassesNeverShareAPdf) {
    struct Case {
        bool softCopy;
        bool separate;
        const char* title;
        const char* expected;
    } cases[] = {
        {true, true, "results.dat", "results_1-2_1-8_4"},
        {true, true, "demo.json", "demo_1-2_1-8_4"},
        {true, true, "my.data.json", "my_data_1-2_1-8_4"},
        {true, true, "plain", "plain_1-2_1-8_4"},
        {false, true, "results.dat", "results.dat_1-2_1-8_4"},
        {true, false, "demo.json", "demo.json"},
    };
    for (const Case& c : cases) {
        CQuanReportInfo request = Request();
        request.SetGroups("1-2");
        request.SetCompounds("1-8");
        request.SetSamples("4");
        request.SetPrintSeparate(c.separate);
        // GetDocName takes only the title and reads the rest from the stored request, so storing
        // has to come first.
        storeRequest(request, c.softCopy);
        EXPECT_EQ(CWorkspacePrint::GetDocName(c.title), c.expected) << c.title;
    }
    // Two passes of one job: their PDF files differ.
    CQuanReportInfo request = Request();
    request.SetPrintSeparate(true);
    request.SetSamples("2");
    storeRequest(request, true);
    const CString first = pdfName(CWorkspacePrint::GetDocName("my.data.json"));
    request.SetSamples("4");
    storeRequest(request, true);
    // The two requests differ only in their sample, so the sample number alone has to keep the
    // files apart.
    EXPECT_NE(first, pdfName(CWorkspacePrint::GetDocName("my.data.json")));
}

// A result of 1 lets the job go on and 0 cancels it. The steps build on each other: messages are
// never cleared, so each count includes those of the steps before, and the file is made writable
// again before the next obstacle is tried.
TEST_F(PdfOutput, TheTargetFileIsCheckedBeforeAnythingPrints) {
    const std::string existing = m_output.file("results.pdf");
    qr::test::WriteFile(existing, "old");
    CWorkspacePrint::SetBatchPrintFlag(false);
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("new.dat"), 1) << "a missing file will be created";
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 1) << "a writable file is overwritten";
    EXPECT_TRUE(Messages().empty());

    chmod(existing.c_str(), 0444);
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "Cannot create/overwrite pdf file: Access is denied. " + existing + " is read-only");
    CWorkspacePrint::SetBatchPrintFlag(true);
    // The answer is the same in batch printing; only the message is left out.
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 0);
    EXPECT_EQ(Messages().size(), 1u) << "batch printing shows no message";
    chmod(existing.c_str(), 0644);

    CWorkspacePrint::SetBatchPrintFlag(false);
    {
        // The inner scope ends the holder's life, so the lock does not reach into the
        // shared-folder step.
        const qr::test::FileLockedByChild holder(existing);
        EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 0);
    }
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], std::string(SystemErrorText(ERROR_SHARING_VIOLATION)) + " " +
                                 existing + " is locked by another program");

    // Declares the output folder to be a shared one. There an existing file is refused even though
    // it is writable, while a name not yet taken is accepted.
    qr::os::SetSharedFolders({m_output.path()});
    CWorkspacePrint::SetBatchPrintFlag(true);
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 0);
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("other.dat"), 1) << "a new file on a share is fine";
    // The setting is global, so it is cleared before the assertion that could leave the test
    // early.
    qr::os::SetSharedFolders({});
    ASSERT_EQ(Messages().size(), 3u) << "the shared-folder message shows in batch printing too";
    EXPECT_EQ(Messages()[2], existing + " cannot be overwritten");
    CWorkspacePrint::SetBatchPrintFlag(false);
    // All checks so far have left the content alone: testing whether a file can be written must
    // not truncate it.
    EXPECT_EQ(qr::test::ReadFile(existing), "old");

    // The PDF folder is the one that holds the format store's file. Moving that file into a folder
    // that does not exist makes the target path invalid.
    qr::hostapp::Services().FormatStore().SetFile(0, CString(m_output.file("gone/quanreport.fmt")));
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 0);
    ASSERT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Messages()[3],
              "Cannot create/overwrite pdf file: The system cannot find the path specified. " +
                  m_output.file("gone") + ": No such file or directory");
}

// With no format store file there is no folder to put a PDF in. The job is cancelled as if
// refused, but without a message.
TEST_F(PdfOutput, NoFormatStoreFileCancelsSilently) {
    qr::hostapp::Services().FormatStore().SetFile(0, CString());
    EXPECT_EQ(CWorkspacePrint::IsFileOpen("results.dat"), 0);
    EXPECT_TRUE(Messages().empty());
}

// The document name tries to climb out of the PDF folder. The test reads back the value that
// CreatePDF stored for the printer and checks that the path stays below that folder.
TEST_F(PdfOutput, CreatePdfArmsThePrinterInsideThePdfFolder) {
    EXPECT_EQ(CWorkspacePrint::CreatePDF("../../etc/results.dat"), 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    // Zeroed, so the text is terminated whatever the query writes into it.
    char value[1024] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key, qr::os::ExecutablePath().c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string target(value);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The slash keeps a folder with a longer name from passing.
    EXPECT_EQ(target.rfind(m_output.path() + "/", 0), 0u) << target;
    // The search begins behind the folder's own path, so only the part added by CreatePDF is
    // examined.
    EXPECT_EQ(target.find("/..", m_output.path().size()), std::string::npos) << target;
    EXPECT_EQ(target.substr(target.size() - 4), ".pdf");

    RegDeleteKey(HKEY_CURRENT_USER, qr::spool::kJobControlKey);
    EXPECT_EQ(CWorkspacePrint::CreatePDF("results.dat"), 0) << "the key is opened, never created";
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Cannot create/overwrite pdf file: " +
                                       m_output.file("results.pdf") + ": " + noKeyText()});
}

// Without the job-control value the printer would name the file after the document and put it in
// the working folder. The job must therefore stop before it prints, and it must leave no file in
// either folder.
TEST_F(PdfOutput, AJobWhosePdfCannotBeAskedForPrintsNothingAnywhereAndSaysWhy) {
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"no key", [] { RegDeleteKey(HKEY_CURRENT_USER, qr::spool::kJobControlKey); }},
        {"a damaged registry file",
         [] {
             // The section line has no closing bracket, so the key cannot be found. The space
             // after \x02 ends the escape; a hex digit there would become part of it.
             qr::test::WriteFile(qr::os::RegistryFile(),
                                 "[SOFTWARE\\Adobe\\Acrobat Distiller\\PrinterJobControl\n"
                                 "\x01\x02 garbage\n");
         }},
    };
    // An empty folder of its own, apart from the PDF folder, so that a single stray file shows.
    const qr::test::TempDir workingFolder;
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages of the previous case would otherwise be compared as well.
        m_messages.messages.clear();
        c.spoil();
        CQuanReportInfo request = Request();
        CWorkspacePrint::DoPrinting(request, true, false, true);
        EXPECT_TRUE(PdfFiles().empty());
        EXPECT_TRUE(std::filesystem::is_empty(workingFolder.path())) << "no stray PDF";
        // Both cases give the same text: a key that cannot be read from a damaged file is reported
        // as missing.
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Cannot create/overwrite pdf file: " +
                                           m_output.file("demo.pdf") + ": " + noKeyText()});
    }
    // Moves out before workingFolder is destroyed at the end of the test.
    std::filesystem::current_path(saved);
}

// A soft copy prints to the PDF printer although the default is another one. Afterwards the
// application has to be back on "Lab Laser", on the refused path as well as on the successful one.
TEST_F(PdfOutput, TheApplicationGetsItsPrinterBackWhetherTheJobPrintedOrNot) {
    const qr::test::TempDir lab;
    qr::test::WriteFile(qr::spool::PrintersFile(), "[General]\nDefault=Lab Laser\n[Lab Laser]\n"
                                                   "Kind=png\nFolder=" +
                                                       lab.path() + "\n");
    const std::string target = m_output.file("demo.pdf");
    for (const bool printable : {true, false}) {
        SCOPED_TRACE(printable ? "printed" : "refused");
        // Each round starts without a target, so the first round has to create it and the second
        // finds only the read-only file placed below.
        std::filesystem::remove(target);
        if (!printable) {
            qr::test::WriteFile(target, "old");
            chmod(target.c_str(), 0444);
        }
        CQuanReportInfo request = Request();
        CWorkspacePrint::DoPrinting(request, true, false, true);
        // The old text survives exactly when the job was refused, which proves that each round
        // took the intended path.
        EXPECT_EQ(qr::test::ReadFile(target) == "old", !printable);
        PRINTDLG defaults{};
        ASSERT_TRUE(m_app.GetPrinterDeviceDefaults(&defaults));
        EXPECT_EQ(qr::app::DevNamesDevice(defaults.hDevNames), "Lab Laser");
        // Makes the file writable again, so that the read-only mode does not outlast the round.
        chmod(target.c_str(), 0644);
    }
}
