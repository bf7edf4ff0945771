#include "host/table/CTable.h"

#include "host/table/CellText.h"
#include "host/table/TableTextCapture.h"
#include "platform/app/AppTypes.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>
#include <string>

namespace {

// Sizes in twips, so that a table looks the same at every resolution.
constexpr int kCellPaddingXTwips = 60;
constexpr int kCellPaddingYTwips = 30;
// A text line is 1.2 times the font size, as in the report text.
constexpr double kLineSpacing = 1.2;
// A column fitted to its content is at most this wide; longer text wraps.
constexpr int kMaxFittedWidthTwips = 2 * 1440;
// Narrowing columns to fit the width keeps words up to this wide whole;
// longer words break between characters anyway.
constexpr int kWholeWordTwips = 1440;
constexpr int kScreenPixelsPerInch = 96;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kHeadingFill = RGB(230, 230, 230);

int textWidth(const CDC& dc, const std::string& text) {
    return text.empty() ? 0 : dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
}

int lineTwips(int fontSize) {
    return static_cast<int>(std::lround(fontSize * 2 * kLineSpacing));
}

int screenPixelsPerInch() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) {
        ::ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kScreenPixelsPerInch;
}

UINT alignmentFlags(CColumn::eAlignments alignment) {
    switch (alignment) {
    case CColumn::eAlignRight:
        return DT_RIGHT;
    case CColumn::eAlignCentre:
        return DT_CENTER;
    case CColumn::eAlignLeft:
    default:
        return DT_LEFT;
    }
}

bool makeFont(CFont& font, int fontSize, int dpiY, bool bold) {
    LOGFONT lf;
    lf.lfHeight = -MulDiv(fontSize, dpiY, 720);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    return font.CreateFontIndirect(&lf) != FALSE;
}

// Sort order of two cells; empty cells last whatever the direction.
int compareCells(const CString& aText, const std::optional<double>& aNumber, const CString& bText,
                 const std::optional<double>& bNumber) {
    const auto key = [](const CString& text, const std::optional<double>& number) {
        double value = 0;
        if (number) {
            return std::optional<double>(*number);
        }
        if (qr::table::ParseCellNumber(text.str(), value)) {
            return std::optional<double>(value);
        }
        return std::optional<double>();
    };
    const std::optional<double> a = key(aText, aNumber);
    const std::optional<double> b = key(bText, bNumber);
    if (a && b) {
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    }
    if (a || b) {
        return a ? -1 : 1; // numbers before text
    }
    const int folded = aText.CompareNoCase(bText);
    return folded != 0 ? folded : aText.Compare(bText);
}

} // namespace

// The widths of the shown columns, fitted to the width available up to the
// last column printed, kept for as long as the key holds. Text widths of the
// cells of fitted columns, row after row, -1 for the other columns: fitting
// the rows reuses them rather than measure again.
struct CTable::FittedColumns {
    struct Key {
        unsigned long revision = 0;
        int dpiX = 0;
        int dpiY = 0;
        int fontSize = 0;
        int available = 0;
        int lastColumn = 0;
        int share = 0;
        bool multiLine = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    Key key;
    std::vector<int> widths; // per shown column
    std::vector<int> textWidths;
    int columns = 0;

    int textWidth(int row, int column) const {
        return textWidths[static_cast<size_t>((row - 1) * columns + column - 1)];
    }
};

// Everything OnPrint measures before it draws, in device units.
struct CTable::Layout {
    int padX = 0;
    int padY = 0;
    int lineHeight = 0;
    int boldLineHeight = 0;
    int rowHeight = 0; // a one-line row
    int rowHeadingWidth = 0;
    int thinLine = 0;        // grid lines and the line below the headings
    int rule = 0;            // above the headings and below the last row
    std::vector<int> widths; // per shown column, as the piece prints them
    const FittedColumns* fitted = nullptr;

    int textWidth(int row, int column) const { return fitted->textWidth(row, column); }
};

// A line of cell text as it prints, with its width.
struct CTable::PrintedLine {
    std::string text;
    int width = 0;
};

// The lines of one row's cells in the band, held in one list (a list per
// cell would cost an allocation per cell): the lines of the band's cell i
// (from 0) end at lineEnds[i] and start where those of cell i - 1 end.
struct CTable::PrintedRow {
    int row = 0;
    int height = 0;
    std::vector<PrintedLine> lines;
    std::vector<size_t> lineEnds;

    std::span<const PrintedLine> cell(size_t i) const {
        const size_t begin = i == 0 ? 0 : lineEnds[i - 1];
        return std::span<const PrintedLine>(lines).subspan(begin, lineEnds[i] - begin);
    }
};

// One piece of the table: the band of columns from the print cursor, its
// heading lines and the rows that fit below them, in device units.
struct CTable::Piece {
    CRect rect;                                     // the drawing rectangle
    std::vector<int> columns;                       // the band, as printed
    int lastColumn = 0;                             // the band's last column from the cursor
    std::vector<std::vector<PrintedLine>> headings; // per column of the band
    int headingHeight = 0;
    std::vector<PrintedRow> rows;
    int bottom = 0; // below the last row
};

CTable::CTable() = default;
CTable::~CTable() = default;

BOOL CTable::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, LPCSTR,
                    DWORD) {
    return CWnd::Create("NorvellTable", windowName, style & ~WS_VISIBLE, rect, parent, id);
}

void CTable::SetColumns(const CColumns& columns) {
    m_columns = columns;
    rebuildShown();
}

void CTable::GetDefaultColumns(CColumns& columns) const {
    columns.RemoveAll();
}

void CTable::rebuildShown() {
    CColumns effective = m_columns;
    if (effective.GetTotal() == 0) {
        GetDefaultColumns(effective);
    }
    m_shown.clear();
    for (int i = 0; i < effective.GetTotal(); ++i) {
        CColumn column;
        if (effective.Get(i, column) && column.GetShown()) {
            m_shown.push_back(column);
        }
    }
    for (auto& row : m_rows) {
        row.assign(m_shown.size(), Cell());
    }
    ++m_contentRevision;
}

const CColumn& CTable::GetColumn(int column) const {
    return m_shown.at(static_cast<size_t>(column - 1));
}

int CTable::FindColumn(LONG identifier) const {
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].GetIdentifier() == identifier) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int CTable::AddRow() {
    m_rows.emplace_back(m_shown.size());
    ++m_contentRevision;
    return GetNumberOfRows();
}

bool CTable::validCell(int row, int column) const {
    return row >= 1 && row <= GetNumberOfRows() && column >= 1 && column <= GetNumberOfColumns();
}

bool CTable::SetCellText(int row, int column, const CString& text) {
    if (!validCell(row, column)) {
        return false;
    }
    m_rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = Cell{text, {}};
    ++m_contentRevision;
    return true;
}

bool CTable::SetCellText(int row, int column, const CString& text, double number) {
    if (!validCell(row, column)) {
        return false;
    }
    m_rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = Cell{text, number};
    ++m_contentRevision;
    return true;
}

CString CTable::GetCellText(int row, int column) const {
    if (!validCell(row, column)) {
        return CString();
    }
    return m_rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)].text;
}

void CTable::SetSortColumn(LONG identifier, bool ascending) {
    m_lSortColumn = identifier;
    m_bSortAscending = ascending;
}

void CTable::ApplySort() {
    const int column = m_lSortColumn < 0 ? 0 : FindColumn(m_lSortColumn);
    if (column == 0) {
        return;
    }
    // Sorted rows stay sorted: a table printed page by page is asked again
    // for every piece.
    const auto sortedFor = std::make_tuple(m_contentRevision, m_lSortColumn, m_bSortAscending);
    if (m_sortedFor == sortedFor) {
        return;
    }
    m_sortedFor = sortedFor;
    m_fitted.reset(); // its text widths follow the rows
    const size_t index = static_cast<size_t>(column - 1);
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        const Cell& x = a[index];
        const Cell& y = b[index];
        if (x.text.IsEmpty() != y.text.IsEmpty()) {
            return y.text.IsEmpty();
        }
        const int order = compareCells(x.text, x.number, y.text, y.number);
        return m_bSortAscending ? order < 0 : order > 0;
    });
}

void CTable::SetMaxColumnShare(int percent) {
    m_nMaxColumnShare = std::clamp(percent, 10, 100);
}

void CTable::SetFontSize(int tenthsOfPoint) {
    m_nFontSize = std::clamp(tenthsOfPoint, 40, 480);
}

BOOL CTable::GetRowProperties(long row, CTableRowProperties& properties) const {
    if (row < 0 || row >= GetNumberOfRows()) {
        return FALSE;
    }
    properties.m_lHeight = GetLineRowHeight();
    properties.m_bMultiLine = m_bCellMultiLine;
    return TRUE;
}

long CTable::GetLineRowHeight() const {
    return lineTwips(m_nFontSize) + 2 * kCellPaddingYTwips;
}

int CTable::AppendToString(CString& text, int parts, long row, long column) const {
    const auto clean = [](const CString& cell) {
        std::string out = cell.str();
        std::replace_if(
            out.begin(), out.end(), [](char ch) { return ch == '\t' || ch == '\r' || ch == '\n'; },
            ' ');
        return out;
    };
    std::vector<int> columns;
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        if (column == -1 || column == c) {
            columns.push_back(c);
        }
    }
    const bool rowHeadings = (parts & eTextRowHeadings) != 0;
    std::string out;
    int lines = 0;
    const auto endLine = [&](std::string& line) {
        out += line + "\r\n";
        line.clear();
        ++lines;
    };
    // A cell after the first, or after the row heading, starts with a tab.
    // Appended piece by piece: "\t" + text trips GCC 12's false -Wrestrict
    // warning at -O3.
    const auto addCell = [&](std::string& line, size_t i, const CString& cell) {
        if (i > 0 || rowHeadings) {
            line += '\t';
        }
        line += clean(cell);
    };
    std::string line;
    if (parts & eTextHeadings) {
        for (size_t i = 0; i < columns.size(); ++i) {
            addCell(line, i, GetColumn(columns[i]).GetHeading());
        }
        endLine(line);
    }
    if (parts & eTextCells) {
        for (int r = 1; r <= GetNumberOfRows(); ++r) {
            if (row != -1 && row != r) {
                continue;
            }
            if (rowHeadings) {
                line += rowHeadingText(r).str();
            }
            for (size_t i = 0; i < columns.size(); ++i) {
                addCell(line, i, GetCellText(r, columns[i]));
            }
            endLine(line);
        }
    }
    qr::table::TableTextCapture::Rendered(*this, parts, row, column, out);
    text = CString(out);
    return lines;
}

CTable::Layout CTable::measure(CDC& dc, CFont& bold, int width, int lastColumn) const {
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    Layout layout;
    layout.padX = MulDiv(kCellPaddingXTwips, dpiX, 1440);
    layout.padY = MulDiv(kCellPaddingYTwips, dpiY, 1440);
    layout.thinLine = std::max(1, dpiY / 200);
    layout.rule = std::max(1, dpiY / 100);
    TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    layout.lineHeight = std::max<int>(metrics.tmHeight, MulDiv(lineTwips(m_nFontSize), dpiY, 1440));
    layout.rowHeight = layout.lineHeight + 2 * layout.padY;
    if (m_bRowHeadings) {
        layout.rowHeadingWidth =
            dc.GetTextExtent(rowHeadingText(std::max(GetNumberOfRows(), 1))).cx + 2 * layout.padX;
    }
    layout.fitted = &fittedColumns(dc, bold, layout, width - layout.rowHeadingWidth, lastColumn);
    layout.widths = layout.fitted->widths;
    return layout;
}

const CTable::FittedColumns& CTable::fittedColumns(CDC& dc, CFont& bold, const Layout& layout,
                                                   int available, int lastColumn) const {
    const FittedColumns::Key key{m_contentRevision,
                                 dc.GetDeviceCaps(LOGPIXELSX),
                                 dc.GetDeviceCaps(LOGPIXELSY),
                                 m_nFontSize,
                                 available,
                                 lastColumn,
                                 m_nMaxColumnShare,
                                 m_bCellMultiLine};
    if (!m_fitted || !(m_fitted->key == key)) {
        auto fitted = std::make_unique<FittedColumns>();
        fitted->key = key;
        fitColumnWidths(dc, bold, layout, *fitted);
        narrowToWidth(dc, bold, layout, *fitted);
        m_fitted = std::move(fitted);
    }
    return *m_fitted;
}

void CTable::fitColumnWidths(CDC& dc, CFont& bold, const Layout& layout,
                             FittedColumns& fitted) const {
    // Configured widths are in screen pixels; a width of 0 fits the content.
    const int dpiX = fitted.key.dpiX;
    const int screenDpi = screenPixelsPerInch();
    const int maxFitted = std::min(MulDiv(kMaxFittedWidthTwips, dpiX, 1440),
                                   MulDiv(fitted.key.available, m_nMaxColumnShare, 100));
    const int rows = GetNumberOfRows();
    const int columns = GetNumberOfColumns();
    fitted.widths.assign(static_cast<size_t>(columns), 0);
    fitted.columns = columns;
    fitted.textWidths.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), -1);
    for (int c = 1; c <= columns; ++c) {
        const CColumn& column = GetColumn(c);
        int width = 0;
        if (column.GetWidth() > 0) {
            width = MulDiv(column.GetWidth(), dpiX, screenDpi);
        } else {
            int content = 0;
            for (int r = 1; r <= rows; ++r) {
                const CString& text = cellText(r, c);
                const int measured = dc.GetTextExtent(text, text.GetLength()).cx;
                fitted.textWidths[static_cast<size_t>((r - 1) * columns + c - 1)] = measured;
                content = std::max(content, measured);
            }
            const qr::gdi::SelectedObject headingFont(dc, &bold);
            content = std::max<int>(content, dc.GetTextExtent(column.GetHeading()).cx);
            width = std::min(content + 2 * layout.padX, maxFitted);
        }
        width = std::max(width, MulDiv(column.GetMinimumWidth(), dpiX, screenDpi));
        fitted.widths[static_cast<size_t>(c - 1)] = std::max(width, 2 * layout.padX + 1);
    }
}

void CTable::narrowToWidth(CDC& dc, CFont& bold, const Layout& layout,
                           FittedColumns& fitted) const {
    // Wrapping the widest fitted columns, down to one width level, comes
    // before a band split: a split parts a row's values from its name.
    const auto printed =
        std::span<int>(fitted.widths)
            .first(static_cast<size_t>(
                std::clamp(fitted.key.lastColumn, 0, static_cast<int>(fitted.widths.size()))));
    const auto total = [&](const std::vector<int>& floors, int level) {
        int sum = 0;
        for (size_t i = 0; i < printed.size(); ++i) {
            sum += std::max(floors[i], std::min(printed[i], level));
        }
        return sum;
    };
    const int available = fitted.key.available;
    if (!m_bCellMultiLine || printed.empty() ||
        std::accumulate(printed.begin(), printed.end(), 0) <= available) {
        return;
    }
    std::vector<int> floors;
    for (size_t i = 0; i < printed.size(); ++i) {
        floors.push_back(wrapFloor(dc, bold, layout, fitted, static_cast<int>(i) + 1));
    }
    // The highest level that fits; the floors when none does.
    int low = 0;
    int high = *std::max_element(printed.begin(), printed.end());
    while (low < high) {
        const int level = low + (high - low + 1) / 2;
        if (total(floors, level) <= available) {
            low = level;
        } else {
            high = level - 1;
        }
    }
    for (size_t i = 0; i < printed.size(); ++i) {
        printed[i] = std::max(floors[i], std::min(printed[i], low));
    }
}

int CTable::wrapFloor(CDC& dc, CFont& bold, const Layout& layout, const FittedColumns& fitted,
                      int column) const {
    // The narrowest a fitted column wraps to without breaking a word of its
    // heading, or a word of its cells up to an inch wide, and with room for
    // its longest text in the lines a cell has (one spare for the ragged
    // ends of wrapped lines), so that narrowing never cuts text.
    const int width = fitted.widths[static_cast<size_t>(column - 1)];
    const CColumn& shown = GetColumn(column);
    if (shown.GetWidth() > 0) {
        return width;
    }
    const int dpiX = fitted.key.dpiX;
    int words = 0;
    int longest = 0;
    for (int r = 1; r <= GetNumberOfRows(); ++r) {
        const std::string& text = cellText(r, column).str();
        const bool oneWord = text.find_first_of(" \t\r\n") == std::string::npos;
        words = std::max(words, oneWord ? fitted.textWidth(r, column)
                                        : qr::table::WidestWordWidth(dc, text));
        longest = std::max(longest, fitted.textWidth(r, column));
    }
    words = std::max(std::min(words, MulDiv(kWholeWordTwips, dpiX, 1440)),
                     longest / (m_nMaxCellLines - 1));
    {
        const qr::gdi::SelectedObject headingFont(dc, &bold);
        words = std::max(words, qr::table::WidestWordWidth(dc, shown.GetHeading().str()));
    }
    const int floor = std::max({words + 2 * layout.padX, 2 * layout.padX + 1,
                                MulDiv(shown.GetMinimumWidth(), dpiX, screenPixelsPerInch())});
    return std::min(floor, width);
}

void CTable::fitBand(Layout& layout, int available, int firstColumn, int lastColumn,
                     Piece& piece) const {
    // A band after the first starts with the column that names the rows,
    // when that leaves room for a column of its own.
    const int key = layout.widths[0];
    if (m_bRepeatFirstColumn && firstColumn > 1 &&
        key + layout.widths[static_cast<size_t>(firstColumn - 1)] <= available) {
        piece.columns.push_back(1);
        available -= key;
    }
    // As many columns from the cursor as fit; at least one, cut to the width
    // when it alone is wider.
    int bandEnd = firstColumn;
    int used = layout.widths[static_cast<size_t>(firstColumn - 1)];
    while (bandEnd < lastColumn &&
           used + layout.widths[static_cast<size_t>(bandEnd)] <= available) {
        used += layout.widths[static_cast<size_t>(bandEnd)];
        ++bandEnd;
    }
    if (used > available) {
        layout.widths[static_cast<size_t>(firstColumn - 1)] = std::max(available, 1);
    }
    for (int c = firstColumn; c <= bandEnd; ++c) {
        piece.columns.push_back(c);
    }
    piece.lastColumn = bandEnd;
}

void CTable::fitHeadings(CDC& dc, CFont& bold, Layout& layout, Piece& piece) const {
    const qr::gdi::SelectedObject headingFont(dc, &bold);
    TEXTMETRIC boldMetrics;
    dc.GetTextMetrics(&boldMetrics);
    layout.boldLineHeight = std::max<int>(boldMetrics.tmHeight, layout.lineHeight);
    size_t lineCount = 1;
    for (const int c : piece.columns) {
        const int inner = layout.widths[static_cast<size_t>(c - 1)] - 2 * layout.padX;
        std::vector<PrintedLine>& lines = piece.headings.emplace_back();
        for (std::string& text : qr::table::FitCellText(dc, GetColumn(c).GetHeading().str(), inner,
                                                        true, m_nMaxHeadingLines)) {
            const int width = textWidth(dc, text);
            lines.push_back({std::move(text), width});
        }
        lineCount = std::max(lineCount, lines.size());
    }
    piece.headingHeight = static_cast<int>(lineCount) * layout.boldLineHeight + 2 * layout.padY;
}

CTable::PrintedRow CTable::fitRow(const CDC& dc, const Layout& layout, int row,
                                  std::span<const int> columns) const {
    PrintedRow printed;
    printed.row = row;
    printed.lines.reserve(columns.size()); // a line a cell, mostly
    printed.lineEnds.reserve(columns.size());
    size_t lineCount = 1;
    for (const int c : columns) {
        const int inner = layout.widths[static_cast<size_t>(c - 1)] - 2 * layout.padX;
        const std::string& text = cellText(row, c).str();
        const size_t first = printed.lines.size();
        // Most cells are one short line that fits as it is.
        if (qr::table::IsPlainCellText(text, m_bCellMultiLine)) {
            const int measured = layout.textWidth(row, c);
            const int width = measured >= 0 ? measured : textWidth(dc, text);
            if (width <= inner) {
                printed.lines.push_back({text, width});
            }
        }
        if (printed.lines.size() == first) {
            for (std::string& line :
                 qr::table::FitCellText(dc, text, inner, m_bCellMultiLine, m_nMaxCellLines)) {
                const int width = textWidth(dc, line);
                printed.lines.push_back({std::move(line), width});
            }
        }
        printed.lineEnds.push_back(printed.lines.size());
        lineCount = std::max(lineCount, printed.lines.size() - first);
    }
    printed.height = std::max(layout.rowHeight,
                              static_cast<int>(lineCount) * layout.lineHeight + 2 * layout.padY);
    return printed;
}

void CTable::fitRows(const CDC& dc, const Layout& layout, int firstRow, int lastRow,
                     Piece& piece) const {
    // A row never splits, unless it could never fit a page.
    const CRect& rect = piece.rect;
    const int pageHeight = dc.GetDeviceCaps(VERTRES);
    int y = rect.top + piece.headingHeight;
    for (int r = firstRow; r <= lastRow; ++r) {
        PrintedRow row = fitRow(dc, layout, r, piece.columns);
        if (y + row.height > rect.bottom) {
            const bool neverFits = piece.headingHeight + row.height > pageHeight;
            if (!piece.rows.empty() || !neverFits || y >= rect.bottom) {
                break;
            }
            row.height = rect.bottom - y;
        }
        y += row.height;
        piece.rows.push_back(std::move(row));
    }
    piece.bottom = y;
}

// Inline: it runs for every cell, and as a call it cost OnPrint about 1% more
// instructions.
inline void CTable::drawLines(CDC& dc, const Layout& layout, std::span<const PrintedLine> lines,
                              const CRect& cell, UINT alignment, int lineHeight, bool fromBottom) {
    const int textTop =
        fromBottom ? cell.bottom - layout.padY - static_cast<int>(lines.size()) * lineHeight
                   : cell.top + layout.padY;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (text.empty()) {
            continue;
        }
        const int width = lines[i].width;
        int x = cell.left + layout.padX;
        if (alignment == DT_RIGHT) {
            x = cell.right - layout.padX - width;
        } else if (alignment == DT_CENTER) {
            x = cell.left + (cell.Width() - width) / 2;
        }
        const int lineTop = textTop + static_cast<int>(i) * lineHeight;
        // Only a line that leaves its cell is clipped: a clip per cell
        // would cost every PDF page a clip path per cell.
        const bool inside = x >= cell.left && x + width <= cell.right && lineTop >= cell.top &&
                            lineTop + lineHeight <= cell.bottom;
        dc.ExtTextOut(x, lineTop, inside ? 0u : UINT{ETO_CLIPPED}, &cell, text.c_str(),
                      static_cast<UINT>(text.size()), nullptr);
    }
}

void CTable::drawHeadings(CDC& dc, CFont& bold, const Layout& layout, const Piece& piece) const {
    const qr::gdi::SelectedObject headingFont(dc, &bold);
    const CRect& rect = piece.rect;
    int x = rect.left + layout.rowHeadingWidth;
    for (size_t i = 0; i < piece.columns.size(); ++i) {
        const int c = piece.columns[i];
        const int width = layout.widths[static_cast<size_t>(c - 1)];
        drawLines(dc, layout, piece.headings[i],
                  CRect(x, rect.top, x + width, rect.top + piece.headingHeight),
                  alignmentFlags(GetColumn(c).GetHeadingAlignment()), layout.boldLineHeight, true);
        x += width;
    }
}

void CTable::drawRows(CDC& dc, const Layout& layout, const Piece& piece) const {
    const int left = piece.rect.left;
    int rowTop = piece.rect.top + piece.headingHeight;
    for (const PrintedRow& row : piece.rows) {
        if (m_bRowHeadings) {
            const std::string number = rowHeadingText(row.row).str();
            const PrintedLine heading{number, textWidth(dc, number)};
            drawLines(dc, layout, std::span<const PrintedLine>(&heading, 1),
                      CRect(left, rowTop, left + layout.rowHeadingWidth, rowTop + row.height),
                      DT_RIGHT, layout.lineHeight, false);
        }
        int x = left + layout.rowHeadingWidth;
        for (size_t i = 0; i < piece.columns.size(); ++i) {
            const int c = piece.columns[i];
            const int width = layout.widths[static_cast<size_t>(c - 1)];
            drawLines(dc, layout, row.cell(i), CRect(x, rowTop, x + width, rowTop + row.height),
                      alignmentFlags(GetColumn(c).GetAlignment()), layout.lineHeight, false);
            x += width;
        }
        rowTop += row.height;
    }
}

void CTable::drawGrid(CDC& dc, const Layout& layout, const Piece& piece, int right) const {
    const auto line = [&](int x0, int y0, int x1, int y1, int width, COLORREF colour) {
        CPen pen(PS_SOLID, width, colour);
        const qr::gdi::SelectedObject selected(dc, &pen);
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    const CRect& rect = piece.rect;
    const int left = rect.left;
    if (m_bGridlines) {
        int rowTop = rect.top + piece.headingHeight;
        for (const PrintedRow& row : piece.rows) {
            rowTop += row.height;
            line(left, rowTop, right, rowTop, layout.thinLine, kGrey);
        }
        int x = left;
        line(x, rect.top, x, piece.bottom, layout.thinLine, kGrey);
        if (m_bRowHeadings) {
            x += layout.rowHeadingWidth;
            line(x, rect.top, x, piece.bottom, layout.thinLine, kGrey);
        }
        for (const int c : piece.columns) {
            x += layout.widths[static_cast<size_t>(c - 1)];
            line(x, rect.top, x, piece.bottom, layout.thinLine, kGrey);
        }
    }
    line(left, rect.top, right, rect.top, layout.rule, kBlack);
    line(left, rect.top + piece.headingHeight, right, rect.top + piece.headingHeight,
         layout.thinLine, kBlack);
    line(left, piece.bottom, right, piece.bottom, layout.rule, kBlack);
}

void CTable::drawPiece(CDC& dc, CFont& bold, const Layout& layout, const Piece& piece) const {
    // Heading fill, text, then the lines on top.
    const CRect& rect = piece.rect;
    int right = rect.left + layout.rowHeadingWidth;
    for (const int c : piece.columns) {
        right += layout.widths[static_cast<size_t>(c - 1)];
    }
    dc.FillSolidRect(CRect(rect.left, rect.top, right, rect.top + piece.headingHeight),
                     kHeadingFill);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(kBlack);
    drawHeadings(dc, bold, layout, piece);
    drawRows(dc, layout, piece);
    drawGrid(dc, layout, piece, right);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
}

long CTable::OnPrint(CDC* dc, CPrintInfo* info) {
    if (!dc || !info) {
        return 0;
    }
    const CRect rect = info->m_rectDraw;
    const int rows = GetNumberOfRows();
    const int columns = GetNumberOfColumns();
    const int lastRow = m_lPrintLastRow < 1 ? rows : std::min<int>(m_lPrintLastRow, rows);
    const int lastColumn =
        m_lPrintLastColumn < 1 ? columns : std::min<int>(m_lPrintLastColumn, columns);
    const int firstRow = static_cast<int>(std::max<long>(m_lPrintRow, 1));
    const int firstColumn = static_cast<int>(std::max<long>(m_lPrintColumn, 1));
    if (firstColumn > lastColumn) {
        // Nothing of the rows can be shown: they are done too.
        m_lPrintRow = std::max<long>(m_lPrintRow, lastRow + 1);
        return 0;
    }
    if (rect.IsRectEmpty()) {
        return 0;
    }

    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    CFont normal;
    CFont bold;
    if (dpiX <= 0 || dpiY <= 0 || !makeFont(normal, m_nFontSize, dpiY, false) ||
        !makeFont(bold, m_nFontSize, dpiY, true)) {
        return 0;
    }
    const qr::gdi::SelectedObject normalFont(*dc, &normal);
    Layout layout = measure(*dc, bold, rect.Width(), lastColumn);
    Piece piece;
    piece.rect = rect;
    fitBand(layout, rect.Width() - layout.rowHeadingWidth, firstColumn, lastColumn, piece);
    fitHeadings(*dc, bold, layout, piece);
    fitRows(*dc, layout, firstRow, lastRow, piece);
    const bool rowsLeft = firstRow <= lastRow;
    if ((rowsLeft && piece.rows.empty()) || rect.top + piece.headingHeight > rect.bottom) {
        return 0;
    }
    drawPiece(*dc, bold, layout, piece);
    advanceCursor(piece, firstRow, lastRow);
    return piece.bottom - rect.top;
}

void CTable::advanceCursor(const Piece& piece, int firstRow, int lastRow) {
    m_lPrintRow = piece.rows.empty() ? std::max(firstRow, lastRow + 1) : piece.rows.back().row + 1;
    m_lPrintColumn = piece.lastColumn + 1;
}
