// qr_format_doc: prints the report format reference, or writes the file a
// new report format saves.
//   qr_format_doc markdown > docs/report-format.md
//   qr_format_doc ini examples/default-format.ini
#include "format/CReportFormat.h"
#include "format/ReportFormatDoc.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "markdown" && argc == 2) {
        const std::string text = qr::format::ReportFormatMarkdown();
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
    }
    if (mode == "ini" && argc == 3) {
        const CReportFormat format;
        if (!format.SaveReportFormatToFile(argv[2], "")) {
            std::fprintf(stderr, "qr_format_doc: %s\n", format.GetFileProblems().front().c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: qr_format_doc markdown | qr_format_doc ini FILE\n");
    return 2;
}
