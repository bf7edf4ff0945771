/*
 * Draws device-unit primitives with cairo, on a surface or on a borrowed context, with one scale
 * between device and surface units. Drawing is possible from BeginSurface or BeginBorrowedContext
 * until EndSurface; outside that m_cr is null and the primitives do nothing. Text waits in
 * m_glyphs, and DrawPendingGlyphs runs before shapes, clip changes and the end of the surface, so
 * the painting order holds. The concrete devices fill in their page caps first, then begin
 * drawing, then call InitState, which reads those caps.
 */
#include "platform/gdi/CairoDevice.h"

#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cairo-svg.h>
#include <cmath>

namespace qr::gdi {
namespace {

void setColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lines run through pixel centres, as the framework lights pixels.
constexpr double kCentre = 0.5;

} // namespace

// The whole page counts as printable: physical and printable sizes are the same, and the offsets
// keep their defaults.
DeviceCaps PageCaps(int widthUnits, int heightUnits, int dpiX, int dpiY, int technology) {
    DeviceCaps caps;
    caps.dpiX = dpiX;
    caps.dpiY = dpiY;
    caps.physicalWidth = caps.horzRes = widthUnits;
    caps.physicalHeight = caps.vertRes = heightUnits;
    caps.technology = technology;
    return caps;
}

// cairo calls this once per chunk of output, so the string grows piece by piece and is complete
// only when the writing ends.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

CairoDevice::~CairoDevice() {
    EndSurface();
}

// The context takes its own reference to the surface; the caller keeps its reference and must
// destroy the surface after EndSurface.
void CairoDevice::BeginSurface(cairo_surface_t* surface, double scale) {
    EndSurface();
    m_cr = cairo_create(surface);
    startDrawing(scale);
}

void CairoDevice::BeginBorrowedContext(cairo_t* cr, double scale) {
    EndSurface();
    m_cr = cairo_reference(cr);
    m_borrowed = true;
    // The outer save holds the owner's state from before the scale and font options, for
    // EndSurface to bring back.
    cairo_save(m_cr);
    startDrawing(scale);
    // The level a clip change returns to: resetting the clip would drop the
    // owner's clip too and draw over the rest of its window.
    cairo_save(m_cr);
}

void CairoDevice::startDrawing(double scale) {
    cairo_scale(m_cr, scale, scale);
    // Without hinting, advances are not rounded to surface pixels, so text keeps the widths it was
    // laid out with at any scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(m_cr, options);
    cairo_font_options_destroy(options);
    // The cached font and clip describe the previous context; left in place, they would make later
    // calls skip settings this one still needs.
    m_font = nullptr;
    m_clipped = false;
    InvalidateClip();
}

// Does nothing without a context, so destructors may call it again after Finish or after a derived
// destructor.
void CairoDevice::EndSurface() {
    if (m_cr) {
        DrawPendingGlyphs();
        // Two restores match the two saves of BeginBorrowedContext: the clip level first, then the
        // owner's state.
        if (m_borrowed) {
            cairo_restore(m_cr);
            cairo_restore(m_cr);
        }
        cairo_destroy(m_cr);
        m_cr = nullptr;
        m_borrowed = false;
    }
}

// Uses up the current path. A null pen must drop it too, or the outline a fill has preserved would
// become part of the next shape.
bool CairoDevice::stroke(const Pen& pen) {
    if (pen.style == PS_NULL) {
        cairo_new_path(m_cr);
        return false;
    }
    const double width = std::max(1, pen.width);
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, pen.width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    // Dash patterns keep their look on every resolution: their unit is a
    // pixel of a 96 dpi screen, or the pen's width when that is wider.
    const double unit = std::max(width, Caps().dpiX / 96.0);
    static const double kDash[] = {18, 6};
    static const double kDot[] = {3, 3};
    static const double kDashDot[] = {9, 6, 3, 6};
    static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    const double* pattern = nullptr;
    int count = 0;
    switch (pen.style) {
    case PS_DASH:
        pattern = kDash, count = 2;
        break;
    case PS_DOT:
        pattern = kDot, count = 2;
        break;
    case PS_DASHDOT:
        pattern = kDashDot, count = 4;
        break;
    case PS_DASHDOTDOT:
        pattern = kDashDotDot, count = 6;
        break;
    default:
        break;
    }
    double dashes[6];
    for (int i = 0; i < count; ++i) {
        dashes[i] = pattern[i] * unit;
    }
    // At 600 dpi a pen 1 wide has a unit of 6.25, so PS_DASH runs 112.5 on and 37.5 off. A count
    // of 0 turns dashes off, which a solid pen needs after a dashed one.
    cairo_set_dash(m_cr, dashes, count, 0);
    setColor(m_cr, pen.color);
    cairo_stroke(m_cr);
    return true;
}

void CairoDevice::DrawPolyline(const POINT* points, size_t count, const Pen& pen) {
    if (!m_cr || count < 2) {
        return;
    }
    DrawPendingGlyphs();
    cairo_move_to(m_cr, points[0].x + kCentre, points[0].y + kCentre);
    for (size_t i = 1; i < count; ++i) {
        cairo_line_to(m_cr, points[i].x + kCentre, points[i].y + kCentre);
    }
    stroke(pen);
}

void CairoDevice::DrawPolygon(const POINT* points, size_t count, const Pen& pen,
                              const Brush& brush) {
    if (!m_cr || count < 2) {
        return;
    }
    DrawPendingGlyphs();
    cairo_move_to(m_cr, points[0].x + kCentre, points[0].y + kCentre);
    for (size_t i = 1; i < count; ++i) {
        cairo_line_to(m_cr, points[i].x + kCentre, points[i].y + kCentre);
    }
    cairo_close_path(m_cr);
    // The fill comes first and keeps the path, so the outline lies on top of the fill's edge.
    if (!brush.null) {
        setColor(m_cr, brush.color);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill_preserve(m_cr);
    }
    stroke(pen);
}

void CairoDevice::DrawEllipse(const RECT& box, const Pen& pen, const Brush& brush) {
    if (!m_cr) {
        return;
    }
    // The right and bottom edges are left out: a box from 0 to 11 gives w = 10, centre 5.5 and an
    // outline from 0.5 to 10.5.
    const double w = box.right - box.left - 1;
    const double h = box.bottom - box.top - 1;
    if (w <= 0 || h <= 0) {
        return;
    }
    DrawPendingGlyphs();
    // The matrix stretches a unit circle only while the path is built. The path survives the
    // restore, and the stroke after it has an even width all round.
    cairo_save(m_cr);
    cairo_translate(m_cr, box.left + kCentre + w / 2, box.top + kCentre + h / 2);
    cairo_scale(m_cr, w / 2, h / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    if (!brush.null) {
        setColor(m_cr, brush.color);
        cairo_fill_preserve(m_cr);
    }
    stroke(pen);
}

void CairoDevice::FillDeviceRect(const RECT& rect, COLORREF color) {
    if (!m_cr || rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    DrawPendingGlyphs();
    setColor(m_cr, color);
    // Fills use whole edges without the half unit, so rectangles that share an edge meet without
    // gap or overlap.
    cairo_rectangle(m_cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(m_cr);
}

// Only the font's address is kept, so the font must outlive the pending run.
void CairoDevice::DrawGlyphs(const SizedFont& font, int x, int baseline, std::string_view text,
                             COLORREF color) {
    if (!m_cr) {
        return;
    }
    if (!m_glyphs.empty() && (m_pendingFont != &font || m_pendingColor != color)) {
        DrawPendingGlyphs();
    }
    m_pendingFont = &font;
    m_pendingColor = color;
    DecodeText(text, m_codePoints);
    // The pen position stays fractional: after three advances of 5.4 the next glyph stands at x +
    // 16.2, where rounded advances would give x + 15.
    double pen = x;
    for (const std::uint32_t codePoint : m_codePoints) {
        const GlyphInfo& g = font.Glyph(codePoint);
        m_glyphs.push_back(cairo_glyph_t{g.index, pen, static_cast<double>(baseline)});
        pen += g.exactAdvance;
    }
    // cairo clips each drawing to the clip cut down to the drawing's own
    // extents, rounded to whole surface units, and a viewer's antialiasing
    // can reach past those: under a clip, one run covering several would
    // change the edge pixels of the text, so clipped text is drawn at once.
    if (m_clipped) {
        DrawPendingGlyphs();
    }
}

void CairoDevice::DrawPendingGlyphs() {
    if (m_glyphs.empty()) {
        return;
    }
    // The context keeps its font between runs, so it is set only when it differs from the last one
    // used.
    if (m_font != m_pendingFont) {
        cairo_set_font_face(m_cr, m_pendingFont->Face().CairoFace());
        cairo_set_font_size(m_cr, m_pendingFont->Em());
        m_font = m_pendingFont;
    }
    setColor(m_cr, m_pendingColor);
    cairo_show_glyphs(m_cr, m_glyphs.data(), static_cast<int>(m_glyphs.size()));
    m_glyphs.clear();
}

void CairoDevice::ApplyClip(const RECT* clip) {
    if (!m_cr) {
        return;
    }
    // The device is asked again after every text call, mostly for the clip
    // it has: keeping it keeps the pending run going.
    if (clip ? m_clipped && sameRect(*clip, m_clip) : !m_clipped) {
        return;
    }
    // The waiting glyphs belong under the old clip, so they go out before it changes.
    DrawPendingGlyphs();
    m_clipped = clip != nullptr;
    m_clip = clip ? *clip : RECT{};
    // The restore returns to the owner's clip with the scale intact, and the new save keeps the
    // count right for EndSurface.
    if (m_borrowed) {
        cairo_restore(m_cr);
        cairo_save(m_cr);
        m_font = nullptr; // the restore took the font back too
    } else {
        cairo_reset_clip(m_cr);
    }
    if (clip) {
        // An inverted rectangle becomes one of zero size, which hides everything.
        cairo_rectangle(m_cr, clip->left, clip->top, std::max(0, clip->right - clip->left),
                        std::max(0, clip->bottom - clip->top));
        cairo_clip(m_cr);
    }
}

ImageDevice::ImageDevice(int widthUnits, int heightUnits, int dpi, double pixelsPerInch)
    : m_caps(PageCaps(widthUnits, heightUnits, dpi, dpi, DT_RASPRINTER)) {
    // At 600 dpi and 96 pixels per inch the scale is 0.16, so 4960 units are 793.6 pixels, rounded
    // up to 794 to keep the page's edge.
    const double scale = pixelsPerInch / dpi;
    const int w = std::max(1, static_cast<int>(std::ceil(widthUnits * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(heightUnits * scale)));
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    BeginSurface(m_surface, scale);
    // A new RGB24 image is black, so it is painted white. The save and restore keep the device
    // scale for later drawing.
    cairo_save(Context());
    cairo_identity_matrix(Context());
    cairo_set_source_rgb(Context(), 1, 1, 1);
    cairo_paint(Context());
    cairo_restore(Context());
    // Called here and not in a base constructor, where Caps() would not reach this class's
    // override.
    InitState();
}

ImageDevice::~ImageDevice() {
    EndSurface();
    cairo_surface_destroy(m_surface);
}

DeviceCaps ImageDevice::Caps() const {
    return m_caps;
}

bool ImageDevice::SavePng(const std::string& path, std::string& error) {
    DrawPendingGlyphs();
    cairo_surface_flush(m_surface);
    // The PNG is encoded in memory first, so a failed encoding leaves the file at path untouched.
    std::string png;
    if (cairo_surface_write_to_png_stream(m_surface, AppendToString, &png) !=
        CAIRO_STATUS_SUCCESS) {
        error = "cannot encode the page image for " + path;
        return false;
    }
    return qr::os::WriteFileAtomically(path, png, error);
}

ContextDevice::ContextDevice(cairo_t* cr, int widthUnits, int heightUnits, int dpi,
                             double pixelsPerInch)
    : m_caps(PageCaps(widthUnits, heightUnits, dpi, dpi, DT_RASPRINTER)) {
    BeginBorrowedContext(cr, pixelsPerInch / dpi);
    InitState();
}

ContextDevice::~ContextDevice() {
    EndSurface();
}

SvgDevice::SvgDevice(int widthUnits, int heightUnits, int dpi)
    : m_caps(PageCaps(widthUnits, heightUnits, dpi, dpi, DT_RASPRINTER)) {
    // SVG sizes are in points: at 600 dpi the scale is 0.12, and 4960 units become 595.2. cairo
    // keeps the address of m_text, so this object must stay where it is.
    const double scale = 72.0 / dpi;
    m_surface = cairo_svg_surface_create_for_stream(AppendToString, &m_text, widthUnits * scale,
                                                    heightUnits * scale);
    BeginSurface(m_surface, scale);
    InitState();
}

SvgDevice::~SvgDevice() {
    // Destroying an unfinished surface can still write to m_text, so it happens here while the
    // string exists.
    EndSurface();
    cairo_surface_destroy(m_surface);
}

bool SvgDevice::Finish(std::string& error) {
    // Waiting text must be drawn before the surface is finished, which writes the rest of the SVG
    // to m_text. Later drawing calls do nothing.
    EndSurface();
    cairo_surface_finish(m_surface);
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write the SVG page: ") +
                cairo_status_to_string(cairo_surface_status(m_surface));
        return false;
    }
    return true;
}

} // namespace qr::gdi
