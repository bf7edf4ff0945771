// The preview window on a display of the test's own (Xvfb): the page it
// shows is the preview's page, drawn from the recording at the screen's
// resolution; its keys step through the pages; Esc closes it and Ctrl+P
// prints through the print dialog. The window writes an image of itself
// after each drawing (QUANREPORT_PREVIEW_CAPTURE), which the test reads.
#include "tests/cli/CliProgram.h"
#include "tests/cli/XvfbDisplay.h"
#include "tests/support/PngPixels.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using qr::test::CliProgram;
using qr::test::PngPixels;

// Generous waits for a loaded machine; nothing is timed.
constexpr const char* kWaitSeconds = "60";
constexpr auto kWait = std::chrono::seconds(60);

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_display.Started()) {
            GTEST_SKIP() << "no display for the preview window: " << m_display.Failure();
        }
    }

    // Starts the preview of the demo in a window, with input for its print
    // dialog, and waits until the window is there.
    void Open(const std::string& input) {
        qr::test::WriteFile(m_cli.WorkFile("window.in"), input);
        const std::string command =
            m_cli.Command({"DISPLAY=" + m_display.Name(), "NO_AT_BRIDGE=1",
                           "QUANREPORT_PREVIEW_CAPTURE=" + m_cli.WorkFile("capture")}) +
            " preview " + qr::test::ShellQuote(CliProgram::Demo()) +
            " <window.in >window.out 2>window.err";
        std::filesystem::create_directory(m_cli.WorkFile("capture"));
        m_program = std::async(std::launch::async, [command] {
            int status = -1;
            qr::test::RunCommand("timeout 300 sh -c " + qr::test::ShellQuote(command), &status);
            return status;
        });
        m_window = xdotool("search --sync --name '^Print Preview - demo.json$'");
        m_window.erase(m_window.find_last_not_of("\n") + 1);
        ASSERT_FALSE(m_window.empty()) << qr::test::ReadFile(m_cli.WorkFile("window.err"));
        // Keys reach a window only once it has the focus; there is no
        // window manager to give it.
        xdotool("windowfocus --sync " + m_window);
    }

    std::string xdotool(const std::string& arguments) const {
        return qr::test::RunCommand("DISPLAY=" + m_display.Name() + " timeout " + kWaitSeconds +
                                    " xdotool " + arguments);
    }

    // The program's exit status once it has ended.
    int Finish() {
        EXPECT_EQ(m_program.wait_for(kWait), std::future_status::ready);
        return m_program.get();
    }

    // The image the window wrote after drawing with page (1-based) first.
    std::string WaitForCapture(int page) const {
        char name[32];
        std::snprintf(name, sizeof name, "capture/page-%03d.png", page);
        const std::string path = m_cli.WorkFile(name);
        const auto until = std::chrono::steady_clock::now() + kWait;
        while (!qr::test::FileExists(path) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return path;
    }

    // Runs the program with the display, stopped if it does not end.
    int RunWithDisplay(const std::string& arguments) const {
        int status = -1;
        qr::test::RunCommand(
            "timeout " + std::string(kWaitSeconds) + " sh -c " +
                qr::test::ShellQuote(m_cli.Command({"DISPLAY=" + m_display.Name()}) + " " +
                                     arguments + " </dev/null >window.out 2>window.err"),
            &status);
        return status;
    }

    qr::test::XvfbDisplay m_display;
    CliProgram m_cli;
    std::future<int> m_program;
    std::string m_window;
};

// Where the paper starts in an image of the window: down the middle past
// the toolbar into the grey around the pages, on to the first pixel that is
// not grey; then along that row the same way. Whatever the page's edge
// holds, it is not the grey.
bool findPaper(const PngPixels& window, int& left, int& top) {
    constexpr unsigned kGrey = 0x808080;
    auto pastGrey = [](auto pixelAt, int count) {
        int i = 0;
        while (i < count && pixelAt(i) != kGrey) {
            ++i;
        }
        while (i < count && pixelAt(i) == kGrey) {
            ++i;
        }
        return i < count ? i : -1;
    };
    top = pastGrey([&](int y) { return window.Pixel(window.Width() / 2, y); }, window.Height());
    left = top < 0 ? -1 : pastGrey([&](int x) { return window.Pixel(x, top); }, window.Width());
    return top >= 0 && left >= 0;
}

// The share of the window's paper pixels, from (left, top) on, that differ
// visibly from the page image's; compared gets how many were compared.
double mismatchShare(const PngPixels& window, int left, int top, const PngPixels& page,
                     long& compared) {
    compared = 0;
    long mismatched = 0;
    const int width = std::min(page.Width(), window.Width() - left);
    const int height = std::min(page.Height(), window.Height() - top);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned a = window.Pixel(left + x, top + y);
            const unsigned b = page.Pixel(x, y);
            int largest = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                     static_cast<int>((b >> shift) & 0xff)));
            }
            mismatched += largest > 48;
            ++compared;
        }
    }
    return compared ? static_cast<double>(mismatched) / compared : 1.0;
}

TEST_F(PreviewWindowTest, ShowsTheReplayedPageTheKeysStepToAndClosesOnEscape) {
    CliProgram headless;
    ASSERT_EQ(headless.Run({"preview", CliProgram::Demo(), "--png", "pages"}).exitCode, 0);

    Open("");
    xdotool("key ctrl+0 Next Next");
    const std::string capture = WaitForCapture(3);
    xdotool("key Escape");
    EXPECT_EQ(Finish(), 0) << qr::test::ReadFile(m_cli.WorkFile("window.err"));
    EXPECT_EQ(qr::test::ReadFile(m_cli.WorkFile("window.out")), "");

    const PngPixels window(capture);
    ASSERT_TRUE(window.Loaded()) << capture;
    int left = 0;
    int top = 0;
    ASSERT_TRUE(findPaper(window, left, top));
    const PngPixels page3(headless.WorkFile("pages/page-003.png"));
    const PngPixels page2(headless.WorkFile("pages/page-002.png"));
    long compared = 0;
    const double third = mismatchShare(window, left, top, page3, compared);
    // At 100 % the window shows the top of the page, most of its width.
    EXPECT_GT(compared, 600L * 600L);
    EXPECT_LT(third, 0.002) << "left " << left << ", top " << top;
    // The comparison tells pages apart: the page before is not a match.
    EXPECT_GT(mismatchShare(window, left, top, page2, compared), 10 * third + 0.005);
}

// --png writes the pages on a desktop too, and opens no window.
TEST_F(PreviewWindowTest, PngFolderIsWrittenWithADisplayToo) {
    EXPECT_EQ(
        RunWithDisplay("preview " + qr::test::ShellQuote(CliProgram::Demo()) + " --png pages"), 0);
    const std::vector<std::string> lines =
        qr::test::SplitText(qr::test::ReadFile(m_cli.WorkFile("window.out")), "\n");
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "pages/page-001.png");
    EXPECT_EQ(qr::test::FilesIn(m_cli.WorkFile("pages")).size(), lines.size() - 1);
}

TEST_F(PreviewWindowTest, PrintClosesTheWindowAndPrintsThroughTheDialog) {
    Open("ok\n");
    WaitForCapture(1);
    xdotool("key ctrl+p");
    EXPECT_EQ(Finish(), 0) << qr::test::ReadFile(m_cli.WorkFile("window.err"));
    EXPECT_EQ(qr::test::ReadFile(m_cli.WorkFile("window.out")), "demo.json.pdf\n");
    CliProgram headless;
    ASSERT_EQ(headless.Run({"preview", CliProgram::Demo(), "--png", "pages"}).exitCode, 0);
    EXPECT_EQ(qr::test::PdfPageCount(m_cli.WorkFile("demo.json.pdf")),
              static_cast<int>(qr::test::FilesIn(headless.WorkFile("pages")).size()));
}

} // namespace
