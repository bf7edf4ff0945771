// Two PDF files compared as a reader sees them: every page rendered with
// pdftoppm and compared pixel by pixel, and the text pdftotext reads.
#pragma once

#include <string>

namespace qr::test {

struct PageDifference {
    int pages = 0;         // pages of a; -1 when the files' page counts differ
    double worstShare = 1; // the largest share of differing pixels on a page
    int worstPage = 0;     // the page it is on, from 1
    std::string problem;   // what stopped the comparison, "" when none did
};

// Renders both files at dpi and compares them page by page: a pixel differs
// when one of its channels differs by more than tolerance levels (of 255).
PageDifference ComparePages(const std::string& a, const std::string& b, int dpi, int tolerance = 0);

// The text of the whole file as pdftotext gives it; raw: in the order the
// pages draw it (-raw) rather than as pdftotext arranges it on the page.
std::string PdfText(const std::string& pdf, bool raw = false);

} // namespace qr::test
