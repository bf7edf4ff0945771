// The cells charts are drawn in: a template cell whose size comes from the
// report format (screen pixels turned into printer units) and the current
// cell that moves across and down the page.
#pragma once

#include "platform/core/Geometry.h"

class CDC;

namespace qr::sections {

// Screen and printer resolutions, for turning screen pixels into printer
// device units.
struct Resolutions {
    int screenX = 0;
    int screenY = 0;
    int printerX = 0;
    int printerY = 0;
};

// False when the screen's resolution cannot be read.
bool ReadResolutions(CDC* printer, Resolutions& out);

// truncate(pixels / screen * printer), in floating point.
int ScreenToPrinter(int pixels, int screen, int printer);

struct ChartCells {
    CRect templateCell;
    CRect currentCell;

    // After the titles at the top of a page: the current cell starts over
    // from the template after a page break, and stands at the print position.
    void PlaceAtPrintPosition(bool newPage, int printPosition);
    // Moves the current cell to the start of the next row when it is beyond
    // the right edge; true when it did.
    bool WrapIfBeyond(int printableRight, int gap);
    void MoveRight(int gap) { currentCell.OffsetRect(currentCell.Width() + gap, 0); }
};

} // namespace qr::sections
