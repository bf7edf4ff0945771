// One page's content stream for the native PDF writer, written straight from
// the device primitives: the same geometry as the cairo devices draw (lines
// through pixel centres, the same pens, dashes, fills and clips), text as
// runs of two-byte glyph ids in the document's fonts. Colour, line and font
// state is written only when it changes.
#pragma once

#include "platform/gdi/GdiObjectData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qr::gdi {

class PdfPageWriter {
public:
    // matrix: device units to PDF user space (a b c d e f); dashUnit: the
    // length a dash pattern counts in, in device units.
    PdfPageWriter(const double (&matrix)[6], double dashUnit);

    void Polyline(const POINT* points, size_t count, const Pen& pen);
    void Polygon(const POINT* points, size_t count, const Pen& pen, const Brush& brush);
    void Ellipse(const RECT& box, const Pen& pen, const Brush& brush);
    void FillRect(const RECT& rect, COLORREF color);
    // Glyphs of font /F<font> at em device units, the first with its origin
    // at (x, baseline), each after at the font's own advance.
    void Glyphs(int font, int em, double x, int baseline, const std::vector<std::uint16_t>& glyphs,
                COLORREF color);
    // The clip from now on (null: none).
    void Clip(const RECT* clip);

    // The finished stream; the writer is empty afterwards.
    std::string Finish();

private:
    void endText();
    void fillColor(COLORREF color);
    bool strokeWith(const Pen& pen);
    void point(double x, double y, const char* op);
    void number(double value);

    std::string m_out;
    double m_dashUnit;
    bool m_inText = false;
    bool m_clipped = false;
    // The state written so far inside the current clip level (-1: unknown).
    long long m_fill = -1;
    long long m_stroke = -1;
    double m_lineWidth = -1;
    int m_cap = -1;
    int m_dash = -1;
    int m_font = -1;
    int m_em = -1;
};

} // namespace qr::gdi
