#include "cli/RangeCheck.h"

#include "host/dataset/CQuanDataManager.h"
#include "print/CQuanReportInfo.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qr::cli {

RangeLimits LimitsOf(const CQuanDataManager& manager) {
    RangeLimits limits;
    limits.groups = manager.GetNumberOfGroups();
    for (int g = 1; g <= limits.groups; ++g) {
        limits.samples = std::max(limits.samples, manager.GetNumberOfSamples(g));
        limits.compounds =
            std::max(limits.compounds, manager.GetNumberOfCompounds(manager.GetGroupMethodID(g)));
    }
    return limits;
}

std::string CheckRangeText(const std::string& text, int low, int high) {
    if (text.empty()) {
        return "";
    }
    const int count = CQuanReportInfo::ParseRangeText(text.c_str(), nullptr, 0);
    if (count == 0) {
        return "This is not a valid print range";
    }
    std::vector<UINT> numbers(static_cast<size_t>(count));
    CQuanReportInfo::ParseRangeText(text.c_str(), numbers.data(), count);
    for (UINT n : numbers) {
        const int value = static_cast<int>(n);
        if (value < low || value > high) {
            char message[80];
            std::snprintf(message, sizeof message, "Please enter a range from %ld to %ld",
                          static_cast<long>(low), static_cast<long>(high));
            return message;
        }
    }
    return "";
}

} // namespace qr::cli
