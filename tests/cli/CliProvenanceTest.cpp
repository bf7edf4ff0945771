// What a PDF of the program says about itself and what `quanreport verify`
// answers: the provenance record, metadata and bookmarks of the demo, the
// verify answers for a report and for each way it can stop matching, and
// each PDF/A-2b requirement docs/pdf.md lists, checked on the file.
#include "platform/crypto/Sha256.h"
#include "tests/cli/CliProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <set>

using qr::test::CliProgram;
using qr::test::PdfPageText;
using qr::test::ReadFile;
using qr::test::RunCommand;
using qr::test::RunResult;
using qr::test::ShellQuote;
using qr::test::WriteFile;

namespace {

// In the order the report prints them: the tests compare bookmark s with entry s, and one of them
// takes index 2 to be the calibration.
const std::vector<std::string> kDemoSections = {"Compound Summary", "Sample Summary",
                                                "Calibration"};

// The demo printed to out/demo.pdf by a program of its own.
class Provenance : public ::testing::Test {
protected:
    // The dataset is copied into the work folder first, so the report records the plain name
    // demo.json and the tests can name both files by short relative paths. Those paths appear
    // again word for word in the messages the tests expect.
    void SetUp() override {
        WriteFile(m_cli.WorkFile("demo.json"), ReadFile(CliProgram::Demo()));
        const RunResult r = m_cli.Run({"print", "demo.json", "--pdf", "-o", "out"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // Runs in the work folder, so relative names in args are found there.
    RunResult verify(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {"verify"};
        all.insert(all.end(), args.begin(), args.end());
        return m_cli.Run(all);
    }
    // The path for reading the file from the test itself or with qpdf and pdfinfo, which are not
    // started in the work folder. The verify command gets the relative name instead.
    std::string report() const { return m_cli.WorkFile("out/demo.pdf"); }

    CliProgram m_cli;
};

// The page's number in the file, from 1, of an outline item.
int pageOf(QPDFOutlineObjectHelper& item, QPDF& pdf) {
    // A bookmark refers to its page as an object, not by number, so the page is found by comparing
    // object and generation numbers along the page list. A bookmark to the third page gives 3. If
    // no page matches the result is 0, which no real page has, so the callers' checks fail on it.
    QPDFObjectHandle target = item.getDestPage();
    int number = 1;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        if (page.getObjectHandle().getObjGen() == target.getObjGen()) {
            return number;
        }
        ++number;
    }
    return 0;
}

// Every key of every object of the file, for the keys PDF/A forbids.
std::set<std::string> keysOf(QPDF& pdf) {
    // A stream is not a dictionary itself; its keys are in the dictionary that belongs to it.
    // Numbers, arrays and other objects without keys are passed over.
    std::set<std::string> keys;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
        if (dict.isDictionary()) {
            for (const std::string& key : dict.getKeys()) {
                keys.insert(key);
                // For these three the value decides whether the key is allowed, so it is recorded
                // as well: a launch action adds both "/S" and "/S=/Launch".
                if (key == "/S" || key == "/Subtype" || key == "/Filter") {
                    keys.insert(key + "=" + dict.getKey(key).unparse());
                }
            }
        }
    }
    return keys;
}

// The value is decoded to UTF-8, whatever encoding the PDF string uses, so that it can be compared
// with the XMP text. A key that is absent or not a string gives an empty string.
std::string infoText(QPDF& pdf, const char* key) {
    QPDFObjectHandle value = pdf.getTrailer().getKey("/Info").getKey(key);
    return value.isString() ? value.getUTF8Value() : "";
}

// Takes the first occurrence of open and stops at the first close after it: between("k=v;", "k=",
// ";") gives "v". Without open the result is empty; without close it runs to the end of the text.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t at = text.find(open);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + open.size();
    return text.substr(start, text.find(close, start) - start);
}

} // namespace

// Asks in three ways: with the dataset named, with it left out, and for a copy of the report whose
// file layout is different.
TEST_F(Provenance, VerifySaysVerifiedForTheReportAndFindsItsInputsBesideIt) {
    const RunResult r = verify({"out/demo.pdf", "demo.json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "verified: out/demo.pdf is exactly what demo.json and a new report format print\n");
    // Without the dataset: the file of the recorded name beside the report.
    WriteFile(m_cli.WorkFile("out/demo.json"), ReadFile(CliProgram::Demo()));
    // The work folder holds a demo.json too, so the path in the answer is what shows that the one
    // beside the report was used.
    const RunResult beside = verify({"out/demo.pdf"});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_NE(beside.out.find("verified: out/demo.pdf is exactly what out/demo.json"),
              std::string::npos);
    // A copy qpdf rewrote without change is still the same report.
    RunCommand("qpdf " + ShellQuote(report()) + " " + ShellQuote(m_cli.WorkFile("copy.pdf")));
    // qpdf lays the file out anew, so this can pass only if verify does not insist on the same
    // file bytes.
    EXPECT_EQ(verify({"copy.pdf", "demo.json"}).exitCode, 0);
}

// Prepares a changed dataset, an edited report, a report of the changed dataset and an empty PDF,
// then runs verify on each. The table at the end pairs each file with the message it must cause.
TEST_F(Provenance, VerifySaysWhatNoLongerMatches) {
    // One byte of the dataset: a letter of a compound's name.
    std::string changed = ReadFile(CliProgram::Demo());
    const size_t at = changed.find("Carbamazepine");
    ASSERT_NE(at, std::string::npos);
    // The first "Carbamazepine" becomes "Corbamazepine". The length stays the same and the JSON
    // stays valid, so the same text can be printed below as other.json.
    changed[at + 1] = 'o';
    WriteFile(m_cli.WorkFile("changed.json"), changed);
    // A page edited: its content stream changed and the file put back together.
    const std::string qdf = m_cli.WorkFile("qdf.pdf");
    // In QDF form the page contents are uncompressed and marked by page, so the test can find page
    // 7 by text and edit it. Without object streams every object stands in the file as plain text.
    RunCommand("qpdf --qdf --object-streams=disable " + ShellQuote(report()) + " " +
               ShellQuote(qdf));
    std::string text = ReadFile(qdf);
    const size_t page7 = text.find("%% Contents for page 7");
    ASSERT_NE(page7, std::string::npos);
    // "stream" and its newline are seven characters, so the insertion point is the first byte of
    // the page's content. The operators added there paint a blue square of 5 by 5 units at (10,
    // 10).
    const size_t stream = text.find("stream\n", page7) + 7;
    text.insert(stream, "0 0 1 rg 10 10 5 5 re f\n");
    WriteFile(qdf, text);
    // The insertion made the stream's length and the offsets in the cross-reference table wrong.
    // fix-qdf computes them again, and the second qpdf writes an ordinary PDF from the result, so
    // that verify meets a well-formed file whose only difference is the page.
    RunCommand("fix-qdf " + ShellQuote(qdf) + " > " + ShellQuote(m_cli.WorkFile("fixed.pdf")) +
               " && qpdf " + ShellQuote(m_cli.WorkFile("fixed.pdf")) + " " +
               ShellQuote(m_cli.WorkFile("edited.pdf")));
    // A report of another dataset.
    WriteFile(m_cli.WorkFile("other.json"), changed);
    // The reverse of the changed dataset: here the report comes from the changed text and is
    // checked against the original.
    ASSERT_EQ(m_cli.Run({"print", "other.json", "--pdf", "-o", "other"}).exitCode, 0);
    // A PDF the program did not write.
    RunCommand("qpdf --empty " + ShellQuote(m_cli.WorkFile("plain.pdf")));

    // The message must quote the hash of the dataset given to verify, so it is computed from the
    // same file.
    const std::string sha = [&] {
        std::string hex, error;
        EXPECT_TRUE(qr::crypto::Sha256FileHex(m_cli.WorkFile("changed.json"), hex, error));
        return hex;
    }();
    // Each text is only the start of the message. The first stops before the recorded hash, and
    // the third before both hashes. The last case gives a JSON file in place of the report.
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"out/demo.pdf", "changed.json"},
         "quanreport: the dataset differs from the one the report was printed from (sha256 " + sha +
             ", recorded "},
        {{"edited.pdf", "demo.json"}, "quanreport: page 7 differs\n"},
        {{"other/other.pdf", "demo.json"},
         "quanreport: the dataset differs from the one the report was printed from"},
        {{"plain.pdf", "demo.json"},
         "quanreport: plain.pdf was not written by quanreport, or carries no provenance\n"},
        {{"demo.json", "demo.json"},
         "quanreport: demo.json was not written by quanreport, or carries no provenance\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = verify(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[0] << ": " << r.err;
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the text.
        EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

// Checks the same report from three sides: the metadata as pdfinfo shows it, the provenance record
// inside the XMP, and the bookmarks with the pages they lead to.
TEST_F(Provenance, TheDemoShowsItsRecordMetadataAndOutline) {
    std::string sha, error;
    // The hash of the example file also holds for the copy that was printed, since SetUp copied
    // its contents unchanged.
    ASSERT_TRUE(qr::crypto::Sha256FileHex(CliProgram::Demo(), sha, error));
    const std::string info = RunCommand("pdfinfo " + ShellQuote(report()));
    EXPECT_NE(
        info.find("Title:           demo.json: Compound Summary, Sample Summary, Calibration"),
        std::string::npos)
        << info;
    EXPECT_NE(info.find("Creator:         quanreport 0.1.0"), std::string::npos);
    EXPECT_NE(info.find("Subject:         Quantitation report of demo.json"), std::string::npos);
    EXPECT_NE(info.find("CreationDate:    Mon Dec 22 14:00:00 2025 UTC"), std::string::npos);
    const std::string meta = RunCommand("pdfinfo -meta " + ShellQuote(report()));
    // The record is JSON inside XML, so its quotation marks are escaped, and the parts searched
    // for below are written in that form.
    const std::string record = between(meta, "<qrprov:Record>", "</qrprov:Record>");
    // The clock, 1766412000 seconds since the epoch, is the same moment as the CreationDate
    // checked above.
    for (const std::string& part :
         {"&quot;name&quot;:&quot;demo.json&quot;,&quot;sha256&quot;:&quot;" + sha,
          std::string("&quot;groups&quot;:&quot;1-2&quot;,&quot;samples&quot;:&quot;1-15&quot;"),
          std::string("&quot;softCopy&quot;:true"), std::string("&quot;zone&quot;:&quot;UTC&quot;"),
          std::string("&quot;clockPinned&quot;:true,&quot;clock&quot;:1766412000"),
          std::string("&quot;resolution&quot;:600")}) {
        EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
    }
    const std::string outline =
        RunCommand("qpdf --json --json-key=outlines " + ShellQuote(report()));
    EXPECT_NE(outline.find("\"title\": \"Compound Summary\""), std::string::npos);

    // One bookmark per section, a child per group, in the summaries one per
    // compound or sample, each on the page that shows it first.
    QPDF pdf;
    pdf.processFile(report().c_str());
    std::vector<QPDFOutlineObjectHelper> sections =
        QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines();
    ASSERT_EQ(sections.size(), kDemoSections.size());
    // Starting from 0, this demands that the first section begins on page 1 or later and each
    // further one on a later page than the one before. A bookmark that leads to no page has number
    // 0 and fails too.
    int lastPage = 0;
    for (size_t s = 0; s < sections.size(); ++s) {
        EXPECT_EQ(sections[s].getTitle(), kDemoSections[s]);
        const int sectionPage = pageOf(sections[s], pdf);
        EXPECT_GT(sectionPage, lastPage) << kDemoSections[s];
        lastPage = sectionPage;
        std::vector<QPDFOutlineObjectHelper> groups = sections[s].getKids();
        // Must stop here on another count, as the next lines read both groups by index.
        ASSERT_EQ(groups.size(), 2u) << kDemoSections[s];
        EXPECT_EQ(groups[0].getTitle().rfind("Group 1 - ", 0), 0u) << groups[0].getTitle();
        EXPECT_EQ(groups[1].getTitle().rfind("Group 2 - ", 0), 0u) << groups[1].getTitle();
        for (QPDFOutlineObjectHelper& group : groups) {
            // Used only to tell none from some: the calibration's groups must have no children,
            // those of the two summaries at least one.
            const size_t expected = s == 2 ? 0 : 1; // calibration: no items
            EXPECT_EQ(group.getKids().empty(), expected == 0) << group.getTitle();
            for (QPDFOutlineObjectHelper& item : group.getKids()) {
                const int page = pageOf(item, pdf);
                // The title must stand in the text of the page its bookmark leads to, so a
                // destination that points to a page without it is found.
                EXPECT_NE(PdfPageText(report(), page).find(item.getTitle()), std::string::npos)
                    << item.getTitle() << " on page " << page;
            }
        }
    }
}

// Takes the first page of each section from the bookmarks, then compares the label and the printed
// number of each page with its place in the section. A second report, numbered through, must have
// no labels.
TEST_F(Provenance, PagesAreLabelledBySectionWhereNumbersRestartPerSection) {
    // The demo's new format numbers each section's pages from 1.
    QPDF pdf;
    pdf.processFile(report().c_str());
    std::vector<QPDFOutlineObjectHelper> sections =
        QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines();
    ASSERT_EQ(sections.size(), kDemoSections.size());
    QPDFPageLabelDocumentHelper labels(pdf);
    ASSERT_TRUE(labels.hasPageLabels());
    const int pages = static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    for (size_t s = 0; s < sections.size(); ++s) {
        const int first = pageOf(sections[s], pdf);
        // The first page after the section. The last section has no successor, so it ends behind
        // the last page. With sections starting on pages 1, 5 and 9 of 10, the ranges are 1 to 4,
        // 5 to 8 and 9 to 10.
        const int end = s + 1 < sections.size() ? pageOf(sections[s + 1], pdf) : pages + 1;
        for (int page = first; page < end; ++page) {
            // The helper counts pages from 0. The label it gives holds the style, /D for decimal
            // digits, and in /St the number of this very page: page 6 of a section that starts on
            // page 5 has 2.
            QPDFObjectHandle label = labels.getLabelForPage(page - 1);
            EXPECT_EQ(label.getKey("/S").getName(), "/D") << page;
            EXPECT_EQ(label.getKey("/St").getIntValue(), page - first + 1) << page;
            // The printed text must agree with the label. In the example above, page 6 must read
            // "Page 2 of 4", as 9 - 5 is 4.
            EXPECT_NE(PdfPageText(report(), page)
                          .find("Page " + std::to_string(page - first + 1) + " of " +
                                std::to_string(end - first)),
                      std::string::npos)
                << page;
        }
    }
    // Numbered through the job, the pages keep the viewer's own numbers.
    std::string format = ReadFile(qr::test::SourceDir() + "/examples/default-format.ini");
    const std::string on = "ReportGeneralIndividualNumbering=TRUE";
    // Must hold before the replacement: without the setting, find would give npos and replace
    // would throw.
    ASSERT_NE(format.find(on), std::string::npos);
    format.replace(format.find(on), on.size(), "ReportGeneralIndividualNumbering=FALSE");
    WriteFile(m_cli.WorkFile("through.ini"), format);
    ASSERT_EQ(
        m_cli.Run({"print", "demo.json", "-f", "through.ini", "--pdf", "-o", "through"}).exitCode,
        0);
    QPDF through;
    through.processFile(m_cli.WorkFile("through/demo.pdf").c_str());
    EXPECT_FALSE(QPDFPageLabelDocumentHelper(through).hasPageLabels());
}

// The two reports differ only in their output folder, so neither that folder nor anything random
// may enter the file. The search for the identifier makes sure that there is one for the
// comparison to cover.
TEST_F(Provenance, TheSameInputsAndClockGiveTheSameBytes) {
    ASSERT_EQ(m_cli.Run({"print", "demo.json", "--pdf", "-o", "again"}).exitCode, 0);
    EXPECT_EQ(ReadFile(report()), ReadFile(m_cli.WorkFile("again/demo.pdf")));
    EXPECT_NE(ReadFile(report()).find("/ID ["), std::string::npos);
}

// Each requirement docs/pdf.md lists, on the file --pdfa writes.
TEST_F(Provenance, PdfAFilesMeetTheListedRequirements) {
    const RunResult r = m_cli.Run({"print", "demo.json", "--pdf", "--pdfa", "-o", "pdfa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = m_cli.WorkFile("pdfa/demo.pdf");
    const std::string bytes = ReadFile(file);
    QPDF pdf;
    pdf.processFile(file.c_str());
    // The header: PDF 1.4 to 1.7, then a comment of four bytes above 127.
    EXPECT_TRUE(bytes.rfind("%PDF-1.", 0) == 0 && bytes[7] >= '4' && bytes[7] <= '7');
    // "%PDF-1.x" fills bytes 0 to 7, the newline is byte 8 and the percent sign byte 9, so the
    // four bytes to check are 10 to 13. The cast is needed because a plain char may be signed, and
    // such bytes would then be negative.
    EXPECT_TRUE(std::all_of(bytes.begin() + 10, bytes.begin() + 14,
                            [](char c) { return static_cast<unsigned char>(c) > 127; }));
    // The identifier and no encryption.
    EXPECT_TRUE(pdf.getTrailer().getKey("/ID").isArray());
    EXPECT_FALSE(pdf.getTrailer().hasKey("/Encrypt"));
    // XMP: unfiltered, identified as PDF/A-2b, consistent with Info.
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    ASSERT_TRUE(metadata.isStream());
    EXPECT_FALSE(metadata.getDict().hasKey("/Filter"));
    // The raw data is the XMP text itself, as the stream has no filter to undo. The buffer need
    // not end in a zero, so the string is built with its size.
    const std::shared_ptr<Buffer> data = metadata.getRawStreamData();
    const std::string xmp(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    EXPECT_NE(xmp.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos);
    EXPECT_NE(xmp.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    EXPECT_EQ(between(xmp, "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">", "<"),
              infoText(pdf, "/Title"));
    EXPECT_EQ(between(xmp, "<dc:creator><rdf:Seq><rdf:li>", "<"), infoText(pdf, "/Author"));
    EXPECT_EQ(between(xmp, "<xmp:CreatorTool>", "<"), infoText(pdf, "/Creator"));
    EXPECT_EQ(between(xmp, "<pdf:Producer>", "<"), infoText(pdf, "/Producer"));
    EXPECT_EQ(between(xmp, "<xmp:CreateDate>", "<"), "2025-12-22T14:00:00Z");
    // The same moment as in the XMP above, in the notation PDF uses for dates.
    EXPECT_EQ(infoText(pdf, "/CreationDate"), "D:20251222140000Z");
    // The sRGB output intent with its ICC profile.
    QPDFObjectHandle intents = pdf.getRoot().getKey("/OutputIntents");
    // Must stop here unless there is exactly one intent, as the next line reads item 0.
    ASSERT_TRUE(intents.isArray() && intents.getArrayNItems() == 1);
    QPDFObjectHandle intent = intents.getArrayItem(0);
    EXPECT_EQ(intent.getKey("/S").getName(), "/GTS_PDFA1");
    // The profile has three colour components, as RGB does.
    EXPECT_EQ(intent.getKey("/DestOutputProfile").getDict().getKey("/N").getIntValue(), 3);
    // Every font embedded.
    int fonts = 0;
    // An embedded font program hangs on one of three keys, depending on its format, so any of them
    // will do. The fonts are counted because a file without descriptors would otherwise pass
    // unseen.
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/FontDescriptor")) {
            ++fonts;
            EXPECT_TRUE(object.hasKey("/FontFile") || object.hasKey("/FontFile2") ||
                        object.hasKey("/FontFile3"))
                << object.getKey("/FontName").unparse();
        }
    }
    EXPECT_GT(fonts, 0);
    // No key, action or filter the standard forbids.
    const std::set<std::string> keys = keysOf(pdf);
    // Entries with an equals sign are the pairs that keysOf adds for /S, /Subtype and /Filter; the
    // others are bare keys and fail whatever their value is.
    for (const char* forbidden : {"/Encrypt",
                                  "/JavaScript",
                                  "/JS",
                                  "/AA",
                                  "/EmbeddedFiles",
                                  "/OPI",
                                  "/TR",
                                  "/TR2",
                                  "/Alternates",
                                  "/XFA",
                                  "/NeedsRendering",
                                  "/S=/Launch",
                                  "/S=/Sound",
                                  "/S=/Movie",
                                  "/S=/ResetForm",
                                  "/S=/ImportData",
                                  "/S=/JavaScript",
                                  "/Subtype=/PS",
                                  "/Filter=/LZWDecode",
                                  "/Ref"}) {
        EXPECT_EQ(keys.count(forbidden), 0u) << forbidden;
    }
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
        if (dict.isDictionary() && dict.hasKey("/Interpolate")) {
            // The key itself may be present; only the value true fails.
            EXPECT_FALSE(dict.getKey("/Interpolate").isBool() &&
                         dict.getKey("/Interpolate").getBoolValue());
        }
        if (dict.isDictionary() && dict.getKey("/Type").isNameAndEquals("/ExtGState") &&
            dict.hasKey("/BM")) {
            // The mode is compared in its written form, slash included. An array of modes is
            // written with brackets and so matches none of the four.
            const std::string mode = dict.getKey("/BM").unparse();
            EXPECT_TRUE(mode == "/Normal" || mode == "/Compatible" || mode == "/Multiply" ||
                        mode == "/Screen")
                << mode;
        }
    }
    // And verify still says it is what its inputs print.
    EXPECT_EQ(m_cli.Run({"verify", "pdfa/demo.pdf", "demo.json"}).exitCode, 0);
}

// Exit status 2 stands for a command line that is wrong in itself, 1 for a correct one that names
// a file which cannot be read.
TEST_F(Provenance, VerifyRefusesWrongUsageAndNamesAFileItCannotRead) {
    const struct {
        std::vector<std::string> args;
        int exit;
        const char* said;
    } cases[] = {
        {{}, 2, "verify: give the report and at most a dataset"},
        {{"out/demo.pdf", "demo.json", "extra"},
         2,
         "verify: give the report and at most a dataset"},
        {{"out/demo.pdf", "-f"}, 2, "option -f needs a value"},
        {{"missing.pdf"}, 1, "quanreport: cannot read missing.pdf: no such file"},
        {{"out/demo.pdf", "missing.json"}, 1, "quanreport: missing.json: cannot be opened"},
        {{"out/demo.pdf", "demo.json", "-f", "missing.ini"},
         1,
         "quanreport: missing.ini: cannot be opened"},
    };
    for (const auto& c : cases) {
        const RunResult r = verify(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        // The text may stand anywhere in the message, since the usage entries are given without
        // the program's name in front.
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}
