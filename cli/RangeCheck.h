// Range text given on the command line is read strictly first, so a typing
// slip is not read as some other range; then it is checked the way the
// report's print dialog checks its edits, with the dialog's own messages.
#pragma once

#include <string>

class CQuanDataManager;

namespace qr::cli {

// The highest group, sample and compound position of a dataset, as the print
// dialog gets them: the number of groups, the largest sample count of a
// group and the largest compound count of a group's method.
struct RangeLimits {
    int groups = 0;
    int samples = 0;
    int compounds = 0;
};

RangeLimits LimitsOf(const CQuanDataManager& manager);

// "" when the text is empty or strict range text: numbers and ranges
// ("3-1" too) separated by commas, blanks allowed around each; otherwise what
// is wrong and where ("unexpected 'a' at character 2", characters counted
// from 1). The print request's own reading is lenient: it takes the digits
// and skips everything else, so "1a" and "0x1" would select 1.
std::string CheckRangeSyntax(const std::string& text);

// "" when the text is empty or every number of it lies in [low, high];
// otherwise the dialog's message: "This is not a valid print range" for a
// text without any number, "Please enter a range from %ld to %ld" for a
// number outside the limits.
std::string CheckRangeText(const std::string& text, int low, int high);

// "" when the -g, -s and -c range texts pass CheckRangeText against the
// limits; otherwise the first problem, after the option and its text.
std::string CheckRequestRanges(const std::string& groups, const std::string& samples,
                               const std::string& compounds, const RangeLimits& limits);

} // namespace qr::cli
