#include "platform/gdi/PdfPageWriter.h"

#include "platform/gdi/PdfNumbers.h"

#include <algorithm>
#include <cmath>

namespace qr::gdi {
namespace {

// Lines run through pixel centres, as the framework lights pixels.
constexpr double kCentre = 0.5;
// The control point distance of a quarter ellipse as four cubic curves.
constexpr double kKappa = 0.5522847498307936;

void appendColor(std::string& out, COLORREF c, const char* op) {
    for (const int part : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
        // Four decimals tell 255 levels apart and keep the stream short.
        AppendNumber(out, std::round(part / 255.0 * 10000) / 10000);
        out += ' ';
    }
    out += op;
}

} // namespace

PdfPageWriter::PdfPageWriter(const double (&matrix)[6], double dashUnit) : m_dashUnit(dashUnit) {
    m_out.reserve(64 * 1024);
    for (const double v : matrix) {
        number(v);
    }
    m_out += "cm\n";
}

void PdfPageWriter::number(double value) {
    AppendNumber(m_out, value);
    m_out += ' ';
}

void PdfPageWriter::point(double x, double y, const char* op) {
    number(x);
    number(y);
    m_out += op;
    m_out += '\n';
}

void PdfPageWriter::endText() {
    if (m_inText) {
        m_out += "ET\n";
        m_inText = false;
    }
}

void PdfPageWriter::fillColor(COLORREF color) {
    if (m_fill != color) {
        appendColor(m_out, color, "rg\n");
        m_fill = color;
    }
}

bool PdfPageWriter::strokeWith(const Pen& pen) {
    if (pen.style == PS_NULL) {
        return false;
    }
    const double width = std::max(1, pen.width);
    if (width != m_lineWidth) {
        number(width);
        m_out += "w\n";
        m_lineWidth = width;
    }
    const int cap = pen.width > 1 ? 1 : 0;
    if (cap != m_cap) {
        m_out += cap ? "1 J 1 j\n" : "0 J 1 j\n";
        m_cap = cap;
    }
    // Dash patterns keep their look on every resolution: their unit is a
    // pixel of a 96 dpi screen, or the pen's width when that is wider.
    static const std::vector<double> kPatterns[] = {
        {}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const int style = pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT ? pen.style : PS_SOLID;
    const double unit = std::max(width, m_dashUnit);
    const int dashKey = style * 100000 + static_cast<int>(unit * 16);
    if (dashKey != m_dash) {
        m_out += '[';
        for (const double d : kPatterns[style]) {
            number(d * unit);
        }
        m_out += "] 0 d\n";
        m_dash = dashKey;
    }
    if (m_stroke != pen.color) {
        appendColor(m_out, pen.color, "RG\n");
        m_stroke = pen.color;
    }
    return true;
}

void PdfPageWriter::Polyline(const POINT* points, size_t count, const Pen& pen) {
    if (count < 2 || pen.style == PS_NULL) {
        return;
    }
    endText();
    strokeWith(pen);
    point(points[0].x + kCentre, points[0].y + kCentre, "m");
    for (size_t i = 1; i < count; ++i) {
        point(points[i].x + kCentre, points[i].y + kCentre, "l");
    }
    m_out += "S\n";
}

void PdfPageWriter::Polygon(const POINT* points, size_t count, const Pen& pen, const Brush& brush) {
    if (count < 2 || (brush.null && pen.style == PS_NULL)) {
        return;
    }
    endText();
    if (!brush.null) {
        fillColor(brush.color);
    }
    const bool stroked = strokeWith(pen);
    point(points[0].x + kCentre, points[0].y + kCentre, "m");
    for (size_t i = 1; i < count; ++i) {
        point(points[i].x + kCentre, points[i].y + kCentre, "l");
    }
    m_out += brush.null ? "s\n" : stroked ? "b*\n" : "h f*\n";
}

void PdfPageWriter::Ellipse(const RECT& box, const Pen& pen, const Brush& brush) {
    const double w = box.right - box.left - 1;
    const double h = box.bottom - box.top - 1;
    if (w <= 0 || h <= 0 || (brush.null && pen.style == PS_NULL)) {
        return;
    }
    endText();
    if (!brush.null) {
        fillColor(brush.color);
    }
    const bool stroked = strokeWith(pen);
    const double cx = box.left + kCentre + w / 2;
    const double cy = box.top + kCentre + h / 2;
    const double rx = w / 2;
    const double ry = h / 2;
    const double kx = rx * kKappa;
    const double ky = ry * kKappa;
    point(cx + rx, cy, "m");
    const double curves[4][6] = {{cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
                                 {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
                                 {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
                                 {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}};
    for (const auto& c : curves) {
        for (int i = 0; i < 4; ++i) {
            number(c[i]);
        }
        point(c[4], c[5], "c");
    }
    m_out += brush.null ? "s\n" : stroked ? "b\n" : "h f\n";
}

void PdfPageWriter::FillRect(const RECT& rect, COLORREF color) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    endText();
    fillColor(color);
    number(rect.left);
    number(rect.top);
    number(rect.right - rect.left);
    number(rect.bottom - rect.top);
    m_out += "re f\n";
}

void PdfPageWriter::Glyphs(int font, int em, double x, int baseline,
                           const std::vector<std::uint16_t>& glyphs, COLORREF color) {
    if (glyphs.empty()) {
        return;
    }
    if (!m_inText) {
        m_out += "BT\n";
        m_inText = true;
    }
    fillColor(color);
    if (font != m_font || em != m_em) {
        m_out += "/F";
        AppendNumber(m_out, font);
        m_out += ' ';
        number(em);
        m_out += "Tf\n";
        m_font = font;
        m_em = em;
    }
    // The text space is turned upright in the page's downward device space.
    m_out += "1 0 0 -1 ";
    point(x, baseline, "Tm");
    m_out += '<';
    static const char kHex[] = "0123456789ABCDEF";
    const size_t at = m_out.size();
    m_out.resize(at + 4 * glyphs.size());
    char* hex = m_out.data() + at;
    for (const std::uint16_t g : glyphs) {
        *hex++ = kHex[g >> 12];
        *hex++ = kHex[(g >> 8) & 15];
        *hex++ = kHex[(g >> 4) & 15];
        *hex++ = kHex[g & 15];
    }
    m_out += ">Tj\n";
}

void PdfPageWriter::Clip(const RECT* clip) {
    endText();
    if (m_clipped) {
        // Q takes back every state set inside the clip level.
        m_out += "Q\n";
        m_fill = m_stroke = -1;
        m_lineWidth = -1;
        m_cap = m_dash = m_font = m_em = -1;
    }
    m_clipped = clip != nullptr;
    if (clip) {
        m_out += "q\n";
        number(clip->left);
        number(clip->top);
        number(std::max(0, clip->right - clip->left));
        number(std::max(0, clip->bottom - clip->top));
        m_out += "re W n\n";
    }
}

std::string PdfPageWriter::Finish() {
    endText();
    if (m_clipped) {
        m_out += "Q\n";
        m_clipped = false;
    }
    std::string out;
    out.swap(m_out);
    return out;
}

} // namespace qr::gdi
