// A PNG file read back for its pixels, so a test checks a rendered page the
// way a reader sees it: where there is ink and where the page stays white.
#pragma once

#include <string>

struct _cairo_surface;

namespace qr::test {

class PngPixels {
public:
    explicit PngPixels(const std::string& path);
    ~PngPixels();
    PngPixels(const PngPixels&) = delete;
    PngPixels& operator=(const PngPixels&) = delete;

    // False when the file could not be read as a PNG.
    bool Loaded() const;
    int Width() const;
    int Height() const;
    // The pixels that are not white in [left, right) x [top, bottom),
    // clipped to the image.
    int Inked(int left, int top, int right, int bottom) const;
    // The colour at (x, y) as 0xRRGGBB; 0 outside the image.
    unsigned Pixel(int x, int y) const;

private:
    _cairo_surface* m_surface;
};

} // namespace qr::test
