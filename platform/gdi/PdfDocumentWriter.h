// The native PDF writer's document: pages whose content streams are
// compressed on worker threads as they arrive, the subset fonts they use,
// the outline, the information dictionary, and the objects, cross-reference
// table and trailer put together in page order. The same pages give the
// same bytes whatever the number of workers.
#pragma once

#include "platform/gdi/PdfEncodePool.h"
#include "platform/gdi/PdfFontSubset.h"

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qr::gdi {

class PdfDocumentWriter {
public:
    // workers <= 0: one per core.
    explicit PdfDocumentWriter(int workers);

    // The document's number of a face (its resource /F<n>), added when new.
    int FontOf(const FontFace& face);
    PdfFontSubset& Font(int font) { return *m_fonts[static_cast<size_t>(font)]; }

    // A page of width x height points; its stream is compressed meanwhile.
    // Waits while twice as many pages as there are workers wait for one.
    void AddPage(double width, double height, std::string content);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // A bookmark of page (0 the first) at level (0 the top), under the last
    // bookmark of the level above; top-level bookmarks show their children.
    void AddOutline(int level, const std::string& title, int page);

    struct Information {
        std::string title;
        std::string creator;
        std::string producer;
        std::string date; // PDF form, "D:20251222140000Z"
    };
    // The whole file, as its pieces in order (none much over 64 KiB unless
    // one page's stream is); false with error when a font cannot be
    // embedded.
    bool Finish(const Information& info, std::vector<std::string>& pdf, std::string& error);

private:
    struct Page {
        double width;
        double height;
        std::future<std::string> stream;
    };
    // Writes the page objects of the compressed streams that are ready, in
    // page order, into the file: the document holds each page once, in its
    // own thread's memory, which the memory of the pages drawn before is
    // given back to.
    void collectReady();
    void collect(int page);
    void append(std::string_view bytes);
    void putObject(int number, const std::string& object);
    void putStream(int number, const std::string& dict, const std::string& bytes);

    // Objects 1 to 4 are the catalog, page tree, information and resources.
    static constexpr int kPageBase = 5;
    struct Outline {
        std::string title;
        int page;
        int parent; // -1: the root
        std::vector<int> children;
        bool open;
    };

    std::unique_ptr<PdfEncodePool> m_pool;
    std::vector<std::unique_ptr<PdfFontSubset>> m_fonts;
    std::unordered_map<const FontFace*, int> m_fontIndex;
    std::vector<Page> m_pages;
    int m_collected = 0; // the pages before it are in m_pieces
    // The file so far (header and collected pages) in pieces small enough
    // for the memory the recorded pages gave back, its size, and each
    // object's offset.
    std::vector<std::string> m_pieces;
    size_t m_size = 0;
    std::vector<size_t> m_offsets;
    std::vector<Outline> m_outlines;
    std::vector<int> m_outlineLast; // the last bookmark at each level
};

// Bytes compressed for FlateDecode (a zlib stream), with libdeflate.
std::string DeflateBytes(const std::string& bytes);
// Text as a PDF text string: a literal when it is plain ASCII, otherwise
// UTF-16BE with its byte order mark, read as DecodeText reads text.
std::string PdfTextString(const std::string& text);

} // namespace qr::gdi
