// Scoped guards for the state of a CDC: a drawing step that selects its own
// pen, brush or font, or changes the state wholesale, puts back what it found
// however it leaves. Both act through the CDC, so they reach its output and
// its attribute device alike.
#pragma once

#include "platform/gdi/CDC.h"

#include <concepts>

namespace qr::gdi {

// Selects a font, pen or brush and, on scope exit, selects again the object
// it replaced (the attribute device's, as CDC::SelectObject answers). A null
// object selects nothing and puts nothing back; neither does a select that
// replaced no live object.
class SelectedObject {
public:
    template <typename T>
    requires std::same_as<T, CFont> || std::same_as<T, CPen> || std::same_as<T, CBrush>
    [[nodiscard]] SelectedObject(CDC& dc, T* object)
        : m_dc(dc), m_previous(object ? dc.SelectObject(object) : nullptr) {}
    // A stock object (NULL_BRUSH, BLACK_PEN, ...).
    [[nodiscard]] static SelectedObject Stock(CDC& dc, int index) {
        return SelectedObject(dc, Replaced{dc.SelectStockObject(index)});
    }
    ~SelectedObject() {
        if (m_previous) {
            m_dc.SelectObject(m_previous);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    struct Replaced {
        CGdiObject* object;
    };
    SelectedObject(CDC& dc, Replaced previous) : m_dc(dc), m_previous(previous.object) {}

    CDC& m_dc;
    CGdiObject* m_previous;
};

// Saves the whole state (objects, colours, alignment, mapping, clip) and
// restores it on scope exit; guards nest, the inner one restoring first.
class SavedDC {
public:
    [[nodiscard]] explicit SavedDC(CDC& dc) : m_dc(dc), m_saved(dc.SaveDC()) {}
    ~SavedDC() {
        if (m_saved != 0) {
            m_dc.RestoreDC(m_saved);
        }
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    CDC& m_dc;
    int m_saved;
};

} // namespace qr::gdi
