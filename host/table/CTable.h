// CTable: the table control. It owns a set of columns, rows of cell text, a
// heading row and optional row headings (row numbers), and prints itself
// onto a device context one page piece at a time from its print cursor, or
// renders itself as tab-separated text. docs/tables.md describes the layout
// rules (column widths, bands, wrapping, grid lines, colours).
//
// Print cursor. Rows and columns count from 1; the columns are the shown
// columns of the table's set. OnPrint prints rows cursor row .. last row
// (the table's last row when the cursor's last row is below 1) over the band
// of columns that starts at the cursor column and fits the width, ending at
// the cursor's last column (likewise the table's last column when below 1).
// Afterwards:
//   - cursor row is the next row to print, or last row + 1 once every row of
//     the band is printed;
//   - cursor column is the first column after the band printed, or last
//     column + 1 after the last band.
// When not even one row fits below the headings nothing is printed, the
// cursor stays and OnPrint returns 0 (the caller starts a new page); a row
// taller than a whole page is printed cut to the rectangle instead, so a
// caller that pages on always gets to the end.
#pragma once

#include "host/controls/CColumns.h"
#include "platform/app/CWnd.h"
#include "platform/core/CString.h"

#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

class CDC;
class CFont;
class CPrintInfo;

// What GetRowProperties reports about a row.
struct CTableRowProperties {
    // Height of a one-line row in twips (1/1440 inch); a row whose cells wrap
    // onto n lines is (n - 1) line heights taller when printed.
    long m_lHeight = 0;
    bool m_bMultiLine = false;
};

class CTable : public CWnd {
public:
    // Twips (1/1440 inch) to HIMETRIC (1/100 mm).
    static constexpr double m_dTWIPStoHIMETRIC = 2540.0 / 1440.0;
    // Parts of the table AppendToString writes (a bit mask).
    enum eTextParts { eTextHeadings = 1, eTextCells = 2, eTextRowHeadings = 4 };
    // The most lines a multi-line cell grows to; further text is cut with an
    // ellipsis on the last line.
    static constexpr int m_nMaxCellLines = 6;
    static constexpr int m_nMaxHeadingLines = 3;

    CTable();
    ~CTable() override;

    using CWnd::Create;
    // Creates the control as a hidden child window (WS_VISIBLE is ignored:
    // the control only prints). file and options are accepted for the
    // framework's signature; a table keeps nothing on disk.
    BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                LPCSTR file = nullptr, DWORD options = 0);

    // Columns. An empty set means the table's default columns.
    void SetColumns(const CColumns& columns);
    const CColumns& GetColumns() const { return m_columns; }
    // The columns a table shows when given none; none for a plain table.
    virtual void GetDefaultColumns(CColumns& columns) const;
    // The shown columns (from 1), as the table lays them out.
    int GetNumberOfColumns() const { return static_cast<int>(m_shown.size()); }
    const CColumn& GetColumn(int column) const;
    // The index (from 1) of the shown column with this identifier, 0 if none.
    int FindColumn(LONG identifier) const;

    // Rows (from 1). Cells of a new row are empty.
    int GetNumberOfRows() const { return static_cast<int>(m_rows.size()); }
    int AddRow();
    void RemoveAllRows() {
        m_rows.clear();
        ++m_contentRevision;
    }
    // Changes whenever rows, cells or columns change (sorting keeps it), so
    // that a caller can tell whether rows it filled are still as it left them.
    unsigned long GetContentRevision() const { return m_contentRevision; }
    // Text of a cell; a number given with it is what the column sorts by
    // (otherwise a text that reads as a number sorts as one). False outside
    // the table.
    bool SetCellText(int row, int column, const CString& text);
    bool SetCellText(int row, int column, const CString& text, double number);
    CString GetCellText(int row, int column) const;

    // Sorting: by the shown column with this identifier (-1: none, rows keep
    // their order). ApplySort sorts the rows now; equal cells keep their order,
    // empty cells go last in both directions.
    void SetSortColumn(LONG identifier, bool ascending);
    LONG GetSortColumn() const { return m_lSortColumn; }
    bool GetSortAscending() const { return m_bSortAscending; }
    virtual void ApplySort();

    // Appearance.
    void SetGridlines(bool on) { m_bGridlines = on; }
    bool GetGridlines() const { return m_bGridlines; }
    void SetRowHeadings(bool on) { m_bRowHeadings = on; }
    bool GetRowHeadings() const { return m_bRowHeadings; }
    void SetCellMultiLine(bool on) { m_bCellMultiLine = on; }
    bool GetCellMultiLine() const { return m_bCellMultiLine; }
    // The widest a fitted column gets, in percent of the width the table
    // prints in (default 33, from 10 to 100); a column is never wider than
    // 2 inches either.
    void SetMaxColumnShare(int percent);
    int GetMaxColumnShare() const { return m_nMaxColumnShare; }
    // Whether a band after the first starts with the first column again,
    // the column that names the rows (off by default).
    void SetRepeatFirstColumn(bool on) { m_bRepeatFirstColumn = on; }
    bool GetRepeatFirstColumn() const { return m_bRepeatFirstColumn; }
    // Font size in tenths of a point (default 80); face "Arial".
    void SetFontSize(int tenthsOfPoint);
    int GetFontSize() const { return m_nFontSize; }
    // Row 0 is the first row; false for a row the table does not have.
    BOOL GetRowProperties(long row, CTableRowProperties& properties) const;
    // The height in twips of a row of one line in the table's font, whether
    // or not the table has rows yet.
    long GetLineRowHeight() const;

    // Print cursor (see the top of this file).
    long GetPrintRow() const { return m_lPrintRow; }
    void SetPrintRow(long row) { m_lPrintRow = row; }
    long GetPrintLastRow() const { return m_lPrintLastRow; }
    void SetPrintLastRow(long row) { m_lPrintLastRow = row; }
    long GetPrintColumn() const { return m_lPrintColumn; }
    void SetPrintColumn(long column) { m_lPrintColumn = column; }
    long GetPrintLastColumn() const { return m_lPrintLastColumn; }
    void SetPrintLastColumn(long column) { m_lPrintLastColumn = column; }

    // Prints from the cursor into info->m_rectDraw, from its top; returns the
    // height used in device units and moves the cursor.
    virtual long OnPrint(CDC* dc, CPrintInfo* info);

    // Replaces text with the table: the parts of eTextParts, cells separated
    // by tabs, every line ended by "\r\n". row and column (from 1) limit the
    // text to one row or one column; -1 means all. Line breaks and tabs inside
    // a cell become blanks. Returns the number of lines written.
    int AppendToString(CString& text, int parts, long row, long column) const;

private:
    struct Cell {
        CString text;
        std::optional<double> number;
    };
    struct FittedColumns;
    struct Layout;
    struct PrintedLine;
    struct PrintedRow;
    struct Piece;

    void rebuildShown();
    bool validCell(int row, int column) const;
    // The cell's text; the cell must be valid.
    const CString& cellText(int row, int column) const {
        return m_rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)].text;
    }
    // OnPrint's steps, with the normal font selected: measure (line heights
    // and column widths, measuring the text of fitted columns once per
    // content revision, for the rows too), fit the band of columns, its
    // headings and the rows (each row's cells as lines), draw the piece,
    // then move the cursor past it.
    Layout measure(CDC& dc, CFont& bold, int width, int lastColumn) const;
    const FittedColumns& fittedColumns(CDC& dc, CFont& bold, const Layout& layout, int available,
                                       int lastColumn) const;
    void fitColumnWidths(CDC& dc, CFont& bold, const Layout& layout, FittedColumns& fitted) const;
    void narrowToWidth(CDC& dc, CFont& bold, const Layout& layout, FittedColumns& fitted) const;
    int wrapFloor(CDC& dc, CFont& bold, const Layout& layout, const FittedColumns& fitted,
                  int column) const;
    void fitBand(Layout& layout, int available, int firstColumn, int lastColumn,
                 Piece& piece) const;
    void fitHeadings(CDC& dc, CFont& bold, Layout& layout, Piece& piece) const;
    PrintedRow fitRow(const CDC& dc, const Layout& layout, int row,
                      std::span<const int> columns) const;
    void fitRows(const CDC& dc, const Layout& layout, int firstRow, int lastRow,
                 Piece& piece) const;
    void drawPiece(CDC& dc, CFont& bold, const Layout& layout, const Piece& piece) const;
    void drawHeadings(CDC& dc, CFont& bold, const Layout& layout, const Piece& piece) const;
    void drawRows(CDC& dc, const Layout& layout, const Piece& piece) const;
    void drawGrid(CDC& dc, const Layout& layout, const Piece& piece, int right) const;
    static void drawLines(CDC& dc, const Layout& layout, std::span<const PrintedLine> lines,
                          const CRect& cell, UINT alignment, int lineHeight, bool fromBottom);
    void advanceCursor(const Piece& piece, int firstRow, int lastRow);
    CString rowHeadingText(int row) const { return CString(std::to_string(row)); }

    CColumns m_columns;
    std::vector<CColumn> m_shown;
    std::vector<std::vector<Cell>> m_rows;
    unsigned long m_contentRevision = 0;
    LONG m_lSortColumn = -1;
    bool m_bSortAscending = true;
    bool m_bGridlines = true;
    bool m_bRowHeadings = false;
    bool m_bCellMultiLine = true;
    int m_nFontSize = 80;
    int m_nMaxColumnShare = 33;
    bool m_bRepeatFirstColumn = false;
    // The column widths of the last OnPrint, kept while what they were
    // measured from stays: a long table would otherwise measure every row
    // on every page.
    mutable std::unique_ptr<const FittedColumns> m_fitted;
    // The content revision, column and direction the rows are sorted by.
    std::optional<std::tuple<unsigned long, LONG, bool>> m_sortedFor;
    long m_lPrintRow = 1;
    long m_lPrintLastRow = -1;
    long m_lPrintColumn = 1;
    long m_lPrintLastColumn = -1;
};
