// Where the preview window puts its pages: stepping through one or two pages
// at a time, fitting them into the view, 100 % with scrolling, and the page
// number it shows. Figures worked out by hand from the papers and the view.
#include "platform/gtk/PreviewLayout.h"

#include <gtest/gtest.h>

namespace {

using qr::gtk::PagePlacement;
using qr::gtk::PaperSize;
using qr::gtk::PreviewLayout;
using qr::gtk::Zoom;

std::vector<PaperSize> portraits(int count) {
    return std::vector<PaperSize>(static_cast<size_t>(count), PaperSize{8, 10});
}

TEST(PreviewLayout, StepsStayOnThePagesThereAre) {
    enum class Step { Next, Previous, First, Last, One, Two };
    struct Case {
        int pages;
        std::vector<Step> steps;
        int current;
        int shown;
        const char* text;
        bool canGoNext;
        bool canGoPrevious;
    };
    const Case cases[] = {
        {5, {}, 0, 1, "Page 1 of 5", true, false},
        {5, {Step::Next, Step::Next}, 2, 1, "Page 3 of 5", true, true},
        {5, {Step::Last, Step::Next}, 4, 1, "Page 5 of 5", false, true},
        {5, {Step::Previous}, 0, 1, "Page 1 of 5", true, false},
        {5, {Step::Last, Step::First}, 0, 1, "Page 1 of 5", true, false},
        // Two pages step one page at a time; the last view holds the last two.
        {5, {Step::Two, Step::Next}, 1, 2, "Pages 2-3 of 5", true, true},
        {5, {Step::Two, Step::Last, Step::Next}, 3, 2, "Pages 4-5 of 5", false, true},
        {5, {Step::Last, Step::Two}, 3, 2, "Pages 4-5 of 5", false, true},
        {5, {Step::Two, Step::Last, Step::One}, 3, 1, "Page 4 of 5", true, true},
        {1, {Step::Two, Step::Next}, 0, 1, "Page 1 of 1", false, false},
    };
    for (const Case& c : cases) {
        PreviewLayout layout(portraits(c.pages), 96);
        for (const Step step : c.steps) {
            switch (step) {
            case Step::Next:
                layout.Next();
                break;
            case Step::Previous:
                layout.Previous();
                break;
            case Step::First:
                layout.First();
                break;
            case Step::Last:
                layout.Last();
                break;
            case Step::One:
                layout.SetTwoPages(false);
                break;
            case Step::Two:
                layout.SetTwoPages(true);
                break;
            }
        }
        EXPECT_EQ(layout.CurrentPage(), c.current) << c.text;
        EXPECT_EQ(layout.PagesShown(), c.shown) << c.text;
        EXPECT_EQ(layout.PageText(), c.text);
        EXPECT_EQ(layout.CanGoNext(), c.canGoNext) << c.text;
        EXPECT_EQ(layout.CanGoPrevious(), c.canGoPrevious) << c.text;
        EXPECT_EQ(static_cast<int>(layout.Place(800, 600).size()), c.shown) << c.text;
    }
}

TEST(PreviewLayout, FitsTheShownPagesIntoTheView) {
    // 8 x 10 inches in 848 x 532: across (848 - 32) / 8 = 102, down
    // (532 - 32) / 10 = 50 pixels an inch; 400 x 500 centred in 848.
    PreviewLayout one(portraits(3), 96);
    const std::vector<PagePlacement> single = one.Place(848, 532);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].pixelsPerInch, 50);
    EXPECT_EQ(single[0].width, 400);
    EXPECT_EQ(single[0].height, 500);
    EXPECT_EQ(single[0].x, 16 + (848 - 432) / 2);
    EXPECT_EQ(single[0].y, 16);

    // A portrait and a landscape page side by side in 1000 x 500: across
    // (1000 - 48) / 18 = 52.9, down (500 - 32) / 10 = 46.8; widths 374.4 and
    // 468 round up to 375 and 468, 891 pixels with the gaps, centred.
    PreviewLayout two({{8, 10}, {10, 8}}, 96);
    two.SetTwoPages(true);
    const std::vector<PagePlacement> pair = two.Place(1000, 500);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_DOUBLE_EQ(pair[0].pixelsPerInch, 46.8);
    EXPECT_EQ(pair[0].page, 0);
    EXPECT_EQ(pair[1].page, 1);
    EXPECT_EQ(pair[0].width, 375);
    EXPECT_EQ(pair[1].width, 468);
    EXPECT_EQ(pair[1].height, 375);
    EXPECT_EQ(pair[0].x, 54 + 16);
    EXPECT_EQ(pair[1].x, 54 + 16 + 375 + 16);

    // A view with no room left still gets pages of a pixel an inch.
    EXPECT_EQ(one.Place(10, 10).front().pixelsPerInch, 1);
}

TEST(PreviewLayout, ActualSizeUsesTheScreenResolutionAndScrollsOverThePage) {
    // 8 x 10 inches at 96: 768 x 960, 800 x 992 with the margins, in a
    // 600 x 400 view.
    PreviewLayout layout(portraits(2), 96);
    layout.SetZoom(Zoom::Actual);
    PagePlacement page = layout.Place(600, 400).front();
    EXPECT_EQ(page.width, 768);
    EXPECT_EQ(page.height, 960);
    EXPECT_EQ(page.x, 16);
    EXPECT_EQ(page.y, 16);

    layout.ScrollBy(50, 5000);
    page = layout.Place(600, 400).front();
    EXPECT_EQ(page.x, 16 - 50);
    EXPECT_EQ(page.y, 16 - (992 - 400));
    layout.ScrollBy(-1000, -100);
    page = layout.Place(600, 400).front();
    EXPECT_EQ(page.x, 16);
    EXPECT_EQ(page.y, 16 - (992 - 400) + 100);

    // Another page starts at its top again; a view wider than the page
    // centres it.
    layout.Next();
    EXPECT_EQ(layout.Place(600, 400).front().y, 16);
    EXPECT_EQ(layout.Place(1000, 400).front().x, 16 + (1000 - 800) / 2);
}

} // namespace
