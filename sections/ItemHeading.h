// The heading above an item of a section (a sample's or a compound's
// fields, as a heading column set lists them): one field a line, or the
// fields joined by ", " and wrapped at a width, never a line that is ", "
// alone or begins with it. A line that would cross the page bottom starts
// the next page, and the heading goes on there in its font.
#pragma once

#include "platform/core/CString.h"

#include <functional>
#include <vector>

class CColumn;
class CColumns;
class CDC;
class CDatafileSampleInfo;
class CMethodRecord;

namespace qr::sections {

// The page a heading prints on; only its section can draw there.
class HeadingPage {
public:
    virtual ~HeadingPage() = default;
    // text at (0, y) in the font selected.
    virtual void PrintHeadingLine(int y, const CString& text) = 0;
    // A page break inside a heading: the next page is started and bold or
    // the normal font selected again; the y the heading goes on at.
    virtual int ContinueHeadingOnNextPage(bool bold) = 0;
};

struct HeadingLayout {
    // The width fields are wrapped at.
    int wrapWidth = 0;
    // One field a line rather than fields joined by ", ".
    bool fieldPerLine = false;
    // A line that would cross bottom goes on on the next page, unless it
    // stands at top already (where no page has more room).
    bool breakPages = true;
    int top = 0;
    int bottom = 0;
    int boldHeight = 0;
    int normalHeight = 0;
};

// A field's text for a heading column.
using FieldText = std::function<CString(const CColumn&)>;

// The sample information fields (the Sample, Sample Summary and Totals
// headings) and the method compound fields (the Compound heading).
FieldText SampleInfoFields(const CDatafileSampleInfo& info);
FieldText MethodFields(const CMethodRecord& record);

// A heading laid out and not yet printed: its lines, and whether any
// column was shown (which adds a bold line under it).
struct HeadingLines {
    std::vector<CString> lines;
    bool anyShown = false;

    // In lines of lineHeight, before any page break.
    int Height(int lineHeight) const;
};

class ItemHeading {
public:
    // Measures on dc's attribute device with the font selected there.
    ItemHeading(const CDC& dc, HeadingPage& page, const HeadingLayout& layout);

    // One line at y, in bold or the normal font; the y below it.
    int Line(int y, const CString& text, bool bold);
    // The shown columns' fields as lines, measured in the font selected
    // (the heading's bold). A field wider than the line is wrapped at
    // blanks over as many lines as it needs.
    HeadingLines Layout(const CColumns& columns, const FieldText& text) const;
    // In bold from y, and one bold line more when any column is shown; the
    // y below.
    int Print(int y, const HeadingLines& heading);
    int Fields(int y, const CColumns& columns, const FieldText& text);

private:
    // Adds the lines text wraps to but its last, which it returns.
    CString allButLastLine(const CString& text, std::vector<CString>& lines) const;

    const CDC& m_dc;
    HeadingPage& m_page;
    HeadingLayout m_layout;
};

} // namespace qr::sections
