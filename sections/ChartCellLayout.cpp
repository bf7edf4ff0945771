/*
 * Works out where chart cells go on a page and how many fit. The template cell comes from the
 * report format's sizes; if it is to fill the height, its top stays -1 until PlaceTemplateTop
 * supplies the print position, and TemplateHeightAt can tell its height before that.
 * FitCellsToPage stands apart: it picks a grid for a number of cells and stretches the cell to
 * fill the space.
 */
#include "sections/ChartCellLayout.h"

#include "format/CReportFormat.h"

#include <algorithm>

namespace qr::sections {

namespace {

int ceilDiv(int numerator, int denominator) {
    return (numerator + denominator - 1) / denominator;
}

// The most cells of size across length with gap between them.
int cellsAcross(int length, int size, int gap) {
    int count = length / size;
    // The remainder has to hold the gaps: 300 wide cells in 1000 leave 100, too little for two
    // gaps of 60, so 3 becomes 2.
    if (gap * (count - 1) > length % size) {
        --count;
    }
    return count;
}

// The size of each of count cells filling length with gap between them.
int spreadSize(int length, int count, int gap) {
    return (length - gap * (count - 1)) / count;
}

} // namespace

CellSetting CellSettingOf(CReportFormat& format, CellKeys keys) {
    switch (keys) {
    case CellKeys::Samples:
        return {format.m_nReportSamplesWidth, format.m_nReportSamplesHeight,
                format.m_bReportSamplesFitWidth, format.m_bReportSamplesFitHeight};
    case CellKeys::Pics:
        return {format.m_nReportPICSWidth, format.m_nReportPICSHeight, format.m_bReportPICSFitWidth,
                format.m_bReportPICSFitHeight};
    case CellKeys::Compounds:
        break;
    }
    return {format.m_nReportCompoundsWidth, format.m_nReportCompoundsHeight,
            format.m_bReportCompoundsFitWidth, format.m_bReportCompoundsFitHeight};
}

CRect LabelledTemplate(CellSetting cell, const Resolutions& dpi, const CellPage& page) {
    const int width = ScreenToPrinter(cell.width, dpi.screenX, dpi.printerX);
    const int height = ScreenToPrinter(cell.height, dpi.screenY, dpi.printerY);
    // A size too small to draw in is taken as the whole page, and the
    // format keeps that choice for the rest of the job.
    if (width < 1) {
        cell.fitWidth = true;
    }
    if (height < 1) {
        cell.fitHeight = true;
    }
    const CRect& printable = page.printable;
    const int lowest = printable.bottom - page.normalHeight;
    CRect placed;
    placed.left = printable.left;
    // -1 marks a top not known yet, because titles above the cell decide where it starts. The
    // bottom is final already.
    placed.top = cell.fitHeight ? -1 : printable.top;
    placed.right = cell.fitWidth ? printable.right : printable.left + width;
    placed.bottom = cell.fitHeight ? lowest : printable.top + page.boldHeight + height;
    placed.bottom = std::min(placed.bottom, lowest);
    placed.right = std::min(placed.right, printable.right);
    return placed;
}

bool PlaceLabelledTemplate(CDC* printer, CellSetting cell, const CellPage& page,
                           ChartCells& cells) {
    Resolutions dpi;
    if (!ReadResolutions(printer, dpi)) {
        return false;
    }
    cells.templateCell = LabelledTemplate(cell, dpi, page);
    cells.currentCell = cells.templateCell;
    return true;
}

bool PlaceTemplateTop(ChartCells& cells, int printPosition) {
    // A top already set is left alone, so later calls change nothing and return false.
    if (cells.templateCell.top != -1) {
        return false;
    }
    cells.templateCell.top = printPosition;
    cells.currentCell = cells.templateCell;
    return true;
}

int TemplateHeightAt(const CRect& templateCell, int printPosition) {
    const int top = templateCell.top == -1 ? printPosition : templateCell.top;
    return templateCell.bottom - top;
}

CellFit FitCellsToPage(CRect& cell, int count, const CRect& space, int gap) {
    const int width = cell.Width();
    const int height = cell.Height();
    const int spaceWidth = space.Width();
    const int spaceHeight = space.bottom - space.top;
    if (width <= 0 || height <= 0) {
        return {};
    }
    int columns = std::min(cellsAcross(spaceWidth, width, gap), count);
    // Also catches a count of 0, which would otherwise be a division by zero below.
    if (columns <= 0) {
        return {};
    }
    const int rows = ceilDiv(count, columns);
    // Evens out the grid: 7 cells with room for 5 across need 2 rows, and 2 rows need only 4
    // columns, so the cells can be wider.
    columns = ceilDiv(count, rows);
    CRect fitted = cell;
    if (gap * (columns - 1) + width * columns < spaceWidth) {
        fitted.right = fitted.left + spreadSize(spaceWidth, columns, gap);
    }
    // Stays at all rows if they fit; otherwise it is what one page holds, and the rows returned
    // still count the whole set.
    int rowsOnPage = rows;
    if (gap * (rows - 1) + height * rows >= spaceHeight) {
        rowsOnPage = cellsAcross(spaceHeight, height, gap);
        if (rowsOnPage <= 0) {
            return {};
        }
    }
    fitted.bottom = fitted.top + spreadSize(spaceHeight, rowsOnPage, gap);
    cell = fitted;
    return {rows, columns, rowsOnPage};
}

} // namespace qr::sections
