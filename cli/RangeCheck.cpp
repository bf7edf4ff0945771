/*
 * Checks range text in two separate passes, each answering with a message or an empty string.
 * CheckRangeSyntax walks the characters through a small state machine and needs no dataset.
 * CheckRangeText lets the print request's parser read the numbers and compares them with limits,
 * which LimitsOf gathers from the dataset and CheckRequestRanges applies to each option. The
 * second pass does not repeat the first, so a caller that wants strict text has to run
 * CheckRangeSyntax itself.
 */
#include "cli/RangeCheck.h"

#include "host/dataset/CQuanDataManager.h"
#include "print/CQuanReportInfo.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace qr::cli {
namespace {

// The print request reads the numbers of range text as int.
constexpr long long kLargestNumber = std::numeric_limits<int>::max();

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character that starts at text[at], a UTF-8 sequence whole, and its
// number counted from 1: everything before it is ASCII, or the check would
// have stopped there.
std::string characterAt(const std::string& text, size_t at) {
    size_t end = at + 1;
    // A UTF-8 sequence has at most four bytes. In "1é" the é starts at index 1 and takes two
    // bytes, so end stops at 3 and the text is 'é' at character 2.
    while (end < text.size() && end < at + 4 && isContinuation(text[end])) {
        ++end;
    }
    std::string shown = "'";
    shown.append(text, at, end - at).append("' at character ").append(std::to_string(at + 1));
    return shown;
}

} // namespace

std::string CheckRangeSyntax(const std::string& text) {
    // AfterNumber means that a blank has ended the number: "1 2" is refused at character 3, while
    // "1 ,2" passes.
    enum class State { BeforeNumber, InNumber, AfterNumber };
    State state = State::BeforeNumber;
    bool inRange = false; // the number read or awaited is a range's second
    size_t numberStart = 0;
    long long value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool blank = c == ' ' || c == '\t';
        if (digit && state != State::AfterNumber) {
            if (state == State::BeforeNumber) {
                state = State::InNumber;
                numberStart = i;
                value = 0;
            }
            value = value * 10 + (c - '0');
            // Testing after each digit keeps value below 22 thousand million, so long long cannot
            // overflow however long the text is. 2147483647 passes and 2147483648 does not.
            if (value > kLargestNumber) {
                std::string problem = "the number at character ";
                return problem.append(std::to_string(numberStart + 1)).append(" is too large");
            }
        } else if (blank) {
            state = state == State::InNumber ? State::AfterNumber : state;
        } else if (state != State::BeforeNumber && (c == ',' || (c == '-' && !inRange))) {
            state = State::BeforeNumber;
            inRange = c == '-';
        } else {
            std::string problem = "unexpected ";
            return problem.append(characterAt(text, i));
        }
    }
    // Reached by "1,", by "1-" and by text of blanks alone; empty text passes.
    if (!text.empty() && state == State::BeforeNumber) {
        return "a number is missing at the end";
    }
    return "";
}

RangeLimits LimitsOf(const CQuanDataManager& manager) {
    RangeLimits limits;
    limits.groups = manager.GetNumberOfGroups();
    // Group numbers start at 1. The largest counts win: groups of 3 and 8 samples give a limit of
    // 8. Without groups all limits stay 0, so no number passes a check from 1.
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
    // The call without a buffer returns the count, which sizes the vector that the second call
    // fills.
    const int count = CQuanReportInfo::ParseRangeText(text.c_str(), nullptr, 0);
    if (count == 0) {
        return "This is not a valid print range";
    }
    std::vector<UINT> numbers(static_cast<size_t>(count));
    CQuanReportInfo::ParseRangeText(text.c_str(), numbers.data(), count);
    for (UINT n : numbers) {
        const int value = static_cast<int>(n);
        if (value < low || value > high) {
            // Two int values take at most 11 characters each, which makes 52 with the fixed text,
            // so the buffer cannot cut the message short.
            char message[80];
            std::snprintf(message, sizeof message, "Please enter a range from %ld to %ld",
                          static_cast<long>(low), static_cast<long>(high));
            return message;
        }
    }
    return "";
}

std::string CheckRequestRanges(const std::string& groups, const std::string& samples,
                               const std::string& compounds, const RangeLimits& limits) {
    const struct {
        const char* option;
        const std::string& text;
        int high;
    } ranges[] = {{"-g", groups, limits.groups},
                  {"-s", samples, limits.samples},
                  {"-c", compounds, limits.compounds}};
    // The first failing option ends the check. With 3 groups, -g 5 gives: -g "5": Please enter a
    // range from 1 to 3.
    for (const auto& range : ranges) {
        const std::string problem = CheckRangeText(range.text, 1, range.high);
        if (!problem.empty()) {
            return std::string(range.option) + " \"" + range.text + "\": " + problem;
        }
    }
    return "";
}

} // namespace qr::cli
