// Where the pages of the preview window go: which pages are shown (one or
// two side by side, the first of them the current page), at what zoom (the
// shown pages fitted into the view, or 100 %: the screen's own resolution)
// and where each lands in the view, scrolled when it is larger than the
// view. No toolkit here, so the arithmetic is tested without a display.
#pragma once

#include <string>
#include <vector>

namespace qr::gtk {

// A page's paper in inches.
struct PaperSize {
    double width = 0;
    double height = 0;
};

// A shown page in view pixels: its index and its paper's rectangle, the
// corner on whole pixels so a page at 100 % lands on the same pixels as its
// image.
struct PagePlacement {
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double pixelsPerInch = 0;
};

enum class Zoom { Fit, Actual };

class PreviewLayout {
public:
    PreviewLayout(std::vector<PaperSize> papers, double screenPixelsPerInch);

    int PageCount() const { return static_cast<int>(m_papers.size()); }
    // Zero-based index of the first page shown.
    int CurrentPage() const { return m_current; }
    int PagesShown() const;
    bool TwoPages() const { return m_twoPages; }
    Zoom ZoomMode() const { return m_zoom; }

    // Each step shows one page further; with two pages the last view holds
    // the last two pages.
    void Next() { showPage(m_current + 1); }
    void Previous() { showPage(m_current - 1); }
    void First() { showPage(0); }
    void Last() { showPage(PageCount() - 1); }
    bool CanGoNext() const { return m_current < lastFirstPage(); }
    bool CanGoPrevious() const { return m_current > 0; }
    void SetTwoPages(bool twoPages);
    void SetZoom(Zoom zoom);
    // Moves the view over pages larger than it; Place keeps it on them.
    void ScrollBy(int dx, int dy);

    // The shown pages in a view of viewWidth x viewHeight pixels.
    std::vector<PagePlacement> Place(int viewWidth, int viewHeight);
    // "Page 3 of 10", or "Pages 3-4 of 10" when two are shown.
    std::string PageText() const;

    // Grey around and between the pages, in pixels.
    static constexpr int kMargin = 16;

private:
    void showPage(int page);
    int lastFirstPage() const;
    double pixelsPerInch(int viewWidth, int viewHeight) const;

    std::vector<PaperSize> m_papers;
    double m_screenPixelsPerInch;
    int m_current = 0;
    bool m_twoPages = false;
    Zoom m_zoom = Zoom::Fit;
    int m_scrollX = 0;
    int m_scrollY = 0;
};

} // namespace qr::gtk
