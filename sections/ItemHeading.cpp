/*
 * Turns the shown columns of a heading into lines of text and prints them down the page. Layout
 * measures and wraps without drawing, so a caller can ask for the height first; Print then sends
 * the lines through Line, which decides on page breaks. Drawing and starting a page are left to
 * the HeadingPage. Measuring uses the font selected in the device context, so the heading's bold
 * font has to be selected before Layout runs.
 */
#include "sections/ItemHeading.h"

#include "host/controls/CColumns.h"
#include "host/table/CellText.h"
#include "outputs/ColumnText.h"
#include "platform/gdi/CDC.h"

#include <climits>
#include <vector>

namespace qr::sections {

namespace {

// text as lines of at most width, wrapped at blanks (a word wider than the
// line breaks between characters) when it is wider.
std::vector<CString> fittedLines(const CDC& dc, const CString& text, int width) {
    // Text that fits is returned untouched, and empty text gives one empty line.
    if (dc.GetTextExtent(text).cx <= width) {
        return {text};
    }
    std::vector<CString> lines;
    for (const std::string& line : qr::table::FitCellText(dc, text.str(), width, true, INT_MAX)) {
        lines.emplace_back(line);
    }
    return lines;
}

} // namespace

// The returned function holds a reference to info, so info must outlive it; the same goes for
// record in MethodFields.
FieldText SampleInfoFields(const CDatafileSampleInfo& info) {
    return [&info](const CColumn& column) { return SampleInfoFieldText(column, info); };
}

FieldText MethodFields(const CMethodRecord& record) {
    return [&record](const CColumn& column) { return MethodFieldText(column, record); };
}

int HeadingLines::Height(int lineHeight) const {
    return (static_cast<int>(lines.size()) + (anyShown ? 1 : 0)) * lineHeight;
}

ItemHeading::ItemHeading(const CDC& dc, HeadingPage& page, const HeadingLayout& layout)
    : m_dc(dc), m_page(page), m_layout(layout) {
}

int ItemHeading::Line(int y, const CString& text, bool bold) {
    const int height = bold ? m_layout.boldHeight : m_layout.normalHeight;
    // With bottom 1000 and a height of 40, a line at 960 ends on the edge and stays, while one at
    // 970 moves on. The test against top prevents a break that would gain no room.
    if (m_layout.breakPages && y + height > m_layout.bottom && y > m_layout.top) {
        y = m_page.ContinueHeadingOnNextPage(bold);
    }
    m_page.PrintHeadingLine(y, text);
    return y + height;
}

CString ItemHeading::allButLastLine(const CString& text, std::vector<CString>& lines) const {
    std::vector<CString> parts = fittedLines(m_dc, text, m_layout.wrapWidth);
    if (parts.empty()) {
        return CString();
    }
    // The empty case has returned above, so end() - 1 is valid.
    lines.insert(lines.end(), parts.begin(), parts.end() - 1);
    return parts.back();
}

HeadingLines ItemHeading::Layout(const CColumns& columns, const FieldText& text) const {
    HeadingLines heading;
    std::vector<CString>& lines = heading.lines;
    CString line;
    for (int i = 0; i < columns.GetTotal(); ++i) {
        CColumn column;
        if (!columns.Get(i, column) || !column.GetShown()) {
            continue;
        }
        heading.anyShown = true;
        const CString field = text(column);
        if (m_layout.fieldPerLine) {
            const CString last = allButLastLine(field, lines);
            lines.push_back(last);
            continue;
        }
        // The separator ends the full line, so no line begins with it and
        // none is the separator alone.
        if (!line.IsEmpty() && m_dc.GetTextExtent(line + field).cx > m_layout.wrapWidth) {
            lines.push_back(line + ", ");
            line = field;
        } else {
            line += line.IsEmpty() ? CString() : CString(", ");
            line += field;
        }
        // The last part stays open, so the next field can still join it.
        line = allButLastLine(line, lines);
    }
    if (!m_layout.fieldPerLine) {
        // Runs with no column shown too, which leaves one empty line.
        lines.push_back(line);
    }
    return heading;
}

int ItemHeading::Print(int y, const HeadingLines& heading) {
    for (const CString& line : heading.lines) {
        y = Line(y, line, true);
    }
    return heading.anyShown ? y + m_layout.boldHeight : y;
}

int ItemHeading::Fields(int y, const CColumns& columns, const FieldText& text) {
    return Print(y, Layout(columns, text));
}

} // namespace qr::sections
