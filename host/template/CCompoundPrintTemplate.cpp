/*
 * Keeps named rectangles on a page, in the page's own float units, and maps them to and from a
 * target of another size. Windows come from XML text, from another template or from a generated
 * grid, and all of them enter through Add, where the first window under an id wins. Both loaders
 * drop the old windows and share parse, while fail empties the set again, so a load that returns
 * false leaves no windows and a message in m_error. The page size is separate state: a layout
 * without a PAGE element keeps the one set before. GetTemplateText writes the form that parse
 * reads.
 */
#include "host/template/CCompoundPrintTemplate.h"

#include "host/template/TemplateNumbers.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <new>
#include <pugixml.hpp>
#include <string>

using qr::templates::LeadingFloat;
using qr::templates::ShortestFloat;
using qr::templates::TruncateToLong;

namespace {

// Declarations, comments, processing instructions and a document type become
// nodes, so that a file beginning with one of them fails the rule that the
// root is the document's first node. No DTD is read and no entity beyond
// XML's own is expanded: pugixml knows no others.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// Turns a byte offset into "line:column", both from 1, with the offset clamped to the text. For
// "ab\ncd" and offset 4 the line feed at 2 makes the line start 3, which gives "2:2". Columns
// count bytes, not characters.
std::string lineAndColumn(std::string_view text, ptrdiff_t offset) {
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(0, offset)));
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t at = 0; at < end; ++at) {
        if (text[at] == '\n') {
            ++line;
            lineStart = at + 1;
        }
    }
    return std::to_string(line) + ":" + std::to_string(end - lineStart + 1);
}

// A missing attribute does not stop the load: pugixml gives an empty string for it, which goes to
// LeadingFloat like any other text.
float number(const pugi::xml_node& node, const char* name) {
    return LeadingFloat(node.attribute(name).value());
}

} // namespace

// Right and bottom are converted from the float sums, not from the converted position plus size.
// With x 0.5 and w 0.5 the right edge is 1, where adding the parts after truncation would give 0.
void CCompoundPrintWindow::SetRect(CRect& rect) const {
    rect.SetRect(TruncateToLong(m_x), TruncateToLong(m_y), TruncateToLong(m_x + m_w),
                 TruncateToLong(m_y + m_h));
}

// The left and top edges are outside, the right and bottom edges inside, so two windows that share
// an edge never both claim a point on it. With x 10 and w 20, 10 misses and 30 hits.
bool CCompoundPrintWindow::CheckBounds(float px, float py) const {
    return m_x < px && px <= m_x + m_w && m_y < py && py <= m_y + m_h;
}

void CCompoundPrintTemplate::SetPageSize(float width, float height) {
    m_pageWidth = width;
    m_pageHeight = height;
}

void CCompoundPrintTemplate::GetPageSize(float& width, float& height) const {
    width = m_pageWidth;
    height = m_pageHeight;
}

bool CCompoundPrintTemplate::LoadTemplate(const char* file) {
    m_windows.clear();
    const CString name = file ? file : "";
    try {
        std::string text;
        std::string error;
        if (!qr::os::ReadWholeFile(name.str(), text, error,
                                   qr::os::ReadLimit{kMaxFileSize, "a template layout"})) {
            // The reader's message is kept as it is, without the name prefix that fail adds; the
            // windows are already gone here.
            m_error = error;
            return false;
        }
        return parse(text, name);
    } catch (const std::bad_alloc&) {
        return fail(name, "out of memory");
    } catch (...) {
        return fail(name, "cannot be read");
    }
}

bool CCompoundPrintTemplate::LoadTemplateText(std::string_view text, const CString& sourceName) {
    m_windows.clear();
    try {
        // Text handed over directly obeys the same size limit as a file; exactly kMaxFileSize
        // bytes still pass.
        if (text.size() > kMaxFileSize) {
            return fail(sourceName, "larger than " + std::to_string(kMaxFileSize) + " bytes");
        }
        return parse(text, sourceName);
    } catch (const std::bad_alloc&) {
        return fail(sourceName, "out of memory");
    } catch (...) {
        return fail(sourceName, "cannot be read");
    }
}

// Returns false so that callers can return its result directly. Clearing here also removes windows
// added before an exception cut parse short.
bool CCompoundPrintTemplate::fail(const CString& sourceName, const std::string& what) {
    m_windows.clear();
    m_error = sourceName.str() + ": " + what;
    return false;
}

bool CCompoundPrintTemplate::parse(std::string_view text, const CString& sourceName) {
    m_error.Empty();
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), kParseOptions);
    if (!result) {
        return fail(CString(sourceName.str() + ":" + lineAndColumn(text, result.offset)),
                    std::string("not well-formed XML: ") + result.description());
    }
    const pugi::xml_node root = doc.first_child();
    if (root.type() != pugi::node_element || std::string_view(root.name()) != kRootElement) {
        return fail(sourceName, std::string("does not begin with the element <") + kRootElement +
                                    "> (an XML declaration, comment or other root is refused)");
    }
    // Comments are nodes under kParseOptions, so a root holding only a comment passes and loads no
    // windows; one holding only white space fails.
    if (!root.first_child()) {
        return fail(sourceName, std::string("<") + kRootElement + "> holds nothing");
    }
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::string_view element = node.name();
        // Only direct children of the root are read, and unknown elements are skipped. The last
        // PAGE wins, but of several windows with one name the first stays.
        if (element == "PAGE") {
            SetPageSize(number(node, "width"), number(node, "height"));
        } else if (element == "WINDOW") {
            Add(node.attribute("name").value(),
                CCompoundPrintWindow(number(node, "x"), number(node, "y"), number(node, "w"),
                                     number(node, "h")));
        }
    }
    return true;
}

std::string CCompoundPrintTemplate::GetTemplateText() const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRootElement);
    pugi::xml_node page = root.append_child("PAGE");
    page.append_attribute("width") = ShortestFloat(m_pageWidth).c_str();
    page.append_attribute("height") = ShortestFloat(m_pageHeight).c_str();
    for (const auto& [id, window] : m_windows) {
        pugi::xml_node node = root.append_child("WINDOW");
        node.append_attribute("name") = id.GetString();
        node.append_attribute("x") = ShortestFloat(window.GetX()).c_str();
        node.append_attribute("y") = ShortestFloat(window.GetY()).c_str();
        node.append_attribute("w") = ShortestFloat(window.GetWidth()).c_str();
        node.append_attribute("h") = ShortestFloat(window.GetHeight()).c_str();
    }
    // pugixml may hand over the output in several chunks, so each is appended.
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // Without this flag pugixml writes an XML declaration first, and parse would refuse the result
    // because the root must be the first node.
    doc.save(writer, "  ", pugi::format_default | pugi::format_no_declaration);
    return writer.text;
}

// The list is emptied first; false means the template has no windows.
bool CCompoundPrintTemplate::GetTemplateIDList(CStringArray& ids) const {
    ids.RemoveAll();
    for (const auto& entry : m_windows) {
        ids.Add(entry.first);
    }
    return !m_windows.empty();
}

bool CCompoundPrintTemplate::GetWindow(const CString& id, CCompoundPrintWindow& window) const {
    const auto found = m_windows.find(id);
    if (found == m_windows.end()) {
        return false;
    }
    window = found->second;
    return true;
}

bool CCompoundPrintTemplate::GetPrintRect(const CString& id, CRect& rect) const {
    CCompoundPrintWindow window;
    if (!GetWindow(id, window)) {
        return false;
    }
    window.SetRect(rect);
    return true;
}

// Scales the rectangle already cut to whole page units, then cuts again. On a page 200 wide and a
// target 600 wide, a left edge of 10.5 becomes 10 and then 30, not 31. A page side of 0 counts as
// 1, which avoids dividing by zero.
bool CCompoundPrintTemplate::GetScaledPrintRect(const CString& id, CSize size, CRect& rect) const {
    CRect unscaled;
    if (!GetPrintRect(id, unscaled)) {
        return false;
    }
    const float fx = static_cast<float>(size.cx) / (m_pageWidth == 0 ? 1 : m_pageWidth);
    const float fy = static_cast<float>(size.cy) / (m_pageHeight == 0 ? 1 : m_pageHeight);
    rect.SetRect(TruncateToLong(static_cast<float>(unscaled.left) * fx),
                 TruncateToLong(static_cast<float>(unscaled.top) * fy),
                 TruncateToLong(static_cast<float>(unscaled.right) * fx),
                 TruncateToLong(static_cast<float>(unscaled.bottom) * fy));
    return true;
}

// Where windows overlap, the first in the container's order is reported.
bool CCompoundPrintTemplate::GetPrintWindowID(float px, float py, CString& id) const {
    for (const auto& [name, window] : m_windows) {
        if (window.CheckBounds(px, py)) {
            id = name;
            return true;
        }
    }
    return false;
}

// Maps a target point back to page units: with page width 200 and target width 600, x 300 becomes
// 100.
bool CCompoundPrintTemplate::GetPrintWindowID(const CSize& size, const CPoint& point,
                                              CString& id) const {
    if (size.cx == 0 || size.cy == 0) {
        return false;
    }
    const float px = m_pageWidth / static_cast<float>(size.cx) * static_cast<float>(point.x);
    const float py = m_pageHeight / static_cast<float>(size.cy) * static_cast<float>(point.y);
    return GetPrintWindowID(px, py, id);
}

// Merges rather than replaces: windows already here keep their rectangle when ids clash, and the
// page size is not taken over. Null or the template itself changes nothing and still returns true.
bool CCompoundPrintTemplate::Copy(const CCompoundPrintTemplate* other) {
    if (other && other != this) {
        for (const auto& [id, window] : other->m_windows) {
            Add(id, window);
        }
    }
    return true;
}

// Lays out square windows from the top left corner, sized by the tighter direction. Four columns
// and two rows on 400 by 400 give cell 100, gap 10, side 90 and margin 5, so columns start at 5,
// 105, 205 and 305 and the lower half stays empty. Counts below 1 leave a page without windows.
bool CCompoundPrintTemplate::SetDefaultTemplate(int columns, int rows, float width, float height) {
    m_windows.clear();
    SetPageSize(width, height);
    if (rows < 1 || columns < 1) {
        return true;
    }
    const float cell =
        std::min(width / static_cast<float>(columns), height / static_cast<float>(rows));
    const float gap = cell * 0.1f;
    const float side = cell - gap;
    const float margin = gap * 0.5f;
    const float step = gap + side;
    float y = margin;
    for (int r = 0; r < rows; ++r, y += step) {
        float x = margin;
        for (int c = 0; c < columns; ++c, x += step) {
            CString id;
            // The id names the column first, then the row, both from 1: c 1 and r 0 give "( 2, 1
            // )".
            id.Format("( %i, %i )", c + 1, r + 1);
            Add(id, CCompoundPrintWindow(x, y, side, side));
        }
    }
    return true;
}

// Returns false and keeps the existing window when the id is taken.
bool CCompoundPrintTemplate::Add(const CString& id, const CCompoundPrintWindow& window) {
    return m_windows.emplace(id, window).second;
}
