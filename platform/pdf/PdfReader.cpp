#include "platform/pdf/PdfReader.h"

#include "platform/pdf/DocumentInfo.h"
#include "platform/pdf/Sha256.h"

#include <map>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace qr::pdf {
namespace {

// Deeper than any page of ours; a file nesting further is cut off there
// rather than exhausting the stack.
constexpr int kMaxDepth = 64;

// Feeds an object tree into a digest in a canonical form: dictionary keys in
// order, indirect objects by the order they are first met (not by their
// numbers), streams by their decoded data and their dictionaries without
// the keys that only say how the data is stored.
class PageDigest {
public:
    std::string Of(QPDFObjectHandle page) {
        feed(page, 0);
        return m_digest.Hex();
    }

private:
    void add(const std::string& text) { m_digest.Add(text); }

    void feed(QPDFObjectHandle object, int depth) {
        if (depth > kMaxDepth) {
            add("<too deep>");
            return;
        }
        if (object.isIndirect()) {
            const auto [at, fresh] = m_seen.emplace(object.getObjGen(), m_seen.size());
            add("@" + std::to_string(at->second));
            if (!fresh) {
                return;
            }
        }
        if (object.isStream()) {
            feedDictionary(object.getDict(), depth, true);
            std::shared_ptr<Buffer> data;
            try {
                data = object.getStreamData(qpdf_dl_generalized);
            } catch (const std::exception&) {
                data = object.getRawStreamData();
            }
            add("stream" + std::to_string(data->getSize()));
            m_digest.Add(std::string_view(reinterpret_cast<const char*>(data->getBuffer()),
                                          data->getSize()));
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

    Sha256 m_digest;
    std::map<QPDFObjGen, size_t> m_seen;
};

bool read(QPDF& pdf, PdfContent& content) {
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    QPDFObjectHandle record =
        info.isDictionary() ? info.getKey(kProvenanceInfoKey) : QPDFObjectHandle::newNull();
    content.provenance = record.isString() ? record.getUTF8Value() : std::string();
    content.pageDigests.clear();
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        content.pageDigests.push_back(PageDigest().Of(page.getObjectHandle()));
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
