#include "platform/gdi/PdfFontSubset.h"

#include "platform/gdi/PdfNumbers.h"

#include <cstdio>
#include <hb-subset.h>
#include <hb.h>
#include <memory>

namespace qr::gdi {
namespace {

template <typename T, void (*Destroy)(T*)>
struct HbDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using HbInput =
    std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

int readInt16(const char* data, unsigned at) {
    return static_cast<std::int16_t>((static_cast<unsigned char>(data[at]) << 8) |
                                     static_cast<unsigned char>(data[at + 1]));
}

// The font's box from its head table, scaled to thousandths of an em.
PdfFontSubset::Box boxOf(hb_face_t* face, int unitsPerEm) {
    PdfFontSubset::Box box;
    const HbBlob head(hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd')));
    unsigned length = 0;
    const char* data = hb_blob_get_data(head.get(), &length);
    if (length >= 44 && unitsPerEm > 0) {
        const auto scaled = [&](unsigned at) { return readInt16(data, at) * 1000 / unitsPerEm; };
        box = {scaled(36), scaled(38), scaled(40), scaled(42)};
    }
    return box;
}

void appendHex4(std::string& out, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    out += text;
}

// A code point as UTF-16BE hex digits, a surrogate pair beyond the BMP.
void appendUtf16(std::string& out, std::uint32_t codePoint) {
    if (codePoint >= 0x10000) {
        const std::uint32_t v = codePoint - 0x10000;
        appendHex4(out, 0xD800 + (v >> 10));
        appendHex4(out, 0xDC00 + (v & 0x3FF));
    } else {
        appendHex4(out, codePoint);
    }
}

} // namespace

bool PdfFontSubset::Subset(std::string& program, Box& box, std::string& error) const {
    const HbBlob blob(hb_blob_create_from_file_or_fail(m_face.File().c_str()));
    if (!blob) {
        error = "cannot read the font file " + m_face.File();
        return false;
    }
    const HbFace face(hb_face_create(blob.get(), 0));
    box = boxOf(face.get(), m_face.UnitsPerEm());
    const HbInput input(hb_subset_input_create_or_fail());
    if (!input) {
        error = "no memory to subset the font " + m_face.File();
        return false;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    forEachUsed([&](std::uint32_t glyph, const GlyphUse&) { hb_set_add(glyphs, glyph); });
    // Page streams name glyphs by their ids in the whole font.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    const HbFace subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) {
        error = "cannot subset the font " + m_face.File();
        return false;
    }
    const HbBlob out(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(out.get(), &length);
    program.assign(data, length);
    return true;
}

std::string PdfFontSubset::Tag() const {
    // FNV-1a over the glyph ids: the same glyphs give the same name.
    std::uint32_t hash = 2166136261u;
    forEachUsed([&](std::uint32_t glyph, const GlyphUse&) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((glyph >> shift) & 0xFF)) * 16777619u;
        }
    });
    std::string tag(6, 'A');
    for (char& c : tag) {
        c = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

std::string PdfFontSubset::Widths() const {
    std::string out = "[";
    std::uint32_t next = 0;
    bool open = false;
    forEachUsed([&](std::uint32_t glyph, const GlyphUse& use) {
        if (!open || glyph != next) {
            out += open ? "] " : "";
            AppendNumber(out, glyph);
            out += " [";
            open = true;
        } else {
            out += ' ';
        }
        // Whole thousandths, cut as cairo cuts them: viewers place the
        // glyphs, and text extraction spaces the words, as in cairo's files.
        AppendNumber(out, static_cast<long long>(use.advance * 1000.0 / m_face.UnitsPerEm()));
        next = glyph + 1;
    });
    out += open ? "]]" : "]";
    return out;
}

std::string PdfFontSubset::ToUnicode() const {
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A bfchar block holds at most 100 entries.
    std::string block;
    size_t count = 0;
    size_t written = 0;
    forEachUsed([&](std::uint32_t glyph, const GlyphUse& use) {
        block += '<';
        appendHex4(block, glyph);
        block += "> <";
        appendUtf16(block, use.codePoint);
        block += ">\n";
        ++written;
        if (++count == 100 || written == m_used) {
            out += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
            block.clear();
            count = 0;
        }
    });
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace qr::gdi
