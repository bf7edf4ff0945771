// The one font engine every device measures and draws with: LOGFONT requests
// resolved to installed font files through fontconfig, FreeType faces for
// metrics, cairo faces for drawing, and per-size advance caches. Measured
// advances are whole device units, so a width measured on one device is the
// width laid out on any device of the same resolution; glyphs are drawn at
// the font's own advances (see GlyphInfo).
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cairo.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qr::gdi {

// A prefix width for a byte offset inside a character of several bytes.
inline constexpr int kInsideCharacter = -1;

// One font file: Liberation Sans Bold, Liberation Mono Regular, ...
class FontFace {
public:
    FontFace(std::string file, std::string family, bool bold, bool italic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens the file; false with error naming it when FreeType cannot.
    bool Load(std::string& error);

    const std::string& File() const { return m_file; }
    const std::string& Family() const { return m_family; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    bool FixedPitch() const { return m_fixedPitch; }
    std::string DisplayName() const;

    int UnitsPerEm() const { return m_unitsPerEm; }
    int Ascender() const { return m_ascender; }   // font units, positive
    int Descender() const { return m_descender; } // font units, positive
    int LineGap() const { return m_lineGap; }
    int AverageWidth() const { return m_averageWidth; }
    int MaxAdvance() const { return m_maxAdvance; }
    cairo_font_face_t* CairoFace() const { return m_cairoFace; }

    // Glyph index and advance in font units of a code point.
    void Glyph(std::uint32_t codePoint, std::uint32_t& index, int& advance) const;
    // The glyph's ink box in font units, y upwards: x0, y0, x1, y1 (all 0
    // for a glyph without ink).
    void InkBox(std::uint32_t index, std::int16_t (&box)[4]) const;

private:
    std::string m_file;
    std::string m_family;
    bool m_bold;
    bool m_italic;
    bool m_fixedPitch = false;
    int m_unitsPerEm = 2048;
    int m_ascender = 0;
    int m_descender = 0;
    int m_lineGap = 0;
    int m_averageWidth = 0;
    int m_maxAdvance = 0;
    void* m_measureFace = nullptr; // FT_Face, only for metrics
    void* m_drawFace = nullptr;    // FT_Face owned by the cairo face
    cairo_font_face_t* m_cairoFace = nullptr;
};

struct GlyphInfo {
    std::uint32_t index = 0;
    int advance = 0; // device units, for measuring
    // The font's own advance, unrounded: glyphs drawn this far apart need
    // no position of their own in a PDF text run, which keeps page streams
    // small; the drawn text differs from its measured width by under half
    // a device unit a glyph.
    double exactAdvance = 0;
    std::int16_t ink[4] = {}; // FontFace::InkBox
};

// A face at one em size in device units, with its metrics and advances.
class SizedFont {
public:
    SizedFont(const FontFace& face, int em);

    const FontFace& Face() const { return m_face; }
    int Em() const { return m_em; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int InternalLeading() const { return Height() - m_em; }
    int ExternalLeading() const { return m_externalLeading; }
    int AverageWidth() const { return m_averageWidth; }
    int MaxWidth() const { return m_maxWidth; }

    const GlyphInfo& Glyph(std::uint32_t codePoint) const;
    // Width of text (bytes as DecodeText reads them), device units.
    int Width(std::string_view text) const;
    // Width of text up to each byte offset, from 0 to text.size(), in one
    // pass; the last is Width(text). Offsets inside a character of several
    // bytes (as DecodeText reads the whole text) get kInsideCharacter.
    void PrefixWidths(std::string_view text, std::vector<int>& widths) const;

private:
    const FontFace& m_face;
    int m_em;
    int m_ascent;
    int m_descent;
    int m_externalLeading;
    int m_averageWidth;
    int m_maxWidth;
    mutable std::array<GlyphInfo, 256> m_latin{};
    mutable std::array<bool, 256> m_latinKnown{};
    mutable std::unordered_map<std::uint32_t, GlyphInfo> m_other;
};

// The face for a request (see docs/graphics.md for the mapping); null with
// error set (naming the face and what is missing) when none is installed.
const FontFace* ResolveFontFace(const LOGFONT& font, std::string& error);
// The face at em device units; kept for the life of the process.
const SizedFont& SizeFont(const FontFace& face, int em);

// Text bytes as code points: UTF-8 when the bytes are valid UTF-8 holding a
// multi-byte sequence, otherwise Windows-1252 (the framework's single-byte
// strings).
void DecodeText(std::string_view text, std::vector<std::uint32_t>& codePoints);
// Length of the first n code points of text in bytes (for cutting text).
size_t PrefixBytes(std::string_view text, size_t codePoints);

} // namespace qr::gdi
