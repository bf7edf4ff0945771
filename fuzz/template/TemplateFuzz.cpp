// Any bytes as a sample template page layout: the XML load must not crash,
// and a layout loaded from anything must write a file that loads back, after
// which writing and loading again changes nothing.
#include "host/template/CCompoundPrintTemplate.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CCompoundPrintTemplate layout;
    if (!layout.LoadTemplateText(text, "fuzz.xml")) {
        if (layout.GetErrorText().IsEmpty() || layout.GetWindowCount() != 0) {
            std::abort();
        }
        return 0;
    }
    CCompoundPrintTemplate first;
    const std::string written = layout.GetTemplateText();
    if (!first.LoadTemplateText(written, "written.xml") ||
        first.GetWindowCount() != layout.GetWindowCount()) {
        std::abort();
    }
    CCompoundPrintTemplate second;
    const std::string again = first.GetTemplateText();
    if (!second.LoadTemplateText(again, "again.xml") || second.GetTemplateText() != again) {
        std::abort();
    }
    CString id;
    CRect rect;
    second.GetPrintWindowID(CSize(1000, 700), CPoint(500, 350), id);
    second.GetScaledPrintRect(id, CSize(1000, 700), rect);
    return 0;
}
