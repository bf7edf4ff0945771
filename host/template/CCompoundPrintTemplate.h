// The page layout of a sample template page: named rectangles (windows) on a
// page of a given size, read from an XML file. The format is described in
// docs/templates.md.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// One rectangle in template units.
class CCompoundPrintWindow {
public:
    // Zero rather than undefined: a window read from a file may lack numbers.
    CCompoundPrintWindow() = default;
    CCompoundPrintWindow(float x, float y, float w, float h) : m_x(x), m_y(y), m_w(w), m_h(h) {}

    void SetWindow(float x, float y, float w, float h) { *this = CCompoundPrintWindow(x, y, w, h); }
    // (x, y, x + w, y + h), each truncated toward zero.
    void SetRect(CRect& rect) const;
    // The left and top edges are outside, the right and bottom edges inside.
    bool CheckBounds(float px, float py) const;

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_w; }
    float GetHeight() const { return m_h; }

private:
    float m_x = 0;
    float m_y = 0;
    float m_w = 0;
    float m_h = 0;
};

class CCompoundPrintTemplate {
public:
    // A layout is a few kilobytes; anything larger is not one.
    static constexpr size_t kMaxFileSize = 1u << 20;
    static constexpr const char* kRootElement = "BREVANT_TEMPLATE";

    CCompoundPrintTemplate() = default;
    virtual ~CCompoundPrintTemplate() = default;
    CCompoundPrintTemplate(const CCompoundPrintTemplate&) = default;
    CCompoundPrintTemplate& operator=(const CCompoundPrintTemplate&) = default;

    void SetPageSize(float width, float height);
    void GetPageSize(float& width, float& height) const;

    // Reads the layout file. False, with GetErrorText naming the file (and the
    // line and column of a malformed one), when it cannot be read or is not a
    // layout; the windows are then gone and the page size is whatever the
    // file set before the failure. Never throws.
    bool LoadTemplate(const char* file);
    // The same from text; sourceName names it in messages.
    bool LoadTemplateText(std::string_view text, const CString& sourceName);
    const CString& GetErrorText() const { return m_error; }

    // The layout as a file LoadTemplate reads back to the same windows.
    std::string GetTemplateText() const;

    // Removes the windows; the page size stays.
    void RemoveAll() { m_windows.clear(); }
    int GetWindowCount() const { return static_cast<int>(m_windows.size()); }

    // Replaces ids with the window IDs in map order; true when there is one.
    bool GetTemplateIDList(CStringArray& ids) const;
    bool GetPrintRect(const CString& id, CRect& rect) const;
    // The rectangle scaled from the page to an area of the given size,
    // relative to the area's top left.
    bool GetScaledPrintRect(const CString& id, CSize size, CRect& rect) const;
    bool GetWindow(const CString& id, CCompoundPrintWindow& window) const;

    // The first window, in map order, that holds the point.
    bool GetPrintWindowID(float px, float py, CString& id) const;
    // The same for a point of an area of the given size.
    bool GetPrintWindowID(const CSize& size, const CPoint& point, CString& id) const;

    // Adds the other's windows; this template's windows and page size win.
    bool Copy(const CCompoundPrintTemplate* other);

    // A grid of square windows named "( column, row )" from 1 on the given
    // page. Public (the text keeps it to the editor) because the template
    // command writes it as a file.
    bool SetDefaultTemplate(int columns, int rows, float width, float height);

private:
    // The first window with an ID wins.
    bool Add(const CString& id, const CCompoundPrintWindow& window);
    bool fail(const CString& sourceName, const std::string& what);
    bool parse(std::string_view text, const CString& sourceName);

    // CString orders by bytes: case-sensitive, 'B' < 'b' < 'c'.
    std::map<CString, CCompoundPrintWindow> m_windows;
    float m_pageWidth = 0;
    float m_pageHeight = 0;
    CString m_error;
};
