// One font of a PDF the native writer makes: the glyphs its pages use, the
// font program cut down to them with HarfBuzz's subsetter (glyph ids kept,
// so page streams name the font's own glyphs), the widths and the ToUnicode
// map that lets text extraction read the glyphs back as the text drawn.
#pragma once

#include "platform/gdi/FontEngine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qr::gdi {

class PdfFontSubset {
public:
    explicit PdfFontSubset(const FontFace& face) : m_face(face) { m_latinGlyph.fill(-1); }

    const FontFace& Face() const { return m_face; }
    // Marks a glyph as used, drawn for codePoint; the first code point a
    // glyph is drawn for is the one text extraction gives.
    // Called for every glyph drawn, so a table indexed by glyph id rather
    // than a search.
    void Use(std::uint32_t glyph, std::uint32_t codePoint, int advanceUnits) {
        if (glyph >= m_glyphs.size()) {
            m_glyphs.resize(glyph + 1);
        }
        GlyphUse& use = m_glyphs[glyph];
        if (!use.used) {
            use = GlyphUse{codePoint, advanceUnits, true};
            ++m_used;
        }
    }
    size_t GlyphCount() const { return m_used; }
    // The glyph's one-byte code in the face's WinAnsi font, given to it on
    // first use; -1 when codePoint has no code there or the code went to
    // another glyph. Text in such a font is what a print queue that turns
    // the file into PostScript and back still reads (a Type0 font's codes
    // come back as bare glyph ids there), and it is how cairo writes text.
    int UseLatin(std::uint32_t glyph, std::uint32_t codePoint, int advanceUnits);
    bool HasLatin() const { return m_latinLast >= 0; }
    bool HasCid() const { return m_used > 0; }

    // The font's bounding box in thousandths of an em: x0, y0, x1, y1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // The subset font program (TrueType) and the font's box; false with
    // error naming the file.
    bool Subset(std::string& program, Box& box, std::string& error) const;
    // The six-letter tag of the subset's name, derived from its glyphs.
    std::string Tag() const;
    // The CIDFont's W array, widths in whole thousandths of an em.
    std::string Widths() const;
    // The ToUnicode CMap stream.
    std::string ToUnicode() const;
    // The WinAnsi font's FirstChar, LastChar and Widths array, and its
    // ToUnicode CMap stream.
    std::string LatinWidths() const;
    std::string LatinToUnicode() const;

private:
    struct GlyphUse {
        std::uint32_t codePoint = 0;
        int advance = 0;
        bool used = false;
    };
    // Calls visit(glyph, use) for each glyph Use marked, in glyph id order.
    template <typename Visit>
    void forEachUsed(Visit visit) const {
        for (std::uint32_t glyph = 0; glyph < m_glyphs.size(); ++glyph) {
            if (m_glyphs[glyph].used) {
                visit(glyph, m_glyphs[glyph]);
            }
        }
    }

    const FontFace& m_face;
    std::vector<GlyphUse> m_glyphs; // by glyph id
    size_t m_used = 0;
    // The WinAnsi font: each code's glyph (-1: none) and code point.
    std::array<std::int64_t, 256> m_latinGlyph;
    std::array<GlyphUse, 256> m_latinUse{};
    int m_latinFirst = 256;
    int m_latinLast = -1;
};

} // namespace qr::gdi
