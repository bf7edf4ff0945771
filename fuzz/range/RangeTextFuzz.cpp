// Any text as a range edit ("1-3,5"): counting and filling give the same
// numbers, a list written back as range text reads back as the same list
// (when it has no run that turns, which the writer folds on purpose), the
// separate-samples cursor hands out the list in order, and the command
// line's check of the text never crashes.
#include "cli/RangeCheck.h"
#include "print/CQuanReportInfo.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each cursor pass re-reads the list, so a walk costs the square of its length.
constexpr int kMaxWalked = 64;
// A range can expand to a million entries; beyond this only the counts are
// checked, so the fuzzer spends its time on the text rather than on long lists.
constexpr int kMaxConverted = 1 << 12;

std::vector<UINT> toVector(const CUIntArray& list) {
    return {list.begin(), list.end()};
}

// True when two steps of one in a row go opposite ways (1,2,1), the one shape
// that range text writes as a shorter run.
bool hasTurningRun(const std::vector<UINT>& list) {
    long long previous = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        const long long step = static_cast<long long>(list[i]) - list[i - 1];
        const bool unit = step == 1 || step == -1;
        if (unit && previous != 0 && step != previous) {
            return true;
        }
        previous = unit ? step : 0;
    }
    return false;
}

void checkCounts(const std::string& text) {
    const int count = CQuanReportInfo::ParseRangeText(text.c_str(), nullptr, 0);
    std::vector<UINT> numbers(static_cast<size_t>(count) + 1);
    if (count < 0 ||
        CQuanReportInfo::ParseRangeText(text.c_str(), numbers.data(), count) != count ||
        CQuanReportInfo::ParseRangeText(text.c_str(), numbers.data(), count / 2) != count / 2) {
        std::abort();
    }
}

void checkRoundTrip(const std::string& text) {
    CUIntArray list;
    CQuanReportInfo::ConvertStringToArray(text.c_str(), list);
    const std::vector<UINT> numbers = toVector(list);
    if (hasTurningRun(numbers)) {
        return;
    }
    const CString written = CQuanReportInfo::ConvertArrayToString(list);
    CUIntArray reread;
    CQuanReportInfo::ConvertStringToArray(written, reread);
    if (toVector(reread) != numbers) {
        std::abort();
    }
}

void checkSeparateCursor(const std::string& text) {
    CUIntArray list;
    CQuanReportInfo::ConvertStringToArray(text.c_str(), list);
    if (list.GetSize() > kMaxWalked) {
        return;
    }
    CQuanReportInfo info;
    info.SetSamples(text.c_str());
    info.SetPrintSeparate(true);
    for (UINT expected : list) {
        if (info.GetNextPrintSample() != static_cast<int>(expected)) {
            std::abort();
        }
    }
    if (info.GetPrintSamplesRemain() || info.GetNextPrintSample() != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The edits hold text up to the first zero byte.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    checkCounts(text);
    if (CQuanReportInfo::ParseRangeText(text.c_str(), nullptr, 0) > kMaxConverted) {
        return 0;
    }
    checkRoundTrip(text);
    checkSeparateCursor(text);
    for (const auto& [low, high] : {std::pair{1, 12}, std::pair{0, INT_MAX}, std::pair{1, 0}}) {
        if (const std::string message = qr::cli::CheckRangeText(text, low, high);
            text.empty() && !message.empty()) {
            std::abort(); // an empty text means everything and is always accepted
        }
    }
    return 0;
}
