/*
 * Counts pages with pdfinfo, renders both files to PNG in a temporary folder and walks the pages
 * in order, keeping the largest share of differing pixels. A result starts out as the worst case,
 * so a comparison that stops early still reads as a failure beside its problem text. PdfText is
 * separate and hands back what pdftotext prints.
 */
#include "tests/support/PageComparison.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace qr::test {
namespace {

int pageCount(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    // The 6 skips "Pages:" and atoi skips the padding after it, so "Pages:    12" gives 12.
    // Without that line the count is 0, which ComparePages treats as a failure.
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// Walks the three low bytes and leaves the top one out. With tolerance 2, 0x102030 and 0x102033
// differ, since the lowest channel is 3 apart; 0x102032 would still match.
bool channelsDiffer(unsigned p, unsigned q, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 0xFF);
        const int b = static_cast<int>((q >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            return true;
        }
    }
    return false;
}

} // namespace

PageDifference ComparePages(const std::string& a, const std::string& b, int dpi, int tolerance) {
    PageDifference result;
    result.pages = pageCount(a);
    // The test for 0 keeps two unreadable files from passing as equal.
    if (result.pages == 0 || result.pages != pageCount(b)) {
        result.problem = "page counts differ: " + std::to_string(result.pages) + " and " +
                         std::to_string(pageCount(b));
        result.pages = -1;
        return result;
    }
    TempDir dir;
    const std::string r = std::to_string(dpi);
    RunCommand("pdftoppm -r " + r + " -png '" + a + "' '" + dir.file("a") + "'");
    RunCommand("pdftoppm -r " + r + " -png '" + b + "' '" + dir.file("b") + "'");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("a-")) {
            names.push_back(name.substr(2));
        }
    }
    // pdftoppm pads page numbers to one width (01 to 12), so sorting by name gives page order.
    std::sort(names.begin(), names.end());
    if (static_cast<int>(names.size()) != result.pages) {
        result.problem = "pdftoppm rendered " + std::to_string(names.size()) + " of " +
                         std::to_string(result.pages) + " pages";
        return result;
    }
    // Cleared only once the page images are there; the returns above leave it at 1.
    result.worstShare = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        cairo_surface_t* pa =
            cairo_image_surface_create_from_png(dir.file("a-" + names[i]).c_str());
        cairo_surface_t* pb =
            cairo_image_surface_create_from_png(dir.file("b-" + names[i]).c_str());
        const int w = cairo_image_surface_get_width(pa);
        const int h = cairo_image_surface_get_height(pa);
        const bool same = cairo_surface_status(pa) == CAIRO_STATUS_SUCCESS &&
                          cairo_surface_status(pb) == CAIRO_STATUS_SUCCESS && w > 0 &&
                          w == cairo_image_surface_get_width(pb) &&
                          h == cairo_image_surface_get_height(pb);
        long long differing = 0;
        for (int y = 0; same && y < h; ++y) {
            // The stride counts bytes and may exceed the row's pixels, so it is added before the
            // cast.
            const auto* ra = reinterpret_cast<const std::uint32_t*>(
                cairo_image_surface_get_data(pa) + y * cairo_image_surface_get_stride(pa));
            const auto* rb = reinterpret_cast<const std::uint32_t*>(
                cairo_image_surface_get_data(pb) + y * cairo_image_surface_get_stride(pb));
            for (int x = 0; x < w; ++x) {
                differing += ra[x] != rb[x] && channelsDiffer(ra[x], rb[x], tolerance);
            }
        }
        cairo_surface_destroy(pa);
        cairo_surface_destroy(pb);
        if (!same) {
            result.problem = "page " + std::to_string(i + 1) + " has another size";
            result.worstShare = 1;
            result.worstPage = static_cast<int>(i + 1);
            return result;
        }
        const double share = static_cast<double>(differing) / (double(w) * h);
        // Strictly greater, so the first of equally bad pages is kept, and identical files leave
        // worstPage at 0.
        if (share > result.worstShare) {
            result.worstShare = share;
            result.worstPage = static_cast<int>(i + 1);
        }
    }
    return result;
}

std::string PdfText(const std::string& pdf, bool raw) {
    return RunCommand(std::string("pdftotext ") + (raw ? "-raw '" : "'") + pdf + "' -");
}

} // namespace qr::test
