// three_page_report [FOLDER]: writes FOLDER/three-page-report.pdf (default
// folder: demo-output) and prints its path.
#include "examples/three_page_report/ThreePageReport.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "demo-output";
    std::error_code error;
    // PrintThreePageReport needs an existing folder, so missing levels are made first. The
    // error_code overload does not throw on a filesystem error, and a folder that already exists
    // is no error; main goes on either way.
    std::filesystem::create_directories(folder, error);
    const qr::examples::ThreePageResult result = qr::examples::PrintThreePageReport(folder);
    if (!result.ok) {
        std::fprintf(stderr, "three_page_report: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("%s\n", result.pdfPath.c_str());
    return 0;
}
