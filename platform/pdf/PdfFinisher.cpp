/*
 * Takes a PDF already produced, adds document information, XMP metadata, page labels and, for
 * PDF/A, an sRGB output intent, and writes the result out. The FinishPdf overloads differ in where
 * the input lies and where the output goes; they lead to finish, which edits the document through
 * libqpdf. Input comes from one string or, through PiecesInput, from several, and output leaves
 * through SinkPipeline, which remembers a refusal that finish checks after the write. The Info
 * dictionary is filled before the XMP packet is built, and the same DocumentInfo feeds both, so
 * the two agree.
 */
#include "platform/pdf/PdfFinisher.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace qr::pdf {
namespace {

// Length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte gives the length: 0xC3 0xA9 is a sequence of 2. 0xC0 and 0xC1 could only begin
    // overlong forms, and bytes from 0xF5 up would lie beyond U+10FFFF, so these count as no
    // sequence, as does a continuation byte in the lead position.
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    // The second test catches a sequence cut off by the end of the text, before the loop would
    // read past it.
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        // A continuation byte has the form 10xxxxxx, so its top two bits have to be 10.
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Text as XML character data: markup escaped, and what XML cannot hold
// (control characters, bytes that are not UTF-8) as U+FFFD.
std::string xmlText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8Length(text, i);
        const char c = text[i];
        if (length == 0 || (length == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t' &&
                            c != '\n' && c != '\r')) {
            out += "\xEF\xBF\xBD";
            // A bad byte is replaced alone and reading resumes at the next one, so 'a', 0xFF, 'b'
            // becomes 'a', U+FFFD, 'b' and no valid text after the bad byte is lost.
            i += length == 0 ? 1 : length;
            continue;
        }
        // c is the first byte of the sequence. In a longer sequence it is 0xC2 or above and cannot
        // match a markup character, so the whole sequence is copied by the default case.
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// The PDF/A extension schema that declares the provenance property: PDF/A
// admits XMP properties of its own schemas only with such a declaration.
std::string extensionSchema() {
    // The namespace, the prefix and the property name Record declared here have to match the
    // element XmpPacket writes; otherwise the declaration would not cover it.
    return std::string("  <rdf:Description rdf:about=\"\"\n"
                       "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
                       "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
                       "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
                       "   <pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
                       "    <pdfaSchema:schema>quanreport provenance</pdfaSchema:schema>\n"
                       "    <pdfaSchema:namespaceURI>") +
           kProvenanceNamespace +
           "</pdfaSchema:namespaceURI>\n"
           "    <pdfaSchema:prefix>" +
           kProvenancePrefix +
           "</pdfaSchema:prefix>\n"
           "    <pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
           "     <pdfaProperty:name>Record</pdfaProperty:name>\n"
           "     <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
           "     <pdfaProperty:category>external</pdfaProperty:category>\n"
           "     <pdfaProperty:description>The inputs and settings that printed the "
           "report, as JSON</pdfaProperty:description>\n"
           "    </rdf:li></rdf:Seq></pdfaSchema:property>\n"
           "   </rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
           "  </rdf:Description>\n";
}

bool readFile(const char* path, std::string& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is read straight after the failed open, before another call can change it. The
        // message names the path and the package, since the profile comes from the system and not
        // from the program.
        error = std::string("the sRGB profile ") + path +
                " cannot be read (Debian package icc-profiles-free): " + std::strerror(errno);
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool addOutputIntent(QPDF& pdf, std::string& error) {
    std::string profile;
    // Reading the profile comes first, so a failure leaves the document without a half-built
    // intent.
    if (!readFile(kSrgbProfilePath, profile, error)) {
        return false;
    }
    QPDFObjectHandle icc = QPDFObjectHandle::newStream(&pdf, profile);
    // The number of colour components in the profile, 3 for RGB. PDF requires it in the dictionary
    // of an ICC profile stream.
    icc.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier",
                      QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/DestOutputProfile", icc);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    intents.appendItem(pdf.makeIndirectObject(intent));
    // Replaces any output intents the document already had.
    pdf.getRoot().replaceKey("/OutputIntents", intents);
    return true;
}

// A decimal label ("12") as its number; 0 for any other text.
long numberOf(const std::string& label) {
    // Nine digits are at most 999999999, which fits even a 32-bit long, so stol cannot overflow.
    // Since 0 means "not a number", the label "0" is treated as plain text by addPageLabels.
    if (label.empty() || label.size() > 9 ||
        label.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return std::stol(label);
}

// The page label number tree: a range starts where the numbering does not
// go on from the page before.
void addPageLabels(QPDF& pdf, const std::vector<std::string>& labels) {
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    for (size_t i = 0; i < labels.size(); ++i) {
        const long number = numberOf(labels[i]);
        // For the labels "i", "ii", "1", "2", "3", "A" ranges start at the pages with index 0, 1,
        // 2 and 5: "2" and "3" go on from the page before, while text labels get a range each. The
        // first page starts a range in any case, as the tree needs an entry for index 0.
        const bool continues = i > 0 && number > 0 && number == numberOf(labels[i - 1]) + 1;
        if (continues) {
            continue;
        }
        QPDFObjectHandle range = QPDFObjectHandle::newDictionary();
        // A number becomes a decimal range with its start value, and other text becomes a prefix
        // without a number. An empty label gets an empty dictionary, which ends the range before
        // it and leaves the page without a label.
        if (number > 0) {
            range.replaceKey("/S", QPDFObjectHandle::newName("/D"));
            range.replaceKey("/St", QPDFObjectHandle::newInteger(number));
        } else if (!labels[i].empty()) {
            range.replaceKey("/P", QPDFObjectHandle::newUnicodeString(labels[i]));
        }
        // The array alternates page index and range. The indices rise with i, as a number tree
        // requires its keys in order.
        nums.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(i)));
        nums.appendItem(range);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", nums);
    pdf.getRoot().replaceKey("/PageLabels", tree);
}

// QPDFWriter's output handed to a sink in pieces of a fixed size: the
// writer's own writes are a few bytes each. Once the sink refuses a piece
// the rest is dropped (libqpdf finishes its pipelines in destructors, where
// nothing may be thrown) and the caller asks Refused.
class SinkPipeline : public Pipeline {
public:
    // The null next pipeline makes this the end of the chain. The sink is held by reference and
    // has to outlive this object.
    explicit SinkPipeline(const PdfSink& sink) : Pipeline("finished PDF", nullptr), m_sink(sink) {
        m_buffer.reserve(kPiece);
    }
    void write(unsigned char const* data, size_t size) override {
        if (m_refused) {
            return;
        }
        // The whole buffer goes out once it reaches kPiece, so a piece can be longer: 65000 bytes
        // held plus a write of 1000 leave as one piece of 66000.
        m_buffer.append(reinterpret_cast<const char*>(data), size);
        if (m_buffer.size() >= kPiece) {
            flush();
        }
    }
    // Hands over the remainder that did not fill a piece; without it the end of the file would be
    // missing.
    void finish() override { flush(); }
    bool Refused() const { return m_refused; }

private:
    void flush() {
        // An empty buffer is not offered to the sink, and after a refusal the sink is not called
        // again.
        if (!m_refused && !m_buffer.empty() && !m_sink(m_buffer.data(), m_buffer.size())) {
            m_refused = true;
        }
        m_buffer.clear();
    }
    static constexpr size_t kPiece = 64 * 1024;
    const PdfSink& m_sink;
    std::string m_buffer;
    bool m_refused = false;
};

// A file held as pieces, read by libqpdf as one: offsets count through the
// pieces in order.
class PiecesInput : public InputSource {
public:
    // Records where each piece begins: pieces of 3, 0 and 5 bytes give the starts 0, 3 and 3 and a
    // size of 8.
    explicit PiecesInput(const std::vector<std::string>& pieces) : m_pieces(pieces) {
        for (const std::string& piece : pieces) {
            m_starts.push_back(m_size);
            m_size += static_cast<qpdf_offset_t>(piece.size());
        }
    }
    const std::string& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_at; }
    void seek(qpdf_offset_t offset, int whence) override {
        const qpdf_offset_t base = whence == SEEK_END ? m_size : whence == SEEK_CUR ? m_at : 0;
        // A position beyond the end is allowed and makes read return 0; one before the start is an
        // error, which finish catches and reports.
        if (base + offset < 0) {
            throw std::runtime_error(m_name + ": seek before the start of the file");
        }
        m_at = base + offset;
    }
    void rewind() override { m_at = 0; }
    size_t read(char* out, size_t length) override {
        // last_offset belongs to the base class and tells libqpdf where the latest read began. It
        // is capped at the size for a position beyond the end.
        last_offset = std::min(m_at, m_size);
        size_t done = 0;
        while (done < length && m_at < m_size) {
            const size_t piece = pieceAt(m_at);
            const std::string& bytes = m_pieces[piece];
            const size_t from = static_cast<size_t>(m_at - m_starts[piece]);
            // Copies up to the end of the current piece, and the loop goes on in the next. Reading
            // 4 bytes at offset 1 of "abc" and "defgh" takes "bc", then "de".
            const size_t n = std::min(length - done, bytes.size() - from);
            std::memcpy(out + done, bytes.data() + from, n);
            done += n;
            m_at += static_cast<qpdf_offset_t>(n);
        }
        return done;
    }
    // The character itself is not needed: the bytes are still held, so stepping back one position
    // is enough.
    void unreadCh(char) override {
        if (m_at > 0) {
            --m_at;
        }
    }
    // The offset of the next end of line, after which the position is past
    // it and the end-of-line characters that follow.
    qpdf_offset_t findAndSkipNextEOL() override {
        while (m_at < m_size && !isEol(byteAt(m_at))) {
            ++m_at;
        }
        // For "ab\r\ncd" read from the start this is 2 and the position ends at 4. Without an end
        // of line it is the size of the file.
        const qpdf_offset_t eol = m_at;
        while (m_at < m_size && isEol(byteAt(m_at))) {
            ++m_at;
        }
        last_offset = eol;
        return eol;
    }

private:
    static bool isEol(char c) { return c == '\r' || c == '\n'; }
    size_t pieceAt(qpdf_offset_t offset) const {
        // Finds the first piece that starts after offset and steps back one. With the starts 0, 3
        // and 3, offset 3 gives the last piece, so an empty piece is passed over. The offset has
        // to lie below m_size, which the callers check first.
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        return static_cast<size_t>(after - m_starts.begin()) - 1;
    }
    char byteAt(qpdf_offset_t offset) const {
        const size_t piece = pieceAt(offset);
        return m_pieces[piece][static_cast<size_t>(offset - m_starts[piece])];
    }

    // Held by reference: the strings have to stay alive and unchanged while libqpdf reads, as
    // m_starts and m_size are computed once.
    const std::vector<std::string>& m_pieces;
    std::vector<qpdf_offset_t> m_starts;
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_at = 0;
    const std::string m_name = "the PDF being finished";
};

// A missing entry or one that is not a string gives "". For the creation date this makes XmpPacket
// leave the date elements out.
std::string infoText(QPDFObjectHandle info, const char* key) {
    QPDFObjectHandle value = info.getKey(key);
    return value.isString() ? value.getUTF8Value() : std::string();
}

} // namespace

std::string XmpDateOf(const std::string& pdfDate) {
    const std::string digits = pdfDate.compare(0, 2, "D:") == 0 ? pdfDate.substr(2) : pdfDate;
    // Year to second take 14 digits. PDF allows shorter dates such as D:2024, but these give ""
    // here and so no date in the XMP.
    if (digits.size() < 14) {
        return "";
    }
    for (size_t i = 0; i < 14; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(digits[i]))) {
            return "";
        }
    }
    // D:20240131235959+01'00' becomes 2024-01-31T23:59:59, and the zone is added below as +01:00.
    std::string date = digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) +
                       "T" + digits.substr(8, 2) + ":" + digits.substr(10, 2) + ":" +
                       digits.substr(12, 2);
    const std::string zone = digits.substr(14);
    // A date without a zone is written as UTC.
    if (zone.empty() || zone[0] == 'Z') {
        return date + "Z";
    }
    // +HH'mm' as +HH:mm
    if ((zone[0] == '+' || zone[0] == '-') && zone.size() >= 6 && zone[3] == '\'') {
        return date + zone.substr(0, 3) + ":" + zone.substr(4, 2);
    }
    return "";
}

std::string XmpPacket(const DocumentInfo& info, const std::string& createDate,
                      const std::string& producer) {
    // Empty when the creation date is missing or cannot be converted. The same date serves for
    // creation, modification and metadata.
    const std::string date = xmlText(XmpDateOf(createDate));
    // The begin attribute holds the UTF-8 byte order mark, by which a reader recognises the
    // encoding of the packet.
    std::string xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                      "  <rdf:Description rdf:about=\"\"\n"
                      "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                      "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                      "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n";
    if (info.pdfa) {
        xmp += "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n";
    }
    // This line ends the opening tag, so further namespace declarations have to go before it. The
    // prefix is declared even when no record follows.
    xmp += std::string("    xmlns:") + kProvenancePrefix + "=\"" + kProvenanceNamespace + "\">\n";
    xmp += "   <dc:format>application/pdf</dc:format>\n";
    xmp += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(info.title) +
           "</rdf:li></rdf:Alt></dc:title>\n";
    xmp += "   <dc:creator><rdf:Seq><rdf:li>" + xmlText(info.author) +
           "</rdf:li></rdf:Seq></dc:creator>\n";
    xmp += "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(info.subject) +
           "</rdf:li></rdf:Alt></dc:description>\n";
    xmp += "   <xmp:CreatorTool>" + xmlText(info.creator) + "</xmp:CreatorTool>\n";
    if (!date.empty()) {
        xmp += "   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n";
        xmp += "   <xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n";
        xmp += "   <xmp:MetadataDate>" + date + "</xmp:MetadataDate>\n";
    }
    xmp += "   <pdf:Producer>" + xmlText(producer) + "</pdf:Producer>\n";
    // An empty record writes no element, in line with the Info key that finish leaves out.
    if (!info.provenance.empty()) {
        xmp += std::string("   <") + kProvenancePrefix + ":Record>" + xmlText(info.provenance) +
               "</" + kProvenancePrefix + ":Record>\n";
    }
    if (info.pdfa) {
        xmp += "   <pdfaid:part>2</pdfaid:part>\n"
               "   <pdfaid:conformance>B</pdfaid:conformance>\n";
    }
    xmp += "  </rdf:Description>\n";
    // Added after the first rdf:Description is closed, because the schema is a description of its
    // own.
    if (info.pdfa) {
        xmp += extensionSchema();
    }
    xmp += " </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xmp;
}

bool FinishPdf(std::string& bytes, const DocumentInfo& info,
               const std::vector<std::string>& pageLabels, std::string& error) {
    // The result goes to a second string because libqpdf still reads from bytes while it writes.
    // The swap at the end leaves bytes unchanged when the finishing fails.
    std::string finished;
    const PdfSink append = [&finished](const char* data, size_t size) {
        finished.append(data, size);
        return true;
    };
    if (!FinishPdf(bytes, info, pageLabels, append, error)) {
        return false;
    }
    bytes.swap(finished);
    return true;
}

namespace {

// The finishing step on a file read in by read.
bool finish(const std::function<void(QPDF&)>& read, const DocumentInfo& info,
            const std::vector<std::string>& pageLabels, const PdfSink& write, std::string& error) {
    // Declared outside the try block so that it outlives the QPDF and writer objects, which may
    // still finish it in their destructors, and so that Refused can be asked afterwards.
    SinkPipeline out(write);
    try {
        QPDF pdf;
        // Otherwise libqpdf would print its warnings about the input to standard error.
        pdf.setSuppressWarnings(true);
        read(pdf);
        QPDFObjectHandle trailer = pdf.getTrailer();
        // The trailer has to refer to the Info dictionary as an indirect object, so a missing one
        // is created that way and then fetched again for editing.
        if (!trailer.getKey("/Info").isDictionary()) {
            trailer.replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
        }
        QPDFObjectHandle dictionary = trailer.getKey("/Info");
        const std::pair<const char*, const std::string*> fields[] = {
            {"/Title", &info.title},
            {"/Author", &info.author},
            {"/Subject", &info.subject},
            {"/Creator", &info.creator},
        };
        // Empty fields are written too, replacing whatever the input had. The creation date and
        // the producer are not touched and are read below for the XMP.
        for (const auto& [key, value] : fields) {
            dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(*value));
        }
        if (!info.provenance.empty()) {
            dictionary.replaceKey(kProvenanceInfoKey,
                                  QPDFObjectHandle::newUnicodeString(info.provenance));
        }
        const std::string xmp = XmpPacket(info, infoText(dictionary, "/CreationDate"),
                                          infoText(dictionary, "/Producer"));
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        // Puts the new packet in place of any metadata the catalogue had.
        pdf.getRoot().replaceKey("/Metadata", metadata);
        if (!pageLabels.empty()) {
            addPageLabels(pdf, pageLabels);
        }
        // Comes before the writer exists, so a missing profile fails with its own message and the
        // sink has received nothing.
        if (info.pdfa && !addOutputIntent(pdf, error)) {
            return false;
        }
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&out);
        // cairo's streams stay as cairo wrote them, the metadata unfiltered
        // as PDF/A asks.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        // Derives the file ID from the contents instead of the time and file name, so the same
        // input gives the same bytes again.
        writer.setDeterministicID(true);
        writer.write();
    } catch (const std::exception& e) {
        error = std::string("cannot finish the PDF: ") + e.what();
        return false;
    }
    // A refusal throws nothing, so write returns normally and the lost output shows only here.
    if (out.Refused()) {
        error = "the finished PDF could not be written";
        return false;
    }
    return true;
}

} // namespace

bool FinishPdf(const std::string& bytes, const DocumentInfo& info,
               const std::vector<std::string>& pageLabels, const PdfSink& write,
               std::string& error) {
    // libqpdf reads from this memory without copying it and fetches objects as it needs them, so
    // bytes has to stay unchanged until finish returns.
    const auto read = [&bytes](QPDF& pdf) {
        pdf.processMemoryFile("the PDF being finished", bytes.data(), bytes.size());
    };
    return finish(read, info, pageLabels, write, error);
}

bool FinishPdf(const std::vector<std::string>& pieces, const DocumentInfo& info,
               const std::vector<std::string>& pageLabels, const PdfSink& write,
               std::string& error) {
    // Reads the pieces where they lie, without first joining them into one string. They have to
    // stay unchanged until finish returns, by which time the QPDF object holding the input is
    // gone.
    const auto read = [&pieces](QPDF& pdf) {
        pdf.processInputSource(std::make_shared<PiecesInput>(pieces));
    };
    return finish(read, info, pageLabels, write, error);
}

} // namespace qr::pdf
