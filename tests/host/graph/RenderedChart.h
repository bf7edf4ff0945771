// A chart printed as a report prints it (print colours, fonts for the page,
// the ranges from the data), recorded or drawn onto an image page and read
// back as pixels from its PNG, so tests check what a reader sees: where the
// ink is and in what colour.
#pragma once

#include "host/graph/CGraphCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "tests/host/graph/ChartTestSupport.h"

#include <cairo.h>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qr::test {

// The chart printed into all of a recorded page of width × height at dpi.
inline gdi::RecordedPage RecordChart(CGraphCtrl& ctrl, int width, int height, int dpi,
                                     bool stack = false) {
    RecordedChartPage page(width, height, dpi);
    ctrl.SetPrintColours();
    ctrl.SetPrintFonts(&page.dc);
    ctrl.AutoRange(false);
    ctrl.SetArea(&page.dc, CRect(0, 0, width, height), false, stack);
    ctrl.OnPrint(&page.dc, nullptr);
    return page.Close();
}

class RenderedChart {
public:
    // Prints ctrl into area of a page of width × height units at dpi (print
    // colours and fonts, the ranges as ctrl holds them), saves it as png.
    RenderedChart(CGraphCtrl& ctrl, int width, int height, int dpi, const CRect& area, bool stack,
                  const std::string& png) {
        HDC image = gdi::CreateImageDC(width, height, dpi, dpi);
        CDC dc;
        dc.Attach(image);
        ctrl.SetPrintColours();
        ctrl.SetPrintFonts(&dc);
        ctrl.SetArea(&dc, area, false, stack);
        ctrl.OnPrint(&dc, nullptr);
        dc.Detach();
        std::string error;
        const bool saved = gdi::SaveImagePng(image, png, error);
        DeleteDC(image);
        if (!saved) {
            throw std::runtime_error(error);
        }
        m_surface = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error("unreadable " + png);
        }
        cairo_surface_flush(m_surface);
    }
    ~RenderedChart() { cairo_surface_destroy(m_surface); }
    RenderedChart(const RenderedChart&) = delete;
    RenderedChart& operator=(const RenderedChart&) = delete;

    int Width() const { return cairo_image_surface_get_width(m_surface); }
    int Height() const { return cairo_image_surface_get_height(m_surface); }
    // 0xRRGGBB; white outside the page.
    std::uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
            return 0xFFFFFF;
        }
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // Pixels of colour inside the rectangle.
    int Count(std::uint32_t colour, const CRect& r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += At(x, y) == colour;
            }
        }
        return n;
    }

private:
    cairo_surface_t* m_surface = nullptr;
};

} // namespace qr::test
