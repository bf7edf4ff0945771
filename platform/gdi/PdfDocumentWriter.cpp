/*
 * Builds a PDF in memory while its pages are still being drawn. AddPage hands page content to
 * worker threads for compression, and finished pages are appended in page order, with each
 * object's file offset noted as it is written. FontOf numbers the faces in use and AddOutline
 * gathers bookmarks; both are held until Finish. Finish subsets the fonts on the same workers,
 * waits for the remaining pages, writes the shared objects the pages already refer to by number,
 * and closes with the cross-reference table. It then hands the pieces to the caller.
 */
#include "platform/gdi/PdfDocumentWriter.h"

#include "platform/gdi/PdfNumbers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <libdeflate.h>
#include <memory>
#include <vector>

namespace qr::gdi {
namespace {

// libdeflate's default: zlib's ratio at a fraction of its time.
constexpr int kDeflateLevel = 6;

std::string ref(int object) {
    return std::to_string(object) + " 0 R";
}

// The PostScript name of a face: "LiberationSans-BoldItalic".
std::string postScriptName(const FontFace& face) {
    std::string name;
    for (const char c : face.Family()) {
        // Keeps printable ASCII that may stand in a PDF name as it is. Spaces and delimiters would
        // end the name early and # starts an escape; bytes outside ASCII fail one of the first two
        // tests whether char is signed or not.
        if (c > ' ' && c < 127 && c != '/' && c != '(' && c != ')' && c != '<' && c != '>' &&
            c != '[' && c != ']' && c != '{' && c != '}' && c != '%' && c != '#') {
            name += c;
        }
    }
    if (face.Bold() || face.Italic()) {
        name += std::string("-") + (face.Bold() ? "Bold" : "") + (face.Italic() ? "Italic" : "");
    }
    return name;
}

void appendUtf16Be(std::string& out, unsigned unit) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unit & 0xFFFF);
    out += hex;
}

} // namespace

std::string DeflateBytes(const std::string& bytes) {
    // Each thread keeps its compressor and its output room: pages are
    // compressed by the thousand, and a result sized to the bound would
    // keep the bound's memory for as long as the page is held.
    struct Scratch {
        std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor{
            libdeflate_alloc_compressor(kDeflateLevel), libdeflate_free_compressor};
        std::vector<char> out;
    };
    thread_local Scratch scratch;
    // The bound is the worst case for this input size, so the compressor cannot run out of room.
    // Its zlib framing is what /FlateDecode expects.
    scratch.out.resize(libdeflate_zlib_compress_bound(scratch.compressor.get(), bytes.size()));
    const size_t size =
        libdeflate_zlib_compress(scratch.compressor.get(), bytes.data(), bytes.size(),
                                 scratch.out.data(), scratch.out.size());
    return std::string(scratch.out.data(), size);
}

std::string PdfTextString(const std::string& text) {
    std::vector<std::uint32_t> codePoints;
    DecodeText(text, codePoints);
    // Printable ASCII becomes a literal string with brackets and backslashes escaped, so a(b) is
    // written (a\(b\)). Empty text counts as plain and gives ().
    const bool plain = std::all_of(codePoints.begin(), codePoints.end(),
                                   [](std::uint32_t c) { return c >= 0x20 && c < 0x7F; });
    if (plain) {
        std::string out = "(";
        for (const std::uint32_t c : codePoints) {
            if (c == '(' || c == ')' || c == '\\') {
                out += '\\';
            }
            out += static_cast<char>(c);
        }
        return out + ")";
    }
    // FEFF is the byte order mark that tells a reader the hex digits are UTF-16, high byte first;
    // é becomes <FEFF00E9>.
    std::string out = "<FEFF";
    for (const std::uint32_t c : codePoints) {
        if (c >= 0x10000) {
            // Code points past 16 bits need a surrogate pair. For U+1F600 the remainder is 0xF600:
            // its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
            appendUtf16Be(out, 0xD800 + ((c - 0x10000) >> 10));
            appendUtf16Be(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            appendUtf16Be(out, c);
        }
    }
    return out + ">";
}

PdfDocumentWriter::PdfDocumentWriter(int workers)
    : m_pool(std::make_unique<PdfEncodePool>(workers)) {
    append("%PDF-1.7\n%\xB5\xED\xAE\xFB\n");
}

// Faces are told apart by address, and a face seen before keeps its number. Finish lists number i
// in the resources as /F and /L followed by i, so numbers must not change once page content uses
// them.
int PdfDocumentWriter::FontOf(const FontFace& face) {
    const auto [it, added] = m_fontIndex.try_emplace(&face, static_cast<int>(m_fonts.size()));
    if (added) {
        m_fonts.push_back(std::make_unique<PdfFontSubset>(face));
    }
    return it->second;
}

void PdfDocumentWriter::AddPage(double width, double height, std::string content) {
    auto stream = m_pool->Submit([content = std::move(content)] { return DeflateBytes(content); });
    m_pages.push_back(Page{width, height, std::move(stream)});
    collectReady();
    // Pages are drawn faster than few workers compress them: a bounded
    // number wait, so memory does not grow with the pages waiting.
    while (PageCount() - m_collected > 2 * m_pool->Workers()) {
        // Blocks until the oldest waiting page is compressed. With 4 workers up to 8 pages may
        // wait; a ninth makes the drawing thread pause here.
        collect(m_collected++);
    }
}

void PdfDocumentWriter::append(std::string_view bytes) {
    // Pieces below the allocator's mapping threshold come from the memory
    // the replayed pages freed rather than from fresh pages.
    constexpr size_t kPiece = 64 * 1024;
    // A new piece starts when the bytes would not fit: after 60 KB, another 10 KB opens one.
    // Larger objects get a piece of their own size, so appending does not reallocate a piece.
    if (m_pieces.empty() || m_pieces.back().size() + bytes.size() > kPiece) {
        m_pieces.emplace_back().reserve(std::max(kPiece, bytes.size()));
    }
    m_pieces.back().append(bytes);
    m_size += bytes.size();
}

void PdfDocumentWriter::putObject(int number, const std::string& object) {
    if (m_offsets.size() <= size_t(number)) {
        m_offsets.resize(size_t(number) + 1, 0);
    }
    // Must be read before append advances m_size. Pages are written before objects 1 to 4, so
    // numbers arrive out of order and the table grows as needed.
    m_offsets[size_t(number)] = m_size;
    append(std::to_string(number) + " 0 obj\n" + object + "\nendobj\n");
}

// The bytes must already be encoded as dict says. /Length counts them alone, without the line
// break before endstream.
void PdfDocumentWriter::putStream(int number, const std::string& dict, const std::string& bytes) {
    putObject(number, "<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" +
                          bytes + "\nendstream");
}

void PdfDocumentWriter::collect(int index) {
    const Page& page = m_pages[size_t(index)];
    const int object = kPageBase + 2 * index;
    std::string box;
    AppendNumber(box, page.width);
    box += ' ';
    AppendNumber(box, page.height);
    putObject(object, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box +
                          "] /Resources 4 0 R /Contents " + ref(object + 1) + " >>");
    // Reached through m_pages because get() is not const. It waits if necessary and empties the
    // future, so a page can be collected once; m_collected moves past each index for that reason.
    putStream(object + 1, "/Filter /FlateDecode", m_pages[size_t(index)].stream.get());
}

// Polls without waiting and stops at the first unfinished page, even when later ones are ready,
// which keeps the pages in order.
void PdfDocumentWriter::collectReady() {
    while (m_collected < PageCount() && m_pages[size_t(m_collected)].stream.wait_for(
                                            std::chrono::seconds(0)) == std::future_status::ready) {
        collect(m_collected++);
    }
}

void PdfDocumentWriter::AddOutline(int level, const std::string& title, int page) {
    // m_outlineLast holds the latest item of each level on the current path. A level that skips
    // ahead is pulled back: after a first item at level 0, level 2 becomes 1 and the item its
    // child.
    level = std::clamp(level, 0, static_cast<int>(m_outlineLast.size()));
    const int parent = level == 0 ? -1 : m_outlineLast[static_cast<size_t>(level) - 1];
    const int id = static_cast<int>(m_outlines.size());
    m_outlines.push_back(Outline{title, page, parent, {}, level == 0});
    if (parent >= 0) {
        m_outlines[static_cast<size_t>(parent)].children.push_back(id);
    }
    // Forgets deeper levels, so later items cannot attach below an earlier sibling. Items 0, 1, 2
    // at levels 0, 1, 2 followed by item 3 at level 1 leave the path 0, 3.
    m_outlineLast.resize(static_cast<size_t>(level));
    m_outlineLast.push_back(id);
}

bool PdfDocumentWriter::Finish(const Information& info, std::vector<std::string>& pdf,
                               std::string& error) {
    // Fonts are subset on the workers too, while the pages finish.
    struct FontProgram {
        std::future<std::string> program;
        PdfFontSubset::Box box;
        std::string error;
    };
    // Sized once and not resized afterwards, because the tasks keep references to its elements and
    // write box and error through them.
    std::vector<FontProgram> programs(m_fonts.size());
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        FontProgram& p = programs[i];
        const PdfFontSubset& font = *m_fonts[i];
        p.program = m_pool->Submit([&font, &p] {
            std::string program;
            return font.Subset(program, p.box, p.error) ? DeflateBytes(program) : std::string();
        });
    }

    // Every task is waited for before anything can fail: they write into
    // programs.
    for (FontProgram& p : programs) {
        p.program.wait();
    }
    for (const FontProgram& p : programs) {
        if (!p.error.empty()) {
            error = p.error;
            return false;
        }
    }

    // The pages are in the file already, written as they were compressed;
    // the objects that name them all follow.
    for (; m_collected < PageCount(); ++m_collected) {
        collect(m_collected);
    }

    // Objects: 1 catalog, 2 page tree, 3 information, 4 shared resources,
    // then two a page (page, content), then a face's font program, its
    // Type0 font (font, CIDFont, descriptor, ToUnicode) and its WinAnsi font
    // (font, descriptor, ToUnicode) as far as it has them, the outline last.
    std::vector<int> fontBases;
    int next = kPageBase + 2 * PageCount();
    for (const auto& font : m_fonts) {
        fontBases.push_back(next);
        // Reserves numbers in the order the font loop below uses them; the two must agree. A face
        // with both fonts and its program at 20 takes 21 to 24 for Type0 and 25 to 27 for WinAnsi,
        // so the next base is 28.
        next += 1 + (font->HasCid() ? 4 : 0) + (font->HasLatin() ? 3 : 0);
    }
    const int outlineRoot = next;
    // Includes entry 0, so it is one more than the highest object number. Three bookmarks give
    // outlineRoot + 4; without bookmarks the root's number is not used.
    const int objectCount = outlineRoot + (m_outlines.empty() ? 0 : 1 + int(m_outlines.size()));
    putObject(1, "<< /Type /Catalog /Pages 2 0 R" +
                     (m_outlines.empty() ? std::string() : " /Outlines " + ref(outlineRoot)) +
                     " >>");
    std::string kids;
    for (int i = 0; i < PageCount(); ++i) {
        if (i > 0) {
            kids += ' ';
        }
        kids += ref(kPageBase + 2 * i);
    }
    putObject(2,
              "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(PageCount()) + " >>");
    putObject(3, "<< /Title " + PdfTextString(info.title) + " /Creator " +
                     PdfTextString(info.creator) + " /Producer " + PdfTextString(info.producer) +
                     " /CreationDate (" + info.date + ") /ModDate (" + info.date + ") >>");
    std::string fonts;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const int cid = fontBases[i] + 1;
        // The WinAnsi font follows the four Type0 objects when they exist and otherwise takes
        // their place directly after the program.
        const int latin = cid + (m_fonts[i]->HasCid() ? 4 : 0);
        fonts += m_fonts[i]->HasCid() ? " /F" + std::to_string(i) + " " + ref(cid) : "";
        fonts += m_fonts[i]->HasLatin() ? " /L" + std::to_string(i) + " " + ref(latin) : "";
    }
    putObject(4, "<< /Font <<" + fonts + " >> >>");

    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const PdfFontSubset& font = *m_fonts[i];
        const int program = fontBases[i];
        putStream(program, "/Filter /FlateDecode", programs[i].program.get());
        const FontFace& face = font.Face();
        std::string name = "/";
        name.append(font.Tag()).append("+").append(postScriptName(face));
        // PDF font metrics are in thousandths of an em: 1854 units in a face of 2048 per em become
        // 905, the fraction cut off.
        const auto em = [&](int units) { return std::to_string(units * 1000 / face.UnitsPerEm()); };
        const PdfFontSubset::Box& box = programs[i].box;
        // Flags: symbolic for the Type0 font, whose codes are glyph ids;
        // non-symbolic for the WinAnsi one, whose codes name characters.
        const auto descriptor = [&](bool symbolic) {
            const int flags = (face.FixedPitch() ? 1 : 0) + (symbolic ? 4 : 32);
            // The descent is written behind a minus sign, so Descender() has to be a positive
            // distance below the baseline.
            return "<< /Type /FontDescriptor /FontName " + name + " /Flags " +
                   std::to_string(flags) + " /FontBBox [" + std::to_string(box.x0) + " " +
                   std::to_string(box.y0) + " " + std::to_string(box.x1) + " " +
                   std::to_string(box.y1) + "] /ItalicAngle " + (face.Italic() ? "-12" : "0") +
                   " /Ascent " + em(face.Ascender()) + " /Descent -" + em(face.Descender()) +
                   " /CapHeight " + em(face.Ascender()) + " /StemV 80 /FontFile2 " + ref(program) +
                   " >>";
        };
        int base = program + 1;
        if (font.HasCid()) {
            putObject(base, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                                " /Encoding /Identity-H /DescendantFonts [" + ref(base + 1) +
                                "] /ToUnicode " + ref(base + 3) + " >>");
            putObject(base + 1, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                    "/Supplement 0 >> /FontDescriptor " +
                                    ref(base + 2) + " /W " + font.Widths() +
                                    " /CIDToGIDMap /Identity >>");
            putObject(base + 2, descriptor(true));
            putStream(base + 3, "/Filter /FlateDecode", DeflateBytes(font.ToUnicode()));
            base += 4;
        }
        if (font.HasLatin()) {
            putObject(base, "<< /Type /Font /Subtype /TrueType /BaseFont " + name +
                                " /Encoding /WinAnsiEncoding " + font.LatinWidths() +
                                " /FontDescriptor " + ref(base + 1) + " /ToUnicode " +
                                ref(base + 2) + " >>");
            putObject(base + 1, descriptor(false));
            putStream(base + 2, "/Filter /FlateDecode", DeflateBytes(font.LatinToUnicode()));
        }
    }

    if (!m_outlines.empty()) {
        // Count: the bookmarks shown below an item, negative when closed.
        std::vector<int> shown(m_outlines.size(), 0);
        // Children have higher ids than their parent, so going backwards finds their totals
        // finished. An item whose closed child A has two children and whose child B has none shows
        // 2; A itself is written with Count -2.
        for (size_t k = m_outlines.size(); k-- > 0;) {
            for (const int child : m_outlines[k].children) {
                const Outline& c = m_outlines[size_t(child)];
                shown[k] += 1 + (c.open ? shown[size_t(child)] : 0);
            }
        }
        std::vector<int> top;
        int topShown = 0;
        for (size_t k = 0; k < m_outlines.size(); ++k) {
            if (m_outlines[k].parent < 0) {
                top.push_back(int(k));
                topShown += 1 + (m_outlines[k].open ? shown[k] : 0);
            }
        }
        const auto item = [&](int k) { return ref(outlineRoot + 1 + k); };
        putObject(outlineRoot, "<< /Type /Outlines /First " + item(top.front()) + " /Last " +
                                   item(top.back()) + " /Count " + std::to_string(topShown) +
                                   " >>");
        for (size_t k = 0; k < m_outlines.size(); ++k) {
            const Outline& o = m_outlines[k];
            const std::vector<int>& siblings =
                o.parent < 0 ? top : m_outlines[size_t(o.parent)].children;
            // Found in all cases, since AddOutline lists an item under its parent and the loop
            // above puts the parentless ones in top.
            const auto self = std::find(siblings.begin(), siblings.end(), int(k));
            std::string dict = "<< /Title " + PdfTextString(o.title) + " /Parent " +
                               (o.parent < 0 ? ref(outlineRoot) : item(o.parent));
            if (self != siblings.begin()) {
                dict += " /Prev " + item(*(self - 1));
            }
            if (self + 1 != siblings.end()) {
                dict += " /Next " + item(*(self + 1));
            }
            if (!o.children.empty()) {
                dict += " /First " + item(o.children.front()) + " /Last " +
                        item(o.children.back()) + " /Count " +
                        std::to_string(o.open ? shown[k] : -shown[k]);
            }
            // Brings a page number out of range to the nearest page. The inner max keeps the upper
            // limit from falling below 0 when there are no pages.
            const int page = std::clamp(o.page, 0, std::max(0, PageCount() - 1));
            std::string destTop;
            AppendNumber(destTop, m_pages.empty() ? 0.0 : m_pages[size_t(page)].height);
            dict += " /Dest [" + ref(kPageBase + 2 * page) + " /XYZ 0 " + destTop + " 0] >>";
            putObject(outlineRoot + 1 + int(k), dict);
        }
    }

    const size_t xref = m_size;
    std::string tail = "xref\n0 " + std::to_string(objectCount) + "\n0000000000 65535 f \n";
    for (int n = 1; n < objectCount; ++n) {
        char line[24];
        // Table entries must be exactly 20 bytes, because readers find entry n by multiplying. Ten
        // digits, five digits, the letter, three spaces and the line break make 20.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", m_offsets[size_t(n)]);
        tail += line;
    }
    tail += "trailer\n<< /Size " + std::to_string(objectCount) +
            " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    append(tail);
    // Hands the pieces over without copying or joining them; the caller writes them one after
    // another. Whatever pdf held before is swapped in and cleared.
    pdf.swap(m_pieces);
    m_pieces.clear();
    m_size = 0;
    return true;
}

} // namespace qr::gdi
