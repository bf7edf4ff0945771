/*
 * Turns a LOGFONT into a font file, a loaded face and a sized font whose glyph widths are cached.
 * ResolveFontFace maps the requested name to a family, has fontconfig find the file and keeps the
 * loaded FontFace; SizeFont then keeps one SizedFont for each pair of face and em. Both tables are
 * static, guarded by one mutex and never emptied, so the pointers and references handed out stay
 * usable while the program runs. Text is read through the same UTF-8 or Windows-1252 decision in
 * measuring, decoding and cutting, which keeps widths and byte offsets consistent with each other.
 */
#include "platform/gdi/FontEngine.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <strings.h>

namespace qr::gdi {
namespace {

// Guards the face and size tables, and with them the opening of faces on the shared FreeType
// library. It is not recursive, so code holding it must not call ResolveFontFace or SizeFont.
std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

// Created on first use and shared by the faces; it is not released here.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// Converts font units to device units, rounding to the nearest: 1139 units at em 100 with 2048
// units per em is 55.6, giving 56. The product is formed in double, so it cannot overflow an int.
int scale(int fontUnits, int em, int unitsPerEm) {
    return static_cast<int>(std::lround(static_cast<double>(fontUnits) * em / unitsPerEm));
}

// Windows-1252 code points of bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the UTF-8 sequence at text[i], 0 when it is not one.
size_t utf8Length(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 110 for two bytes, 1110 for three, 11110 for
    // four. A continuation byte in lead position gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

// Decides the encoding of a whole text. One byte that fits no sequence makes all of it
// Windows-1252: in "caf" followed by 0xE9, that byte announces three bytes but only one is left.
// Pure ASCII also gives false, which is harmless because both readings agree there.
bool isMultiByteUtf8(std::string_view text) {
    bool multi = false;
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8Length(text, i);
        if (n == 0) {
            return false;
        }
        multi = multi || n > 1;
        i += n;
    }
    return multi;
}

std::uint32_t windows1252(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    const std::uint32_t high = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : 0;
    // A byte the table leaves at 0 stands for itself, as do those outside 0x80 to 0x9F: 0x80
    // becomes 0x20AC, 0x81 stays 0x81.
    return high ? high : c;
}

// Needs n from a successful utf8Length, as nothing is checked again here. The lead byte gives its
// low bits and each further byte six more: E2 82 AC runs 0x2, 0x82, 0x20AC.
std::uint32_t decodeUtf8(std::string_view text, size_t i, size_t n) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    return cp;
}

// Which Liberation family serves a face name; "" when the name is not one
// of the framework's usual faces.
std::string liberationFamilyFor(const LOGFONT& font) {
    static const std::map<std::string, std::string> kFaces = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"liberation sans", "Liberation Sans"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
        {"liberation mono", "Liberation Mono"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"liberation serif", "Liberation Serif"},
    };
    // The name may fill the whole array without a terminator, hence the bounded length.
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    if (face.empty()) {
        // With no name given, the pitch in the low two bits and the family in the high four choose
        // the face. Fixed pitch wins over the family.
        const int family = font.lfPitchAndFamily & 0xF0;
        if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) {
            return "Liberation Mono";
        }
        return family == FF_ROMAN ? "Liberation Serif" : "Liberation Sans";
    }
    // The table's keys are lower case, so the lookup ignores the case of the request.
    std::transform(face.begin(), face.end(), face.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto it = kFaces.find(face);
    return it == kFaces.end() ? std::string() : it->second;
}

// The installed file of family in the wanted style, "" when fontconfig has
// no such family and style (it would otherwise substitute another face).
std::string findFontFile(const std::string& family, bool bold, bool italic) {
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* matchedFile = nullptr;
        int weight = 0;
        int slant = 0;
        // FcFontMatch returns the nearest font, not necessarily the requested one, so family,
        // weight and slant are compared with the request. Oblique counts as italic.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0 &&
            (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic) {
            // Copied into a string because matchedFile points into match, which is destroyed next.
            file = reinterpret_cast<const char*>(matchedFile);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

FontFace::FontFace(std::string file, std::string family, bool bold, bool italic)
    : m_file(std::move(file)), m_family(std::move(family)), m_bold(bold), m_italic(italic) {
}

// Frees the measuring face directly. The drawing face is left to the cairo face, whose user data
// closes it once cairo drops its last reference.
FontFace::~FontFace() {
    if (m_cairoFace) {
        cairo_font_face_destroy(m_cairoFace);
    }
    if (m_measureFace) {
        FT_Done_Face(static_cast<FT_Face>(m_measureFace));
    }
}

// Opens the file twice, so that cairo's use of the drawing face cannot disturb the size or glyph
// slot of the measuring face. Metrics and glyph calls rely on this having succeeded.
bool FontFace::Load(std::string& error) {
    FT_Face measure = nullptr;
    FT_Face draw = nullptr;
    if (FT_New_Face(library(), m_file.c_str(), 0, &measure) != 0 ||
        FT_New_Face(library(), m_file.c_str(), 0, &draw) != 0) {
        // The drawing face is opened only after the measuring one succeeded, so at this point only
        // the measuring face can be open.
        if (measure) {
            FT_Done_Face(measure);
        }
        error = "cannot read the font file " + m_file;
        return false;
    }
    m_measureFace = measure;
    m_drawFace = draw;
    m_unitsPerEm = measure->units_per_EM;
    m_fixedPitch = FT_IS_FIXED_WIDTH(measure);
    m_maxAdvance = measure->max_advance_width;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(measure, FT_SFNT_OS2));
    // Windows measures with the OS/2 "win" metrics; the Liberation faces are
    // built to match them.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        m_ascender = os2->usWinAscent;
        m_descender = os2->usWinDescent;
        m_averageWidth = os2->xAvgCharWidth;
    } else {
        m_ascender = measure->ascender;
        // FreeType gives the descender as negative below the baseline; the sign is turned to match
        // the positive OS/2 value.
        m_descender = -measure->descender;
        m_averageWidth = measure->max_advance_width / 2;
    }
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(measure, FT_SFNT_HHEA));
    m_lineGap = hhea ? std::max<int>(0, hhea->Line_Gap) : 0;
    m_cairoFace = cairo_ft_font_face_create_for_ft_face(draw, FT_LOAD_NO_HINTING);
    // Cairo identifies user data by the address of the key, so it must be static; its content is
    // not used.
    static const cairo_user_data_key_t kFaceKey{};
    cairo_font_face_set_user_data(m_cairoFace, &kFaceKey, draw,
                                  [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
    return true;
}

std::string FontFace::DisplayName() const {
    std::string style = m_bold && m_italic ? "Bold Italic"
                        : m_bold           ? "Bold"
                        : m_italic         ? "Italic"
                                           : "Regular";
    return m_family + " " + style;
}

// A character the font lacks gets index 0, the missing-glyph shape, and is measured with that
// shape's advance.
void FontFace::Glyph(std::uint32_t codePoint, std::uint32_t& index, int& advance) const {
    auto face = static_cast<FT_Face>(m_measureFace);
    index = FT_Get_Char_Index(face, codePoint);
    FT_Fixed units = 0;
    // FT_LOAD_NO_SCALE makes FreeType return plain font units, so no size needs to be set on the
    // face.
    FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &units);
    advance = static_cast<int>(units);
}

void FontFace::InkBox(std::uint32_t index, std::int16_t (&box)[4]) const {
    auto face = static_cast<FT_Face>(m_measureFace);
    std::fill(std::begin(box), std::end(box), 0);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) {
        return;
    }
    FT_BBox cbox;
    // The control box also encloses off-curve points, so it can be somewhat larger than the ink
    // but never cuts into it.
    FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
    box[0] = static_cast<std::int16_t>(cbox.xMin);
    box[1] = static_cast<std::int16_t>(cbox.yMin);
    box[2] = static_cast<std::int16_t>(cbox.xMax);
    box[3] = static_cast<std::int16_t>(cbox.yMax);
}

SizedFont::SizedFont(const FontFace& face, int em)
    : m_face(face), m_em(em), m_ascent(scale(face.Ascender(), em, face.UnitsPerEm())),
      m_descent(scale(face.Descender(), em, face.UnitsPerEm())),
      m_externalLeading(scale(face.LineGap(), em, face.UnitsPerEm())),
      m_averageWidth(std::max(1, scale(face.AverageWidth(), em, face.UnitsPerEm()))),
      m_maxWidth(scale(face.MaxAdvance(), em, face.UnitsPerEm())) {
}

// Fills the cache on first use. Code points below 256 sit in an array with a flag each, the others
// in a map. The returned reference stays valid as more glyphs arrive, since an unordered_map does
// not move its elements when it grows.
const GlyphInfo& SizedFont::Glyph(std::uint32_t codePoint) const {
    if (codePoint < 256 && m_latinKnown[codePoint]) {
        return m_latin[codePoint];
    }
    if (codePoint >= 256) {
        if (auto it = m_other.find(codePoint); it != m_other.end()) {
            return it->second;
        }
    }
    GlyphInfo info;
    int units = 0;
    m_face.Glyph(codePoint, info.index, units);
    info.advance = scale(units, m_em, m_face.UnitsPerEm());
    // The unrounded partner of advance: where that is 56, this may be 55.6.
    info.exactAdvance = static_cast<double>(units) * m_em / m_face.UnitsPerEm();
    m_face.InkBox(info.index, info.ink);
    if (codePoint < 256) {
        m_latinKnown[codePoint] = true;
        return m_latin[codePoint] = info;
    }
    return m_other[codePoint] = info;
}

// Sums rounded advances, so the width of a text equals the sum of its characters' widths. ASCII is
// added up without decoding; the first high byte abandons that sum, because the encoding depends
// on the whole text.
int SizedFont::Width(std::string_view text) const {
    int width = 0;
    bool ascii = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        width += Glyph(static_cast<unsigned char>(c)).advance;
    }
    if (ascii) {
        return width;
    }
    std::vector<std::uint32_t> codePoints;
    DecodeText(text, codePoints);
    width = 0;
    for (std::uint32_t cp : codePoints) {
        width += Glyph(cp).advance;
    }
    return width;
}

void SizedFont::PrefixWidths(std::string_view text, std::vector<int>& widths) const {
    // Each offset starts as kInsideCharacter, and only character ends are overwritten. For C3 A9
    // 61 the result is 0, -1, the width of the first character, then the width of both.
    widths.assign(text.size() + 1, kInsideCharacter);
    widths[0] = 0;
    int width = 0;
    if (!isMultiByteUtf8(text)) {
        for (size_t i = 0; i < text.size(); ++i) {
            width += Glyph(windows1252(text[i])).advance;
            widths[i + 1] = width;
        }
        return;
    }
    for (size_t i = 0; i < text.size();) {
        // Cannot be 0 here, as isMultiByteUtf8 has checked every sequence; the loop depends on
        // that to advance.
        const size_t n = utf8Length(text, i);
        width += Glyph(decodeUtf8(text, i, n)).advance;
        i += n;
        widths[i] = width;
    }
}

const FontFace* ResolveFontFace(const LOGFONT& font, std::string& error) {
    const bool bold = font.lfWeight >= FW_SEMIBOLD;
    const bool italic = font.lfItalic != 0;
    const std::string requested(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    std::string family = liberationFamilyFor(font);
    if (family.empty()) {
        family = requested; // a face installed under its own name is used as it is
    }
    std::lock_guard lock(engineMutex());
    static std::map<std::string, std::unique_ptr<FontFace>> faces;
    // Style is part of the key, for example "Liberation Sans|bi", so each style is a face of its
    // own.
    const std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
    if (auto it = faces.find(key); it != faces.end()) {
        return it->second.get();
    }
    const std::string file = findFontFile(family, bold, italic);
    // Failures are not stored, so a later request searches again.
    if (file.empty()) {
        error = "font \"" + (requested.empty() ? family : requested) + "\" (" + family +
                (bold ? " Bold" : "") + (italic ? " Italic" : "") +
                ") is not installed; install the Debian package fonts-liberation2";
        return nullptr;
    }
    auto face = std::make_unique<FontFace>(file, family, bold, italic);
    if (!face->Load(error)) {
        return nullptr;
    }
    return (faces[key] = std::move(face)).get();
}

const SizedFont& SizeFont(const FontFace& face, int em) {
    std::lock_guard lock(engineMutex());
    static std::map<std::pair<const FontFace*, int>, std::unique_ptr<SizedFont>> sizes;
    // The face's address serves as the key, which works because ResolveFontFace keeps its faces in
    // place.
    auto& slot = sizes[{&face, em}];
    if (!slot) {
        slot = std::make_unique<SizedFont>(face, em);
    }
    return *slot;
}

void DecodeText(std::string_view text, std::vector<std::uint32_t>& codePoints) {
    codePoints.clear();
    codePoints.reserve(text.size());
    if (isMultiByteUtf8(text)) {
        for (size_t i = 0; i < text.size();) {
            const size_t n = utf8Length(text, i);
            codePoints.push_back(decodeUtf8(text, i, n));
            i += n;
        }
        return;
    }
    for (char ch : text) {
        codePoints.push_back(windows1252(ch));
    }
}

// Counts characters as DecodeText does for the same text. A count beyond the end gives the full
// length in bytes.
size_t PrefixBytes(std::string_view text, size_t codePoints) {
    if (!isMultiByteUtf8(text)) {
        return std::min(codePoints, text.size());
    }
    size_t i = 0;
    for (size_t k = 0; k < codePoints && i < text.size(); ++k) {
        i += utf8Length(text, i);
    }
    return i;
}

} // namespace qr::gdi
