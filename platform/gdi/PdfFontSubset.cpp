/*
 * Turns the record of which glyphs a PDF's text used into the pieces an embedded font needs: a
 * cut-down font program, a name tag, width lists and maps back to Unicode. Two records feed it,
 * one indexed by glyph id and one by one-byte WinAnsi code, and UseLatin fills the second. The
 * output methods are const and only read those tables, so each describes the use recorded up to
 * its call. Take them all after the last glyph is recorded, or the program, tag, widths and maps
 * disagree.
 */
#include "platform/gdi/PdfFontSubset.h"

#include "platform/gdi/PdfNumbers.h"

#include <algorithm>
#include <cstdio>
#include <hb-subset.h>
#include <hb.h>
#include <memory>
#include <utility>
#include <vector>

namespace qr::gdi {
namespace {

// The destroy function is a template argument, so the deleter holds no state and each handle is
// released on every return path, early failures included.
template <typename T, void (*Destroy)(T*)>
struct HbDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using HbInput =
    std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

// Font tables are big-endian. The cast to 16 bits restores the sign: bytes FF 38 give -200, not
// 65336.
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
    // The last value read takes up bytes 42 and 43, hence 44. A missing or shorter table leaves
    // the box all zeros.
    if (length >= 44 && unitsPerEm > 0) {
        // Multiplies before dividing to keep precision, and integer division cuts toward zero:
        // -500 at 2048 units per em becomes -244.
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
        // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten,
        // 0x200, give DE00.
        const std::uint32_t v = codePoint - 0x10000;
        appendHex4(out, 0xD800 + (v >> 10));
        appendHex4(out, 0xDC00 + (v & 0x3FF));
    } else {
        appendHex4(out, codePoint);
    }
}

// The WinAnsiEncoding code of a code point, -1 when it has none. The
// no-break space and the soft hyphen are left out: text extraction reads
// their codes back as a space and a hyphen.
int winAnsiCode(std::uint32_t codePoint) {
    if ((codePoint >= 0x20 && codePoint < 0x7F) ||
        (codePoint > 0xA0 && codePoint <= 0xFF && codePoint != 0xAD)) {
        return static_cast<int>(codePoint);
    }
    static const std::uint16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        // Zero marks a code without a character. Without the first test, code point 0 would match
        // such an entry and be given a code.
        if (kHigh[i] != 0 && kHigh[i] == codePoint) {
            return 0x80 + i;
        }
    }
    return -1;
}

} // namespace

// A code belongs to the first glyph that claims it and is never reassigned, since text already
// written may use it. If two glyphs are drawn for U+0041, the first gets 65 on every call and the
// second gets -1. The code point and advance kept are those of the claiming call.
int PdfFontSubset::UseLatin(std::uint32_t glyph, std::uint32_t codePoint, int advanceUnits) {
    const int code = winAnsiCode(codePoint);
    if (code < 0) {
        return -1;
    }
    std::int64_t& owner = m_latinGlyph[static_cast<size_t>(code)];
    if (owner < 0) {
        owner = glyph;
        m_latinUse[static_cast<size_t>(code)] = GlyphUse{codePoint, advanceUnits};
        m_latinFirst = std::min(m_latinFirst, code);
        m_latinLast = std::max(m_latinLast, code);
    }
    return owner == glyph ? code : -1;
}

// Needs at least one claimed code: until then the range runs from 256 down to -1 and the array
// comes out empty.
std::string PdfFontSubset::LatinWidths() const {
    std::string out = "/FirstChar ";
    AppendNumber(out, m_latinFirst);
    out += " /LastChar ";
    AppendNumber(out, m_latinLast);
    out += " /Widths [";
    for (int code = m_latinFirst; code <= m_latinLast; ++code) {
        out += code > m_latinFirst ? " " : "";
        const bool used = m_latinGlyph[static_cast<size_t>(code)] >= 0;
        const int advance = m_latinUse[static_cast<size_t>(code)].advance;
        // Viewers find a width by its position after FirstChar, so unclaimed codes inside the
        // range must still write a 0. An advance of 1139 at 2048 units per em gives 556.
        AppendNumber(out,
                     used ? static_cast<long long>(advance * 1000.0 / m_face.UnitsPerEm()) : 0);
    }
    out += ']';
    return out;
}

bool PdfFontSubset::Subset(std::string& program, Box& box, std::string& error) const {
    const HbBlob blob(hb_blob_create_from_file_or_fail(m_face.File().c_str()));
    if (!blob) {
        error = "cannot read the font file " + m_face.File();
        return false;
    }
    const HbFace face(hb_face_create(blob.get(), 0));
    // Filled in before the subsetting that can still fail, so a false return may leave box changed
    // while program is untouched.
    box = boxOf(face.get(), m_face.UnitsPerEm());
    const HbInput input(hb_subset_input_create_or_fail());
    if (!input) {
        error = "no memory to subset the font " + m_face.File();
        return false;
    }
    // This set, like the Unicode set below, belongs to the input and goes with it, so it has no
    // handle of its own.
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    forEachUsed([&](std::uint32_t glyph, const GlyphUse&) { hb_set_add(glyphs, glyph); });
    // The WinAnsi font's codes reach their glyphs through the Unicode cmap.
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (size_t code = 0; code < m_latinGlyph.size(); ++code) {
        if (m_latinGlyph[code] >= 0) {
            hb_set_add(glyphs, static_cast<hb_codepoint_t>(m_latinGlyph[code]));
            hb_set_add(unicodes, m_latinUse[code].codePoint);
        }
    }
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
    // Copies the bytes, because the blob that owns them is released on return.
    program.assign(data, length);
    return true;
}

std::string PdfFontSubset::Tag() const {
    // FNV-1a over the glyph ids: the same glyphs give the same name.
    std::uint32_t hash = 2166136261u;
    const auto add = [&hash](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((value >> shift) & 0xFF)) * 16777619u;
        }
    };
    forEachUsed([&](std::uint32_t glyph, const GlyphUse&) { add(glyph); });
    for (const std::int64_t glyph : m_latinGlyph) {
        // All 256 slots are hashed, unclaimed ones as 0xFFFFFFFF, so the same glyph under a
        // different code changes the tag.
        add(static_cast<std::uint32_t>(glyph));
    }
    std::string tag(6, 'A');
    for (char& c : tag) {
        // Writes the hash in base 26, lowest digit first: 27 would give BBAAAA. Six letters cannot
        // hold all 32 bits, so different glyph sets can share a tag.
        c = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// Consecutive glyph ids share one run. Glyphs 3, 4 and 7 with widths 500, 600 and 700 give "[3
// [500 600] 7 [700]]", and no glyphs give "[]".
std::string PdfFontSubset::Widths() const {
    std::string out = "[";
    std::uint32_t next = 0;
    bool open = false;
    forEachUsed([&](std::uint32_t glyph, const GlyphUse& use) {
        // The test of open matters for glyph 0, which equals the initial next and would otherwise
        // be written without starting a run.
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

namespace {

// A ToUnicode CMap of codes of one or two bytes and their code points.
std::string toUnicodeMap(const std::vector<std::pair<unsigned, std::uint32_t>>& codes,
                         bool oneByte) {
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n";
    out += oneByte ? "<00> <FF>" : "<0000> <FFFF>";
    out += "\nendcodespacerange\n";
    // A bfchar block holds at most 100 entries.
    for (size_t at = 0; at < codes.size(); at += 100) {
        // 250 codes make blocks of 100, 100 and 50; an empty list writes no block at all.
        const size_t end = std::min(codes.size(), at + 100);
        out += std::to_string(end - at) + " beginbfchar\n";
        for (size_t i = at; i < end; ++i) {
            out += '<';
            appendHex4(out, codes[i].first);
            if (oneByte) {
                // Drops the two leading digits, so 0041 becomes 41 and matches the one-byte
                // codespace. Codes here stay below 256, so only zeros are lost.
                out.erase(out.size() - 4, 2);
            }
            out += "> <";
            appendUtf16(out, codes[i].second);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace

// The codes are the glyph ids themselves, in rising order, as the page streams name them.
std::string PdfFontSubset::ToUnicode() const {
    std::vector<std::pair<unsigned, std::uint32_t>> codes;
    codes.reserve(m_used);
    forEachUsed([&](std::uint32_t glyph, const GlyphUse& use) {
        codes.emplace_back(glyph, use.codePoint);
    });
    return toUnicodeMap(codes, false);
}

// Skips unclaimed codes, whose stored code point is just the default 0.
std::string PdfFontSubset::LatinToUnicode() const {
    std::vector<std::pair<unsigned, std::uint32_t>> codes;
    for (unsigned code = 0; code < m_latinGlyph.size(); ++code) {
        if (m_latinGlyph[code] >= 0) {
            codes.emplace_back(code, m_latinUse[code].codePoint);
        }
    }
    return toUnicodeMap(codes, true);
}

} // namespace qr::gdi
