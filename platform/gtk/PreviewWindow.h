// The preview window: a toolbar (Print, First, Previous, Next, Last, one or
// two pages, Fit, 100 %, the page number, Close) over a page view that draws
// the shown pages by replaying their recordings at the zoom's resolution.
// Built on GTK 3; its types stay out of this header so that nothing else
// compiles against the toolkit.
#pragma once

#include "platform/app/Hosts.h"
#include "platform/gtk/PreviewLayout.h"

#include <string>
#include <vector>

struct _GtkWidget;
struct _cairo;

namespace qr::gtk {

enum class PreviewAction { First, Previous, Next, Last, PageCount, Fit, Actual, Print, Close };

class PreviewWindow {
public:
    // pages must carry their recordings and outlive the window. With a
    // capture folder, the window writes an image of itself after drawing
    // (page-NNN.png, named after the first page shown), for scripted checks.
    PreviewWindow(const std::vector<qr::app::PreviewPage>& pages, const std::string& title,
                  double screenPixelsPerInch, std::string captureFolder);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Shows the window until it is closed; true when it was closed by Print.
    bool Run();
    // Why a capture could not be written; empty when all were.
    const std::string& CaptureError() const { return m_captureError; }

    // The toolkit's signals land here.
    void Act(PreviewAction action);
    bool Key(unsigned keyval, unsigned modifiers);
    void Scroll(int steps);
    void Draw(_cairo* cr, int width, int height);
    void Capture();
    void Closed();

private:
    _GtkWidget* button(const char* label, PreviewAction action);
    void update();

    const std::vector<qr::app::PreviewPage>& m_pages;
    PreviewLayout m_layout;
    std::string m_captureFolder;
    std::string m_captureError;
    unsigned m_captureSource = 0; // the idle call of a capture to come
    bool m_print = false;
    bool m_open = false;
    _GtkWidget* m_window = nullptr;
    _GtkWidget* m_view = nullptr;
    _GtkWidget* m_pageText = nullptr;
    _GtkWidget* m_pageCountButton = nullptr;
    std::vector<std::pair<_GtkWidget*, PreviewAction>> m_buttons;
};

} // namespace qr::gtk
