/*
 * Converts screen pixels to printer units from the two devices' resolutions, and moves the current
 * cell over the page. Placing and wrapping change only the current cell; the template is read for
 * its size and starting place.
 */
#include "sections/ChartCells.h"

#include "platform/gdi/CDC.h"

namespace qr::sections {

bool ReadResolutions(CDC* printer, Resolutions& out) {
    HDC screen = ::GetDC(nullptr);
    if (!screen) {
        return false;
    }
    out.screenX = ::GetDeviceCaps(screen, LOGPIXELSX);
    out.screenY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    out.printerX = printer->GetDeviceCaps(LOGPIXELSX);
    out.printerY = printer->GetDeviceCaps(LOGPIXELSY);
    return out.screenX > 0 && out.screenY > 0;
}

// At 96 and 600 dpi, 10 pixels give 62.5, truncated to 62; an integer division would give 0.
int ScreenToPrinter(int pixels, int screen, int printer) {
    return static_cast<int>(static_cast<double>(pixels) / screen * printer);
}

void ChartCells::PlaceAtPrintPosition(bool newPage, int printPosition) {
    if (newPage) {
        currentCell = templateCell;
    }
    const int height = templateCell.Height();
    currentCell.top = printPosition;
    currentCell.bottom = printPosition + height;
}

bool ChartCells::WrapIfBeyond(int printableRight, int gap) {
    if (currentCell.right <= printableRight) {
        return false;
    }
    // Read before left becomes 0, which would change Width().
    const int width = currentCell.Width();
    const int height = currentCell.Height();
    currentCell.left = 0;
    currentCell.right = width;
    currentCell.OffsetRect(0, height + gap);
    return true;
}

} // namespace qr::sections
