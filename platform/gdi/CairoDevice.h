// A device that draws its primitives on a cairo context: the base of the
// printer job, image and SVG devices. Device units map to surface units by
// one scale (72 / dpi for PDF and SVG points, pixels / dpi for images).
#pragma once

#include "platform/gdi/DeviceContext.h"

#include <cairo.h>

namespace qr::gdi {

class CairoDevice : public DeviceContext {
public:
    ~CairoDevice() override;

protected:
    // Draws on surface from now on (null: nothing to draw on, e.g. between
    // pages); the context is made here with the device-to-surface scale.
    void BeginSurface(cairo_surface_t* surface, double scale);
    // Draws on a context the caller owns (a window's), from its current
    // origin and within its clip; EndSurface gives it back as it was.
    void BeginBorrowedContext(cairo_t* cr, double scale);
    void EndSurface();
    // The context for drawing of the device's own (page setup, page end):
    // pending text is drawn first, so it keeps its place in the order.
    cairo_t* Context() {
        DrawPendingGlyphs();
        return m_cr;
    }
    // Unclipped text runs in one font and colour that follow each other go
    // to cairo as one glyph run (cairo's page analysis costs per drawing
    // operation, and a table row is a dozen runs); every other operation,
    // clip change and use of the context or surface draws the pending run
    // first.
    void DrawPendingGlyphs();

    void DrawPolyline(const POINT* points, size_t count, const Pen& pen) override;
    void DrawPolygon(const POINT* points, size_t count, const Pen& pen,
                     const Brush& brush) override;
    void DrawEllipse(const RECT& box, const Pen& pen, const Brush& brush) override;
    void FillDeviceRect(const RECT& rect, COLORREF color) override;
    void DrawGlyphs(const SizedFont& font, int x, int baseline, std::string_view text,
                    COLORREF color) override;
    void ApplyClip(const RECT* clip) override;

private:
    // The device-to-surface scale, unhinted text, no clip yet.
    void startDrawing(double scale);
    bool stroke(const Pen& pen);

    cairo_t* m_cr = nullptr;
    bool m_borrowed = false;
    const SizedFont* m_font = nullptr;
    std::vector<cairo_glyph_t> m_glyphs;
    const SizedFont* m_pendingFont = nullptr;
    COLORREF m_pendingColor = 0;
    bool m_clipped = false;
    RECT m_clip{};
    std::vector<std::uint32_t> m_codePoints;
};

// A page in memory, white until drawn on (see CreateImageDC).
class ImageDevice : public CairoDevice {
public:
    ImageDevice(int widthUnits, int heightUnits, int dpi, double pixelsPerInch);
    ~ImageDevice() override;
    DeviceCaps Caps() const override;
    bool SavePng(const std::string& path, std::string& error);

private:
    DeviceCaps m_caps;
    cairo_surface_t* m_surface = nullptr;
};

// One SVG page written to a string (for RenderPageToSvg).
class SvgDevice : public CairoDevice {
public:
    SvgDevice(int widthUnits, int heightUnits, int dpi);
    ~SvgDevice() override;
    DeviceCaps Caps() const override { return m_caps; }
    // Finishes the surface; the SVG text is then in Text().
    bool Finish(std::string& error);
    const std::string& Text() const { return m_text; }

private:
    DeviceCaps m_caps;
    cairo_surface_t* m_surface = nullptr;
    std::string m_text;
};

// A page drawn on a context the caller owns, white only where the caller
// painted it so (see ReplayOnContext).
class ContextDevice : public CairoDevice {
public:
    ContextDevice(cairo_t* cr, int widthUnits, int heightUnits, int dpi, double pixelsPerInch);
    ~ContextDevice() override;
    DeviceCaps Caps() const override { return m_caps; }

private:
    DeviceCaps m_caps;
};

DeviceCaps PageCaps(int widthUnits, int heightUnits, int dpiX, int dpiY, int technology);
// Appends cairo's output to a std::string (a cairo_write_func_t).
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);

} // namespace qr::gdi
