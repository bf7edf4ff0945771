// The preview host of a desktop: the preview's pages in a window
// (PreviewWindow) until it is closed. Print in the window closes it and
// leaves the printing to the program (PrintRequested), after the preview
// has ended and given the printer back.
#pragma once

#include "platform/app/Hosts.h"

#include <string>
#include <vector>

namespace qr::gtk {

class GtkPreviewHost : public qr::app::PreviewHost {
public:
    // title names the document in the window's title bar.
    explicit GtkPreviewHost(std::string title) : m_title(std::move(title)) {}

    // Whether a window can be shown: the toolkit starts and reaches a
    // display. It leaves the program's locale as it is.
    static bool DisplayOpens();

    bool Show(const std::vector<qr::app::PreviewPage>& pages, std::string& error) override;
    // Whether the last Show showed its pages and wrote every capture.
    bool Shown() const { return m_shown; }
    bool PrintRequested() const { return m_printRequested; }
    // Where the window writes images of itself (PreviewWindow); none when
    // empty.
    void SetCaptureFolder(std::string folder) { m_captureFolder = std::move(folder); }

private:
    std::string m_title;
    std::string m_captureFolder;
    bool m_printRequested = false;
    bool m_shown = false;
};

} // namespace qr::gtk
