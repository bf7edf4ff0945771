/*
 * Holds one cairo image surface from construction to destruction and reads its 32-bit pixels
 * directly. Loaded guards the rest: a failed read gives a size of 0, so counts and lookups return
 * 0 without touching the data.
 */
#include "tests/support/PngPixels.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>

namespace qr::test {

PngPixels::PngPixels(const std::string& path)
    : m_surface(cairo_image_surface_create_from_png(path.c_str())) {
    // Cairo asks for a flush before the pixel memory is read directly.
    cairo_surface_flush(m_surface);
}

PngPixels::~PngPixels() {
    cairo_surface_destroy(m_surface);
}

bool PngPixels::Loaded() const {
    return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
}

int PngPixels::Width() const {
    return Loaded() ? cairo_image_surface_get_width(m_surface) : 0;
}

int PngPixels::Height() const {
    return Loaded() ? cairo_image_surface_get_height(m_surface) : 0;
}

int PngPixels::Inked(int left, int top, int right, int bottom) const {
    if (!Loaded()) {
        return 0;
    }
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    int count = 0;
    // Clipping happens in the loop bounds, so an inverted or outside rectangle counts 0.
    for (int y = std::max(top, 0); y < std::min(bottom, Height()); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = std::max(left, 0); x < std::min(right, Width()); ++x) {
            count += (row[x] & 0xffffff) != 0xffffff;
        }
    }
    return count;
}

unsigned PngPixels::Pixel(int x, int y) const {
    // Black is 0 as well, so the result alone does not tell it from a point outside.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return 0;
    }
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffff;
}

} // namespace qr::test
