// The PDF finishing step and its reader: digests, XMP text, the record and
// the identifier of a finished file, and page digests that follow the
// pages' content rather than how the file stores it.
#include "platform/pdf/PdfFinisher.h"

#include "platform/pdf/PdfReader.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <regex>

namespace {

// Builds small PDFs in memory with cairo, runs them through FinishPdf and checks the outcome by
// string search, through ReadPdfContent and in qpdf's object model. cairoPdf gathers cairo's
// output through this callback, finished adds the sample record, and idOf and contentOf read back
// what the tests compare. The helpers check with EXPECT, so a failure inside one is reported while
// the test goes on with whatever came back.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A cairo PDF of pages, each a rectangle at its own x.
std::string cairoPdf(const std::vector<double>& xs) {
    std::string bytes;
    // cairo keeps the address of bytes and writes through it until the surface is finished, so the
    // string has to outlive the surface.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &bytes, 200, 200);
    // Without a fixed date cairo would put in the current time, and two files could differ for a
    // reason no test intends.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2025-12-22T14:00:00Z");
    cairo_t* cr = cairo_create(surface);
    for (const double x : xs) {
        cairo_rectangle(cr, x, 10, 50, 50);
        cairo_fill(cr);
        // Ends the page and starts an empty one, so {10, 60, 110} gives three pages with one
        // rectangle each.
        cairo_show_page(cr);
    }
    // The context holds a reference to the surface. With it gone, the next call drops the last
    // reference, which finishes the PDF; before that, bytes lacks the end of the file.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

qr::pdf::DocumentInfo sampleInfo() {
    qr::pdf::DocumentInfo info;
    info.title = "demo.json: Calibration";
    // The backslash is an escape character in PDF strings, so this name also shows whether the
    // text is escaped and read back whole.
    info.author = "QUANLAB\\slindqvist";
    info.subject = "Quantitation report of demo.json";
    info.creator = "quanreport 0.1.0";
    info.provenance = R"({"version":1,"dataset":"demo.json"})";
    return info;
}

// This form of FinishPdf rewrites its argument, so it works on a copy and the caller can finish
// the same cairo bytes again. The empty braces ask for no page labels.
std::string finished(const std::string& cairo, const qr::pdf::DocumentInfo& info) {
    std::string bytes = cairo;
    std::string error;
    EXPECT_TRUE(qr::pdf::FinishPdf(bytes, info, {}, error)) << error;
    return bytes;
}

// Takes the first string of the /ID array, expected as lower-case hex right after the bracket. No
// match gives an empty string, not a failure.
std::string idOf(const std::string& pdf) {
    std::smatch match;
    static const std::regex id("/ID \\[<([0-9a-f]+)>");
    return std::regex_search(pdf, match, id) ? match[1].str() : "";
}

qr::pdf::PdfContent contentOf(const std::string& pdf) {
    qr::pdf::PdfContent content;
    std::string error;
    EXPECT_TRUE(qr::pdf::ReadPdfContent("test.pdf", pdf, content, error)) << error;
    return content;
}

// The file as qpdf rewrites it: streams recompressed, objects renumbered.
std::string rewritten(const std::string& pdf) {
    QPDF in;
    // qpdf reads from the caller's memory without copying it, so pdf must stay unchanged until the
    // writer is done.
    in.processMemoryFile("in", pdf.data(), pdf.size());
    QPDFWriter writer(in);
    writer.setOutputMemory();
    // QDF mode writes streams uncompressed where qpdf can decode them, so the stored bytes differ
    // widely from cairo's while the pages draw the same.
    writer.setQDFMode(true);
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
}

} // namespace

TEST(PdfFinisher, PiecesAndPieceByPieceOutputGiveTheFileFinishedInPlace) {
    const std::string cairo = cairoPdf({10, 60, 110});
    const std::string whole = finished(cairo, sampleInfo());
    std::string error;
    const qr::pdf::PdfSink none;
    // Pieces of one byte, of odd sizes, and the file in one piece.
    for (const size_t size : {size_t(1), size_t(7), size_t(1000), cairo.size()}) {
        std::vector<std::string> pieces;
        // substr stops at the end of the string, so the last piece may be shorter. One-byte pieces
        // split every longer token, and the last size yields exactly one piece.
        for (size_t at = 0; at < cairo.size(); at += size) {
            pieces.push_back(cairo.substr(at, size));
        }
        std::string out;
        // Returning true asks for the next piece. Inside this block the name hides the cairo
        // callback.
        const qr::pdf::PdfSink append = [&out](const char* data, size_t n) {
            out.append(data, n);
            return true;
        };
        ASSERT_TRUE(qr::pdf::FinishPdf(pieces, sampleInfo(), {}, append, error)) << error;
        EXPECT_EQ(out, whole) << "pieces of " << size;
    }
    std::string out;
    const qr::pdf::PdfSink append = [&out](const char* data, size_t n) {
        out.append(data, n);
        return true;
    };
    ASSERT_TRUE(qr::pdf::FinishPdf(cairo, sampleInfo(), {}, append, error)) << error;
    EXPECT_EQ(out, whole);
}

TEST(PdfFinisher, AWriteThatFailsStopsTheFinishingAndSaysSo) {
    const std::string cairo = cairoPdf({10, 60});
    int calls = 0;
    // Counts before refusing, so a finisher that kept writing after the refusal would show up as a
    // count above 1.
    const qr::pdf::PdfSink refuse = [&calls](const char*, size_t) {
        ++calls;
        return false;
    };
    std::string error;
    EXPECT_FALSE(qr::pdf::FinishPdf(cairo, sampleInfo(), {}, refuse, error));
    EXPECT_EQ(calls, 1) << "nothing is written after a refused piece";
    EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
    // What is no PDF is an error of its own, whatever the sink.
    const std::vector<std::string> garbage = {"no PDF ", "at all"};
    error.clear();
    EXPECT_FALSE(qr::pdf::FinishPdf(garbage, sampleInfo(), {}, refuse, error));
    EXPECT_NE(error.find("cannot finish the PDF"), std::string::npos) << error;
}

// The "D:" prefix is optional, a missing zone is read as UTC, and an offset is kept, not
// converted: 15:00 with +01'00' stays 15:00 and gains +01:00. A date that is too short or has a
// letter among its digits gives an empty string.
TEST(PdfFinisher, XmpDatesFollowThePdfDates) {
    const struct {
        const char* pdf;
        const char* xmp;
    } cases[] = {
        {"D:20251222140000Z", "2025-12-22T14:00:00Z"},
        {"D:20251222140000", "2025-12-22T14:00:00Z"},
        {"D:20251222150000+01'00'", "2025-12-22T15:00:00+01:00"},
        {"20251222140000Z", "2025-12-22T14:00:00Z"},
        {"D:2025", ""},
        {"D:2025122214000x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qr::pdf::XmpDateOf(c.pdf), c.xmp) << c.pdf;
    }
}

TEST(PdfFinisher, XmpHoldsTheTextAsXmlWhateverItHolds) {
    qr::pdf::DocumentInfo info = sampleInfo();
    // XML 1.0 has no way to write the control character 01, and the byte FF is never valid UTF-8.
    // Each becomes U+FFFD, whose UTF-8 form is EF BF BD, hence two of them in a row below.
    info.title = "a<b & \"c\"\x01\xff";
    const std::string xmp = qr::pdf::XmpPacket(info, "D:20251222140000Z", "cairo 1.16.0");
    EXPECT_NE(xmp.find("a&lt;b &amp; &quot;c&quot;\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(xmp.find("<xmp:CreateDate>2025-12-22T14:00:00Z</xmp:CreateDate>"), std::string::npos);
    EXPECT_NE(xmp.find("{&quot;version&quot;:1"), std::string::npos);
    EXPECT_EQ(xmp.find("pdfaid"), std::string::npos);
    // Only this flag changes between the two packets, so the PDF/A entries found below come from
    // it alone.
    info.pdfa = true;
    const std::string pdfa = qr::pdf::XmpPacket(info, "D:20251222140000Z", "cairo 1.16.0");
    EXPECT_NE(pdfa.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos);
    EXPECT_NE(pdfa.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    // PDF/A wants metadata properties outside its predefined schemas to be described in the packet
    // itself, which this declaration of the prefix belongs to.
    EXPECT_NE(pdfa.find("<pdfaSchema:prefix>qrprov</pdfaSchema:prefix>"), std::string::npos);
}

TEST(PdfFinisher, TheRecordReadsBackAndTheIdentifierFollowsRecordAndPages) {
    const std::string cairo = cairoPdf({10, 60});
    const std::string a = finished(cairo, sampleInfo());
    EXPECT_EQ(a, finished(cairo, sampleInfo())) << "finishing is deterministic";
    EXPECT_EQ(contentOf(a).provenance, sampleInfo().provenance);
    ASSERT_EQ(contentOf(a).pageDigests.size(), 2u);

    qr::pdf::DocumentInfo other = sampleInfo();
    other.provenance = R"({"version":1,"dataset":"other.json"})";
    // An empty result would differ from any real identifier and let the next two checks pass for
    // nothing.
    EXPECT_NE(idOf(a), "");
    EXPECT_NE(idOf(a), idOf(finished(cairo, other)));
    // Moving one rectangle from 60 to 61 is enough to change the identifier, with the record left
    // as it was.
    EXPECT_NE(idOf(a), idOf(finished(cairoPdf({10, 61}), sampleInfo())));
}

TEST(PdfFinisher, PageDigestsFollowContentNotStorage) {
    const std::string pdf = finished(cairoPdf({10, 60, 110}), sampleInfo());
    const qr::pdf::PdfContent original = contentOf(pdf);
    EXPECT_EQ(contentOf(rewritten(pdf)).pageDigests, original.pageDigests);
    // Only the second page moves. The first and third digests must hold, so a digest may not take
    // in a neighbouring page or an offset in the file.
    const qr::pdf::PdfContent changed = contentOf(finished(cairoPdf({10, 61, 110}), sampleInfo()));
    ASSERT_EQ(changed.pageDigests.size(), 3u);
    EXPECT_EQ(changed.pageDigests[0], original.pageDigests[0]);
    EXPECT_NE(changed.pageDigests[1], original.pageDigests[1]);
    EXPECT_EQ(changed.pageDigests[2], original.pageDigests[2]);
}

TEST(PdfFinisher, PdfAGetsTheOutputIntentAndAnUnfilteredMetadataStream) {
    qr::pdf::DocumentInfo info = sampleInfo();
    info.pdfa = true;
    const std::string pdf = finished(cairoPdf({10}), info);
    QPDF q;
    q.processMemoryFile("pdfa", pdf.data(), pdf.size());
    QPDFObjectHandle intents = q.getRoot().getKey("/OutputIntents");
    ASSERT_TRUE(intents.isArray());
    QPDFObjectHandle intent = intents.getArrayItem(0);
    EXPECT_EQ(intent.getKey("/S").getName(), "/GTS_PDFA1");
    QPDFObjectHandle profile = intent.getKey("/DestOutputProfile");
    // Three colour components, as an RGB profile has.
    EXPECT_EQ(profile.getDict().getKey("/N").getIntValue(), 3);
    // An ICC profile starts with a header of 128 bytes, so a larger decoded stream holds more than
    // the header.
    EXPECT_GT(profile.getStreamData(qpdf_dl_all)->getSize(), 128u);
    QPDFObjectHandle metadata = q.getRoot().getKey("/Metadata");
    // Left unfiltered, the packet stands in the file as plain text that a tool can find without
    // decoding streams.
    EXPECT_FALSE(metadata.getDict().hasKey("/Filter"));
    QPDFObjectHandle infoDict = q.getTrailer().getKey("/Info");
    EXPECT_EQ(infoDict.getKey("/Author").getUTF8Value(), "QUANLAB\\slindqvist");
    EXPECT_EQ(infoDict.getKey("/Creator").getUTF8Value(), "quanreport 0.1.0");
}

TEST(PdfFinisher, PageLabelsCountOnWithinARangeAndShowOtherTextAsItIs) {
    std::string bytes = cairoPdf({1, 2, 3, 4, 5, 6, 7});
    std::string error;
    // The labels 1, 2, 3 form one range. The second 1 does not continue from 3 and opens another,
    // which 2 continues; "x" and the empty label each need a range of their own.
    ASSERT_TRUE(qr::pdf::FinishPdf(bytes, sampleInfo(), {"1", "2", "3", "1", "2", "x", ""}, error))
        << error;
    QPDF pdf;
    pdf.processMemoryFile("labels", bytes.data(), bytes.size());
    QPDFObjectHandle nums = pdf.getRoot().getKey("/PageLabels").getKey("/Nums");
    ASSERT_TRUE(nums.isArray());
    // Ranges start at pages 0, 3, 5 and 6.
    ASSERT_EQ(nums.getArrayNItems(), 8);
    // /Nums is a flat list of pairs, a page index and then its label dictionary, so range i has
    // its start at 2i and its dictionary at 2i + 1.
    const int starts[] = {0, 3, 5, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nums.getArrayItem(2 * i).getIntValue(), starts[i]);
    }
    EXPECT_EQ(nums.getArrayItem(1).getKey("/S").getName(), "/D");
    EXPECT_EQ(nums.getArrayItem(3).getKey("/St").getIntValue(), 1);
    EXPECT_EQ(nums.getArrayItem(5).getKey("/P").getUTF8Value(), "x");
    // A dictionary without a numbering style shows no number, which is how an empty label stays
    // empty.
    EXPECT_FALSE(nums.getArrayItem(7).hasKey("/S"));
}

TEST(PdfReader, WhatIsNoPdfIsAnErrorNamingIt) {
    qr::pdf::PdfContent content;
    std::string error;
    EXPECT_FALSE(qr::pdf::ReadPdfContent("notes.txt", "just text, no PDF", content, error));
    EXPECT_NE(error.find("notes.txt cannot be read as a PDF"), std::string::npos) << error;
    // A PDF straight from cairo has no record. Reading it still succeeds and leaves provenance
    // empty, so callers must test for that themselves.
    EXPECT_TRUE(qr::pdf::ReadPdfContent("bare.pdf", cairoPdf({10}), content, error));
    EXPECT_TRUE(content.provenance.empty());
}
