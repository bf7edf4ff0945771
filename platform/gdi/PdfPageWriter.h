// One page's content stream for the native PDF writer, written straight from
// the device primitives: the same geometry as the cairo devices draw (lines
// through pixel centres, the same pens, dashes, fills and clips), text in
// the document's fonts placed by the same operators as cairo's PDF surface
// writes (docs/pdf-writer.md). Colour, line and font state is written only
// when it changes.
#pragma once

#include "platform/gdi/GdiObjectData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qr::gdi {

class PdfPageWriter {
public:
    // matrix: device units to PDF user space (a b c d e f); height: the
    // page's in points; dashUnit: the length a dash pattern counts in, in
    // device units.
    PdfPageWriter(const double (&matrix)[6], double height, double dashUnit);

    void Polyline(const POINT* points, size_t count, const Pen& pen);
    void Polygon(const POINT* points, size_t count, const Pen& pen, const Brush& brush);
    void Ellipse(const RECT& box, const Pen& pen, const Brush& brush);
    void FillRect(const RECT& rect, COLORREF color);
    // A glyph of a run: its id, its origin's x in device units, its advance
    // in ems, and its code in the face's WinAnsi font /L<font> (-1: the
    // glyph is in the Type0 font /F<font>).
    struct Glyph {
        std::uint16_t id;
        double x;
        double advance;
        int code = -1;
    };
    // Glyphs of face <font> at em device units on the baseline. They are
    // placed as cairo's PDF surface places them, so a viewer draws them and
    // text extraction reads them where it does in cairo's files: one text
    // object until a path or clip ends it, a new line (Td) where the text
    // jumps back, down or by more than ten ems, and otherwise each glyph
    // after the last one's advance, corrected in whole thousandths of an em
    // (TJ) once it is three or more off.
    void Glyphs(int font, int em, int baseline, const std::vector<Glyph>& glyphs, COLORREF color);
    // The clip from now on (null: none).
    void Clip(const RECT* clip);

    // The finished stream; the writer is empty afterwards.
    std::string Finish();

private:
    void endText();
    // A device point in cairo's page space (points, downwards).
    void toPoints(double x, double y, double& px, double& py) const;
    // The drawing's level: device units; closing a level forgets the state.
    void openDevice();
    void closeLevel();
    void closeDevice();
    // Ends the text object, the device level and the clip's level.
    void closeLevels();
    void textGlyph(int font, const Glyph& glyph, int baseline);
    void flushGlyphs();
    void fillColor(COLORREF color);
    bool strokeWith(const Pen& pen);
    void point(double x, double y, const char* op);
    void number(double value);

    std::string m_out;
    double m_matrix[6]; // device units to cairo's page space
    bool m_inDevice = false;
    double m_dashUnit;
    bool m_inText = false;
    bool m_clipped = false;
    RECT m_clip{};
    // The state written so far inside the current clip level (-1: unknown).
    long long m_fill = -1;
    long long m_stroke = -1;
    double m_lineWidth = -1;
    int m_cap = -1;
    int m_dash = -1;
    int m_font = -1; // face * 2, + 1 for its WinAnsi font
    int m_em = -1;
    // The text state: the origin of the last Tm or Td (device units), the
    // position the viewer's glyphs have reached and the one the buffered
    // glyphs reach (ems from that origin; advances, not the font's widths),
    // and the glyphs buffered for one Tj or TJ, their x in ems.
    bool m_newText = false;
    double m_textX = 0;
    double m_textY = 0;
    double m_curX = 0;
    double m_bufferX = 0;
    std::vector<Glyph> m_buffer;
};

} // namespace qr::gdi
