// The labelled chart cells of the Compound, Sample and PICS sections: the
// template cell from the format's size (a bold label line on top, then the
// chart) and the spreading of an item's cells over the rest of the page.
#pragma once

#include "platform/core/Geometry.h"
#include "sections/ChartCells.h"

class CDC;
class CReportFormat;

namespace qr::sections {

// Whose cell keys: ReportCompounds…, ReportSamples… or ReportPICS….
enum class CellKeys { Compounds, Samples, Pics };

// A cell's size in screen pixels and the format's fit settings, which a
// size that converts to less than one printer unit turns on.
struct CellSetting {
    int width;
    int height;
    bool& fitWidth;
    bool& fitHeight;
};

CellSetting CellSettingOf(CReportFormat& format, CellKeys keys);

// Where a template goes: the printable rectangle, its top the print
// position, and the engine's line heights.
struct CellPage {
    CRect printable;
    int normalHeight = 0;
    int boldHeight = 0;
};

// The template cell: as wide as the page with fit-width; with fit-height
// down to a normal line above the page bottom and its top -1 (placed under
// the first titles), else the label line and the chart below the print
// position.
CRect LabelledTemplate(CellSetting cell, const Resolutions& dpi, const CellPage& page);
// The template and current cell at the printer's resolution; false when
// the screen's resolution cannot be read.
bool PlaceLabelledTemplate(CDC* printer, CellSetting cell, const CellPage& page, ChartCells& cells);

// A template whose top waits for the first titles (-1) takes the print
// position, and the current cell the template; true when it did.
bool PlaceTemplateTop(ChartCells& cells, int printPosition);
// The template's height with a top still waiting read as the print
// position, so a fit-height cell does not seem to need a whole page.
int TemplateHeightAt(const CRect& templateCell, int printPosition);

// The grid an item's cells were fitted to, and how many of its rows the
// page holds; all 0 when the cell was kept.
struct CellFit {
    int rows = 0;
    int columns = 0;
    int rowsOnPage = 0;
};

// Widens and heightens cell so that count cells of the grid fill space
// (left to right, print position to bottom) with gap between cells.
// Keeps the cell as it is when nothing fits: no cells, a cell of no width
// or height, or a cell taller than the space left.
CellFit FitCellsToPage(CRect& cell, int count, const CRect& space, int gap);

} // namespace qr::sections
