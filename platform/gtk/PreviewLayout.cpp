/*
 * Turns paper sizes in inches and the chosen page, zoom and scroll into pixel rectangles. Page
 * changes go through showPage, which keeps the index in range and returns the scroll to the top
 * left. Scroll offsets have only a lower bound until Place learns the view's size, so Place
 * changes state as well as returning rectangles.
 */
#include "platform/gtk/PreviewLayout.h"

#include <algorithm>
#include <cmath>

namespace qr::gtk {

PreviewLayout::PreviewLayout(std::vector<PaperSize> papers, double screenPixelsPerInch)
    : m_papers(std::move(papers)), m_screenPixelsPerInch(screenPixelsPerInch) {
}

// Gives 1 for a single-page document even with two pages switched on, and 0 for an empty one,
// where m_current stays 0.
int PreviewLayout::PagesShown() const {
    return std::min(m_twoPages ? 2 : 1, PageCount() - m_current);
}

int PreviewLayout::lastFirstPage() const {
    return std::max(0, PageCount() - (m_twoPages ? 2 : 1));
}

void PreviewLayout::showPage(int page) {
    m_current = std::clamp(page, 0, lastFirstPage());
    m_scrollX = 0;
    m_scrollY = 0;
}

// The mode is set first because showPage reads it for its limit: on the last of 10 pages, index 9
// becomes 8 and pages 9 and 10 are shown.
void PreviewLayout::SetTwoPages(bool twoPages) {
    m_twoPages = twoPages;
    showPage(m_current);
}

void PreviewLayout::SetZoom(Zoom zoom) {
    m_zoom = zoom;
    m_scrollX = 0;
    m_scrollY = 0;
}

void PreviewLayout::ScrollBy(int dx, int dy) {
    m_scrollX = std::max(0, m_scrollX + dx);
    m_scrollY = std::max(0, m_scrollY + dy);
}

double PreviewLayout::pixelsPerInch(int viewWidth, int viewHeight) const {
    if (m_zoom == Zoom::Actual) {
        return m_screenPixelsPerInch;
    }
    double width = 0;
    double height = 0;
    for (int i = 0; i < PagesShown(); ++i) {
        width += m_papers[m_current + i].width;
        height = std::max(height, m_papers[m_current + i].height);
    }
    if (width <= 0 || height <= 0) {
        return m_screenPixelsPerInch;
    }
    // n pages have n + 1 margins across, as Place lays them out. A paper of 8.5 x 11 inches in a
    // view of 1000 x 900 gives 113.9 across and 78.9 down, so 78.9 pixels per inch.
    const int gaps = PagesShown() + 1;
    const double across = (viewWidth - gaps * kMargin) / width;
    const double down = (viewHeight - 2 * kMargin) / height;
    // A view too small for any page still shows a sliver, never a negative size.
    return std::max(1.0, std::min(across, down));
}

std::vector<PagePlacement> PreviewLayout::Place(int viewWidth, int viewHeight) {
    std::vector<PagePlacement> placed;
    if (PageCount() == 0) {
        return placed;
    }
    const double ppi = pixelsPerInch(viewWidth, viewHeight);
    int contentWidth = kMargin;
    int contentHeight = 0;
    for (int i = 0; i < PagesShown(); ++i) {
        const PaperSize& paper = m_papers[m_current + i];
        PagePlacement page;
        page.page = m_current + i;
        page.width = static_cast<int>(std::ceil(paper.width * ppi));
        page.height = static_cast<int>(std::ceil(paper.height * ppi));
        page.pixelsPerInch = ppi;
        page.x = contentWidth;
        contentWidth += page.width + kMargin;
        contentHeight = std::max(contentHeight, page.height + 2 * kMargin);
        placed.push_back(page);
    }
    // The clamped offset is stored, so scrolling back from beyond the end moves the pages at once.
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, contentWidth - viewWidth));
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, contentHeight - viewHeight));
    // Pages narrower than the view are centred, shorter ones stay at the top.
    const int offsetX = contentWidth < viewWidth ? (viewWidth - contentWidth) / 2 : -m_scrollX;
    for (PagePlacement& page : placed) {
        page.x += offsetX;
        page.y = kMargin - m_scrollY;
    }
    return placed;
}

std::string PreviewLayout::PageText() const {
    const std::string of = " of " + std::to_string(PageCount());
    if (PagesShown() == 2) {
        return "Pages " + std::to_string(m_current + 1) + "-" + std::to_string(m_current + 2) + of;
    }
    return "Page " + std::to_string(m_current + 1) + of;
}

} // namespace qr::gtk
