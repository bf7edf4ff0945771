/*
 * Shows recorded pages in a GTK window and runs a main loop until that window is destroyed.
 * Clicks, keys and wheel turns end in Act or Scroll, which change the layout and then call update.
 * That refreshes the widgets and queues a redraw, in which Draw asks the layout for rectangles and
 * replays the recordings into them. The free callbacks only pass GTK's C signals on to the window
 * object given as their data. With a capture folder set, drawing also schedules Capture to save an
 * image of the window.
 */
#include "platform/gtk/PreviewWindow.h"

#include "platform/gdi/Devices.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <gtk/gtk.h>

namespace qr::gtk {
namespace {

// Pixels one arrow key or wheel notch moves a page larger than the view.
constexpr int kScrollStep = 60;

// Device units over units per inch give inches: 2550 units at 300 make 8.5. The resolution must
// not be zero; GtkPreviewHost::Show turns such pages away before it makes a window.
std::vector<PaperSize> papersOf(const std::vector<qr::app::PreviewPage>& pages) {
    std::vector<PaperSize> papers;
    for (const qr::app::PreviewPage& page : pages) {
        const double dpi = page.recording.DpiX();
        papers.push_back({page.widthUnits / dpi, page.heightUnits / dpi});
    }
    return papers;
}

// The first monitor's work area; 1000 x 1000 pixels when there is none.
GdkRectangle screenArea() {
    GdkRectangle area{0, 0, 1000, 1000};
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_monitor(display, 0) : nullptr;
    if (monitor) {
        gdk_monitor_get_workarea(monitor, &area);
    }
    return area;
}

// What a button's click handler needs. Each button has its own on the heap, owned by the signal
// connection and deleted by freeButtonAction when GTK drops the handler.
struct ButtonAction {
    PreviewWindow* window;
    PreviewAction action;
};

// Print and Close destroy the window and its buttons inside Act, so nothing here should use target
// after the call.
void onClicked(GtkButton*, gpointer data) {
    auto* target = static_cast<ButtonAction*>(data);
    target->window->Act(target->action);
}

void freeButtonAction(gpointer data, GClosure*) {
    delete static_cast<ButtonAction*>(data);
}

// The result tells GTK whether the key was used; on false its own key handling goes on.
gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    return static_cast<PreviewWindow*>(data)->Key(event->keyval, event->state);
}

gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    double dx = 0;
    double dy = 0;
    int steps = event->direction == GDK_SCROLL_DOWN ? 1
                : event->direction == GDK_SCROLL_UP ? -1
                                                    : 0;
    // Smooth events carry distances instead of a direction. Only the sign of dy counts, so 0.2 and
    // 3 are both one step down, and a purely sideways move is none.
    if (event->direction == GDK_SCROLL_SMOOTH &&
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy)) {
        steps = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    }
    static_cast<PreviewWindow*>(data)->Scroll(steps);
    return TRUE;
}

gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    static_cast<PreviewWindow*>(data)->Draw(cr, gtk_widget_get_allocated_width(widget),
                                            gtk_widget_get_allocated_height(widget));
    return TRUE;
}

// G_SOURCE_REMOVE makes the idle call run once; Draw adds a new one when another capture is due.
gboolean onCapture(gpointer data) {
    static_cast<PreviewWindow*>(data)->Capture();
    return G_SOURCE_REMOVE;
}

void onDestroy(GtkWidget*, gpointer data) {
    static_cast<PreviewWindow*>(data)->Closed();
}

} // namespace

PreviewWindow::PreviewWindow(const std::vector<qr::app::PreviewPage>& pages,
                             const std::string& title, double screenPixelsPerInch,
                             std::string captureFolder)
    : m_pages(pages), m_layout(papersOf(pages), screenPixelsPerInch),
      m_captureFolder(std::move(captureFolder)) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), title.c_str());
    const GdkRectangle area = screenArea();
    gtk_window_set_default_size(GTK_WINDOW(m_window), std::min(1000, area.width),
                                std::min(1000, area.height * 9 / 10));
    // The handlers keep a plain pointer to this object, so the widgets must not outlive it; the
    // destructor sees to that.
    g_signal_connect(m_window, "destroy", G_CALLBACK(onDestroy), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(onKey), this);

    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(bar), 4);
    gtk_box_pack_start(GTK_BOX(bar), button("Print...", PreviewAction::Print), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button("First", PreviewAction::First), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button("Previous", PreviewAction::Previous), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button("Next", PreviewAction::Next), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button("Last", PreviewAction::Last), FALSE, FALSE, 0);
    m_pageCountButton = button("Two Pages", PreviewAction::PageCount);
    gtk_box_pack_start(GTK_BOX(bar), m_pageCountButton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button("Fit", PreviewAction::Fit), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button("100 %", PreviewAction::Actual), FALSE, FALSE, 0);
    m_pageText = gtk_label_new("");
    // The label takes the bar's spare width, which leaves Close at the far right.
    gtk_box_pack_start(GTK_BOX(bar), m_pageText, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(bar), button("Close", PreviewAction::Close), FALSE, FALSE, 0);

    m_view = gtk_drawing_area_new();
    // A drawing area gets no wheel events unless it asks for them.
    gtk_widget_add_events(m_view, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
    g_signal_connect(m_view, "draw", G_CALLBACK(onDraw), this);
    g_signal_connect(m_view, "scroll-event", G_CALLBACK(onScroll), this);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), m_view, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(m_window), column);
    // Comes last, as it uses the label, the page count button, the view and the whole of
    // m_buttons.
    update();
}

PreviewWindow::~PreviewWindow() {
    // A capture still waiting would otherwise run on a destroyed object.
    if (m_captureSource) {
        g_source_remove(m_captureSource);
    }
    // Null once the user has closed the window, since Closed clears it. If it is destroyed here
    // without Run's loop going, m_open is false and Closed does not try to quit a loop.
    if (m_window) {
        gtk_widget_destroy(m_window);
    }
    // Let the toolkit finish with the window before its pages go.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
}

GtkWidget* PreviewWindow::button(const char* label, PreviewAction action) {
    GtkWidget* widget = gtk_button_new_with_label(label);
    gtk_widget_set_can_focus(widget, FALSE); // the keys belong to the window
    g_signal_connect_data(widget, "clicked", G_CALLBACK(onClicked), new ButtonAction{this, action},
                          freeButtonAction, GConnectFlags{});
    // Kept so that update can grey the button out according to its action.
    m_buttons.emplace_back(widget, action);
    return widget;
}

// Blocks until Closed quits the loop. True only if Print ended it; closing from the title bar
// leaves m_print false. It works once for each object, as the widgets are gone afterwards.
bool PreviewWindow::Run() {
    m_open = true;
    m_print = false;
    gtk_widget_show_all(m_window);
    gtk_main();
    return m_print;
}

void PreviewWindow::Closed() {
    // Cleared first, so that Act, Capture and the destructor do not touch a destroyed widget.
    m_window = nullptr;
    if (m_open) {
        m_open = false;
        gtk_main_quit();
    }
}

void PreviewWindow::Act(PreviewAction action) {
    switch (action) {
    case PreviewAction::First:
        m_layout.First();
        break;
    case PreviewAction::Previous:
        m_layout.Previous();
        break;
    case PreviewAction::Next:
        m_layout.Next();
        break;
    case PreviewAction::Last:
        m_layout.Last();
        break;
    case PreviewAction::PageCount:
        m_layout.SetTwoPages(!m_layout.TwoPages());
        break;
    case PreviewAction::Fit:
        m_layout.SetZoom(Zoom::Fit);
        break;
    case PreviewAction::Actual:
        m_layout.SetZoom(Zoom::Actual);
        break;
    case PreviewAction::Print:
    case PreviewAction::Close:
        // Destroying the window calls Closed before gtk_widget_destroy returns; Run hands m_print
        // back when the loop ends.
        m_print = action == PreviewAction::Print;
        if (m_window) {
            gtk_widget_destroy(m_window);
        }
        // Skips update, whose label and buttons no longer exist.
        return;
    }
    update();
}

bool PreviewWindow::Key(unsigned keyval, unsigned modifiers) {
    const bool control = (modifiers & GDK_CONTROL_MASK) != 0;
    switch (keyval) {
    case GDK_KEY_Page_Down:
        Act(PreviewAction::Next);
        return true;
    case GDK_KEY_Page_Up:
        Act(PreviewAction::Previous);
        return true;
    case GDK_KEY_Home:
        Act(PreviewAction::First);
        return true;
    case GDK_KEY_End:
        Act(PreviewAction::Last);
        return true;
    case GDK_KEY_Escape:
        Act(PreviewAction::Close);
        return true;
    case GDK_KEY_Down:
        Scroll(1);
        return true;
    case GDK_KEY_Up:
        Scroll(-1);
        return true;
    case GDK_KEY_p:
    case GDK_KEY_P:
        if (control) {
            Act(PreviewAction::Print);
        }
        return control;
    // There are just two zoom modes, so plus goes straight to 100 % and minus to the fitted page.
    // Without Control these keys are left to GTK.
    case GDK_KEY_0:
    case GDK_KEY_plus:
    case GDK_KEY_equal:
        if (control) {
            Act(PreviewAction::Actual);
        }
        return control;
    case GDK_KEY_minus:
        if (control) {
            Act(PreviewAction::Fit);
        }
        return control;
    default:
        return false;
    }
}

void PreviewWindow::Scroll(int steps) {
    if (steps == 0) {
        return; // sideways, or a touch too small to count
    }
    // A fitted page has nothing to scroll: the wheel turns the pages.
    if (m_layout.ZoomMode() == Zoom::Fit) {
        // At either end of the document showPage clamps the index, so further steps stay on the
        // same page.
        Act(steps > 0 ? PreviewAction::Next : PreviewAction::Previous);
        return;
    }
    // May run past the page's end for now; Place pulls it back in the redraw that update queues.
    m_layout.ScrollBy(0, steps * kScrollStep);
    update();
}

void PreviewWindow::update() {
    gtk_label_set_text(GTK_LABEL(m_pageText), m_layout.PageText().c_str());
    gtk_button_set_label(GTK_BUTTON(m_pageCountButton),
                         m_layout.TwoPages() ? "One Page" : "Two Pages");
    // Print and Close match no case and stay usable. The keys do not pass through this greying;
    // for them the layout's own limits hold.
    for (const auto& [widget, action] : m_buttons) {
        bool sensitive = true;
        if (action == PreviewAction::First || action == PreviewAction::Previous) {
            sensitive = m_layout.CanGoPrevious();
        } else if (action == PreviewAction::Next || action == PreviewAction::Last) {
            sensitive = m_layout.CanGoNext();
        } else if (action == PreviewAction::PageCount) {
            sensitive = m_layout.PageCount() > 1;
        } else if (action == PreviewAction::Fit || action == PreviewAction::Actual) {
            sensitive =
                m_layout.ZoomMode() != (action == PreviewAction::Fit ? Zoom::Fit : Zoom::Actual);
        }
        gtk_widget_set_sensitive(widget, sensitive);
    }
    gtk_widget_queue_draw(m_view);
}

void PreviewWindow::Draw(cairo_t* cr, int width, int height) {
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    // Place is called with the size of this very draw, so a resized window refits its pages and
    // corrects its scroll without a resize handler.
    for (const PagePlacement& place : m_layout.Place(width, height)) {
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        // A shadow: the paper painted next covers all but a strip of 3 pixels at the right and
        // bottom.
        cairo_rectangle(cr, place.x + 3, place.y + 3, place.width, place.height);
        cairo_fill(cr);
        // Save and restore undo the clip and the shifted origin, which would otherwise carry over
        // to the second page.
        cairo_save(cr);
        cairo_rectangle(cr, place.x, place.y, place.width, place.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, place.x, place.y);
        qr::gdi::ReplayOnContext(m_pages[place.page].recording, cr, place.pixelsPerInch);
        cairo_restore(cr);
    }
    // A nonzero id means a capture is already waiting, so several redraws in a row lead to one
    // image.
    if (!m_captureFolder.empty() && !m_captureSource) {
        // After the frame is on the screen: idle runs after the redraw.
        m_captureSource = g_idle_add(onCapture, this);
    }
}

void PreviewWindow::Capture() {
    // The source ends with this call. A stale id would stop Draw from scheduling again and make
    // the destructor remove a source that is gone.
    m_captureSource = 0;
    GdkWindow* window = m_window ? gtk_widget_get_window(m_window) : nullptr;
    if (!window) {
        return;
    }
    GdkPixbuf* image = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                  gdk_window_get_height(window));
    char name[32];
    // Named after the first page shown, counted from 1: index 2 gives /page-003.png, with one page
    // or two in view. Drawing the same page again replaces its file.
    std::snprintf(name, sizeof name, "/page-%03d.png", m_layout.CurrentPage() + 1);
    const std::string path = m_captureFolder + name;
    gchar* png = nullptr;
    gsize size = 0;
    GError* failure = nullptr;
    std::string error;
    // Without an image the save is not tried and failure stays null, hence the fixed text as the
    // other reason.
    if (!image || !gdk_pixbuf_save_to_buffer(image, &png, &size, "png", &failure, nullptr)) {
        error = "Cannot capture the preview window for " + path + ": " +
                (failure ? failure->message : "the window has no image");
    } else {
        qr::os::WriteFileAtomically(path, std::string_view(png, size), error);
    }
    // The first error is kept and later ones dropped; the window stays open, and Show reads the
    // error after Run.
    if (m_captureError.empty() && !error.empty()) {
        m_captureError = error;
    }
    // g_free accepts null, while the error and the image have to be tested before they are
    // released.
    g_free(png);
    if (failure) {
        g_error_free(failure);
    }
    if (image) {
        g_object_unref(image);
    }
}

} // namespace qr::gtk
