// Range text given on the command line is checked the way the report's print
// dialog checks its edits, with the dialog's own messages.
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

// "" when the text is empty or every number of it lies in [low, high];
// otherwise the dialog's message: "This is not a valid print range" for a
// text without any number, "Please enter a range from %ld to %ld" for a
// number outside the limits.
std::string CheckRangeText(const std::string& text, int low, int high);

} // namespace qr::cli
