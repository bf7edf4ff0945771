#include "platform/gtk/GtkPreviewHost.h"

#include "platform/gtk/PreviewWindow.h"

#include <gtk/gtk.h>

namespace qr::gtk {
namespace {

// The screen's resolution as the desktop sets it (Xft.dpi), 96 without.
double screenPixelsPerInch() {
    GdkScreen* screen = gdk_screen_get_default();
    const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
    return resolution > 0 ? resolution : 96.0;
}

} // namespace

bool GtkPreviewHost::DisplayOpens() {
    if (gdk_display_get_default()) {
        return true; // started before
    }
    // The report prints numbers in the C locale; the toolkit would take the
    // user's.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr);
}

bool GtkPreviewHost::Show(const std::vector<qr::app::PreviewPage>& pages, std::string& error) {
    m_printRequested = false;
    m_shown = false;
    if (pages.empty()) {
        error = "The preview has no pages to show.";
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i].recording.Data() || pages[i].recording.DpiX() <= 0) {
            error = "Preview page " + std::to_string(i + 1) + " has no recording to draw.";
            return false;
        }
    }
    if (!DisplayOpens()) {
        error = "The preview window cannot open: no display.";
        return false;
    }
    PreviewWindow window(pages, m_title, screenPixelsPerInch(), m_captureFolder);
    m_printRequested = window.Run();
    error = window.CaptureError();
    m_shown = error.empty();
    return m_shown;
}

} // namespace qr::gtk
