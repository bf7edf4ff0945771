// Any bytes as a report format file: the INI parse and the format load must
// not crash, and a format loaded from anything must save to a file that
// loads back to the same format (save, load, save gives the same text).
#include "format/CReportFormat.h"
#include "host/controls/CMemIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CMemIniFile input;
    if (!input.ReadText(text, "fuzz.ini")) {
        return 0;
    }
    for (const char* prefix : {"", "P"}) {
        CReportFormat format;
        format.LoadReportFormatFromIni(input, prefix);
        CMemIniFile first;
        format.SaveReportFormatToIni(first, prefix);

        CMemIniFile reread;
        if (!reread.ReadText(first.GetText(), "saved.ini") || !reread.GetWarnings().empty()) {
            std::abort();
        }
        CReportFormat again;
        again.LoadReportFormatFromIni(reread, prefix);
        CMemIniFile second;
        again.SaveReportFormatToIni(second, prefix);
        if (first.GetText() != second.GetText()) {
            std::abort();
        }
    }
    return 0;
}
