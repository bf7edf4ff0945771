#include "platform/gdi/PdfPageWriter.h"

#include "platform/gdi/PdfNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qr::gdi {
namespace {

// Lines run through pixel centres, as the framework lights pixels.
constexpr double kCentre = 0.5;
// The control point distance of a quarter ellipse as four cubic curves.
constexpr double kKappa = 0.5522847498307936;
// cairo's text placement, in ems: how far a glyph may stand from where the
// advances put it, the jump that starts a new line, and the glyphs one text
// operator holds at most.
constexpr double kPositionTolerance = 0.001;
constexpr double kLineJump = 10;
constexpr size_t kBufferedGlyphs = 200;

// A byte of a literal string: printable as it is, escaped where it would
// end the string, in octal otherwise.
void appendLiteral(std::string& out, int code) {
    if (code == '(' || code == ')' || code == '\\') {
        out += '\\';
        out += static_cast<char>(code);
    } else if (code < ' ' || code > '~') {
        out += '\\';
        out += static_cast<char>('0' + ((code >> 6) & 7));
        out += static_cast<char>('0' + ((code >> 3) & 7));
        out += static_cast<char>('0' + (code & 7));
    } else {
        out += static_cast<char>(code);
    }
}

void appendHex(std::string& out, std::uint16_t glyph) {
    static const char kHex[] = "0123456789ABCDEF";
    out += kHex[glyph >> 12];
    out += kHex[(glyph >> 8) & 15];
    out += kHex[(glyph >> 4) & 15];
    out += kHex[glyph & 15];
}

void appendColor(std::string& out, COLORREF c, const char* op) {
    for (const int part : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
        // Four decimals tell 255 levels apart and keep the stream short.
        AppendNumber(out, std::round(part / 255.0 * 10000) / 10000);
        out += ' ';
    }
    out += op;
}

} // namespace

PdfPageWriter::PdfPageWriter(const double (&matrix)[6], double height, double dashUnit)
    : m_dashUnit(dashUnit) {
    m_out.reserve(64 * 1024);
    // cairo's page space: points, downwards. Text is written there as cairo
    // writes it, the drawing in device units inside it.
    const double(&m)[6] = matrix;
    const double points[6] = {m[0], -m[1], m[2], -m[3], m[4], height - m[5]};
    std::copy(std::begin(points), std::end(points), m_matrix);
    m_out += "1 0 0 -1 0 ";
    AppendSixDecimals(m_out, height);
    m_out += " cm\n";
}

void PdfPageWriter::toPoints(double x, double y, double& px, double& py) const {
    const double(&m)[6] = m_matrix;
    px = m[0] * x + m[2] * y + m[4];
    py = m[1] * x + m[3] * y + m[5];
}

void PdfPageWriter::openDevice() {
    endText();
    if (!m_inDevice) {
        m_out += "q ";
        for (const double v : m_matrix) {
            number(v);
        }
        m_out += "cm\n";
        m_inDevice = true;
    }
}

void PdfPageWriter::closeLevel() {
    // Q takes back every state set inside the level.
    m_out += "Q\n";
    m_fill = m_stroke = -1;
    m_lineWidth = -1;
    m_cap = m_dash = m_font = m_em = -1;
}

void PdfPageWriter::closeDevice() {
    if (m_inDevice) {
        closeLevel();
        m_inDevice = false;
    }
}

void PdfPageWriter::closeLevels() {
    endText();
    closeDevice();
    if (m_clipped) {
        closeLevel();
        m_clipped = false;
    }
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
        flushGlyphs();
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
    openDevice();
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
    openDevice();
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
    openDevice();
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
    openDevice();
    fillColor(color);
    number(rect.left);
    number(rect.top);
    number(rect.right - rect.left);
    number(rect.bottom - rect.top);
    m_out += "re f\n";
}

void PdfPageWriter::Glyphs(int font, int em, int baseline, const std::vector<Glyph>& glyphs,
                           COLORREF color) {
    if (glyphs.empty()) {
        return;
    }
    closeDevice();
    if (m_fill != color) {
        flushGlyphs();
        fillColor(color);
    }
    if (!m_inText) {
        m_out += "BT\n";
        m_inText = true;
        m_newText = true;
    }
    if (m_newText || em != m_em) {
        // The text matrix carries the size (the font is set at size 1) and
        // is written in points, to six decimals, as cairo writes it.
        flushGlyphs();
        m_textX = glyphs.front().x;
        m_textY = baseline;
        m_curX = m_bufferX = 0;
        const double(&m)[6] = m_matrix;
        double x, y;
        toPoints(m_textX, m_textY, x, y);
        for (const double v : {m[0] * em, m[1] * em, -m[2] * em, -m[3] * em, x, y}) {
            AppendSixDecimals(m_out, v);
            m_out += ' ';
        }
        m_out += "Tm\n";
        m_em = em;
    }
    for (const Glyph& g : glyphs) {
        textGlyph(font, g, baseline);
    }
}

void PdfPageWriter::textGlyph(int font, const Glyph& glyph, int baseline) {
    // A run may go from one of the face's fonts to the other, glyph by
    // glyph, without a new position.
    const int key = font * 2 + (glyph.code >= 0 ? 1 : 0);
    if (m_newText || key != m_font) {
        flushGlyphs();
        m_out += glyph.code >= 0 ? "/L" : "/F";
        AppendNumber(m_out, font);
        m_out += " 1 Tf\n";
        m_font = key;
        m_newText = false;
    }
    const double x = (glyph.x - m_textX) / m_em;
    const double y = (m_textY - baseline) / m_em;
    if (std::fabs(x - m_bufferX) > kLineJump || std::fabs(y) > kPositionTolerance) {
        flushGlyphs();
        AppendSixDecimals(m_out, x);
        m_out += ' ';
        AppendSixDecimals(m_out, y);
        m_out += " Td\n";
        m_textX = glyph.x;
        m_textY = baseline;
        m_curX = m_bufferX = 0;
        m_buffer.push_back({glyph.id, 0, glyph.advance, glyph.code});
    } else {
        m_buffer.push_back({glyph.id, x, glyph.advance, glyph.code});
    }
    m_bufferX += glyph.advance;
    if (m_buffer.size() == kBufferedGlyphs) {
        flushGlyphs();
    }
}

void PdfPageWriter::flushGlyphs() {
    if (m_buffer.empty()) {
        return;
    }
    double reach = m_curX;
    bool placed = true;
    for (const Glyph& g : m_buffer) {
        placed = placed && std::fabs(g.x - reach) <= kPositionTolerance;
        reach += g.advance;
    }
    // The WinAnsi font's codes as a literal string, the Type0 font's glyph
    // ids in hex.
    const bool latin = m_font % 2 == 1;
    const char open = latin ? '(' : '<';
    const char close = latin ? ')' : '>';
    if (!placed) {
        m_out += '[';
    }
    m_out += open;
    for (const Glyph& g : m_buffer) {
        if (!placed && g.x != m_curX) {
            // Steps of under three thousandths are left out; the position
            // follows the steps written, so their rounding does not add up.
            const long long step = static_cast<long long>(std::floor(-1000 * (g.x - m_curX) + 0.5));
            if (step <= -3 || step >= 3) {
                m_out += close;
                AppendNumber(m_out, step);
                m_out += open;
                m_curX -= static_cast<double>(step) / 1000;
            }
        }
        if (latin) {
            appendLiteral(m_out, g.code);
        } else {
            appendHex(m_out, g.id);
        }
        m_curX += g.advance;
    }
    m_out += close;
    m_out += placed ? "Tj\n" : "]TJ\n";
    m_buffer.clear();
    m_bufferX = m_curX;
}

void PdfPageWriter::Clip(const RECT* clip) {
    // The clip is set again after every text call, mostly as it was: the
    // text object goes on through those.
    if (clip ? m_clipped && clip->left == m_clip.left && clip->top == m_clip.top &&
                   clip->right == m_clip.right && clip->bottom == m_clip.bottom
             : !m_clipped) {
        return;
    }
    closeLevels();
    m_clipped = clip != nullptr;
    m_clip = clip ? *clip : RECT{};
    if (clip) {
        double x0, y0, x1, y1;
        toPoints(clip->left, clip->top, x0, y0);
        toPoints(std::max(clip->left, clip->right), std::max(clip->top, clip->bottom), x1, y1);
        m_out += "q\n";
        number(std::min(x0, x1));
        number(std::min(y0, y1));
        number(std::fabs(x1 - x0));
        number(std::fabs(y1 - y0));
        m_out += "re W n\n";
    }
}

std::string PdfPageWriter::Finish() {
    closeLevels();
    std::string out;
    out.swap(m_out);
    return out;
}

} // namespace qr::gdi
