#include "platform/pdf/PdfReader.h"

#include "platform/crypto/Sha256.h"
#include "platform/pdf/DocumentInfo.h"

#include <map>
#include <memory>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <stdexcept>

namespace qr::pdf {
namespace {

// Deeper than any page of ours; a file nesting further is cut off there
// rather than exhausting the stack.
constexpr int kMaxDepth = 64;
// What the streams of one file may decode to in all: a small file can
// inflate without end, and the digest is taken as the data streams by.
constexpr unsigned long long kMaxDecodedBytes = 1ULL << 30;

// Feeds decoded stream data straight into a digest, and stops a file whose
// streams decode to more than kMaxDecodedBytes.
class DigestPipeline : public Pipeline {
public:
    DigestPipeline(crypto::Sha256& digest, unsigned long long& total)
        : Pipeline("page digest", nullptr), m_digest(digest), m_total(total) {}
    void write(unsigned char const* data, size_t length) override {
        m_total += length;
        if (m_total > kMaxDecodedBytes) {
            throw std::runtime_error("its streams decode to more than 1 GiB");
        }
        m_digest.Update(data, length);
    }
    void finish() override {}

private:
    crypto::Sha256& m_digest;
    unsigned long long& m_total;
};

// Feeds an object tree into a digest in a canonical form: dictionary keys in
// order, indirect objects by the order they are first met (not by their
// numbers), streams by their decoded data and their dictionaries without
// the keys that only say how the data is stored.
class PageDigest {
public:
    explicit PageDigest(unsigned long long& decoded) : m_decoded(decoded) {}
    std::string Of(QPDFObjectHandle page) {
        feed(page, 0);
        return crypto::ToHex(m_digest.Final());
    }

private:
    void add(const std::string& text) { m_digest.Update(text); }

    void feed(QPDFObjectHandle object, int depth) {
        if (depth > kMaxDepth) {
            add("<too deep>");
            return;
        }
        if (object.isIndirect()) {
            const auto [at, fresh] = m_seen.emplace(object.getObjGen(), m_seen.size());
            add("@");
            add(std::to_string(at->second));
            if (!fresh) {
                return;
            }
        }
        if (object.isStream()) {
            feedDictionary(object.getDict(), depth, true);
            add("stream");
            DigestPipeline pipe(m_digest, m_decoded);
            bool attempted = false;
            if (!object.pipeStreamData(&pipe, &attempted, 0, qpdf_dl_generalized, true, true)) {
                add("raw");
                object.pipeStreamData(&pipe, &attempted, 0, qpdf_dl_none, true, false);
            }
        } else if (object.isDictionary()) {
            feedDictionary(object, depth, false);
        } else if (object.isArray()) {
            add("[");
            for (const QPDFObjectHandle& item : object.getArrayAsVector()) {
                feed(item, depth + 1);
            }
            add("]");
        } else {
            add(object.unparseBinary());
            add(" ");
        }
    }

    void feedDictionary(QPDFObjectHandle dictionary, int depth, bool stream) {
        add("<<");
        for (const std::string& key : dictionary.getKeys()) {
            // The page tree above a page is the document's, not the page's.
            if (key == "/Parent" ||
                (stream && (key == "/Length" || key == "/Filter" || key == "/DecodeParms"))) {
                continue;
            }
            add(key + " ");
            feed(dictionary.getKey(key), depth + 1);
        }
        add(">>");
    }

    crypto::Sha256 m_digest;
    std::map<QPDFObjGen, size_t> m_seen;
    unsigned long long& m_decoded;
};

bool read(QPDF& pdf, PdfContent& content) {
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    QPDFObjectHandle record =
        info.isDictionary() ? info.getKey(kProvenanceInfoKey) : QPDFObjectHandle::newNull();
    content.provenance = record.isString() ? record.getUTF8Value() : std::string();
    content.pageDigests.clear();
    unsigned long long decoded = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        content.pageDigests.push_back(PageDigest(decoded).Of(page.getObjectHandle()));
    }
    return true;
}

// Opens the file with open and reads it; whatever libqpdf throws becomes
// the error.
template <class Open>
bool readWith(const std::string& name, Open open, PdfContent& content, std::string& error) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        open(pdf);
        return read(pdf, content);
    } catch (const std::exception& e) {
        error = name + " cannot be read as a PDF: " + e.what();
        return false;
    }
}

} // namespace

bool ReadPdfContent(const std::string& path, PdfContent& content, std::string& error) {
    return readWith(
        path, [&](QPDF& pdf) { pdf.processFile(path.c_str()); }, content, error);
}

bool ReadPdfContent(const std::string& name, const std::string& bytes, PdfContent& content,
                    std::string& error) {
    return readWith(
        name, [&](QPDF& pdf) { pdf.processMemoryFile(name.c_str(), bytes.data(), bytes.size()); },
        content, error);
}

} // namespace qr::pdf
