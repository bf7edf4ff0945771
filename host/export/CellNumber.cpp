/*
 * Reads a cell's text from left to right: sign, whole digits, decimals, then an exponent or a
 * percent sign. Each part moves one position on, and the text counts as a number only if that
 * position reaches its end. std::from_chars then gives the value, while the number of decimals and
 * the suffix build the format that shows it.
 */
#include "host/export/CellNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace qr::exporter {
namespace {

// The cast is needed because std::isdigit is undefined for a negative char, which a byte of UTF-8
// text can be.
bool isDigit(char ch) {
    return std::isdigit(static_cast<unsigned char>(ch)) != 0;
}

// A spreadsheet keeps 15 significant digits of a number; a longer one (a
// long numeric ID) would come back with other digits, so it stays text.
constexpr size_t kMaxSignificantDigits = 15;

// Counts from the first nonzero digit and includes trailing zeros: "0.0012" gives 2, "1.50" gives
// 3. A zero such as "0.00" counts as 1.
size_t significantDigits(std::string_view number) {
    const size_t first = number.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return 1;
    }
    const std::string_view digits = number.substr(first);
    return digits.size() - (digits.find('.') == std::string_view::npos ? 0 : 1);
}

size_t skipDigits(std::string_view text, size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

std::optional<CellNumber> ReadCellNumber(std::string_view text) {
    size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const size_t intStart = at;
    at = skipDigits(text, at);
    const size_t intDigits = at - intStart;
    // "0.5" passes with its single zero; "007" does not, nor does ".5", which has no whole digits.
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) {
        return std::nullopt;
    }
    size_t decimals = 0;
    if (at < text.size() && text[at] == '.') {
        const size_t end = skipDigits(text, at + 1);
        decimals = end - at - 1;
        if (decimals == 0) {
            return std::nullopt;
        }
        at = end;
    }
    const size_t numberEnd = at;
    bool exponent = false;
    bool percent = false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t end = at + 1;
        end += end < text.size() && (text[end] == '-' || text[end] == '+') ? 1 : 0;
        const size_t digitsEnd = skipDigits(text, end);
        if (digitsEnd == end) {
            return std::nullopt;
        }
        exponent = true;
        at = digitsEnd;
    } else if (at < text.size() && text[at] == '%') {
        percent = true;
        ++at;
    }
    // Refuses leftovers, as in "5 mg" or "1E3%". The exponent's digits do not count towards the
    // 15.
    if (at != text.size() ||
        significantDigits(text.substr(intStart, numberEnd - intStart)) > kMaxSignificantDigits) {
        return std::nullopt;
    }
    // from_chars takes no leading '+'.
    const size_t from = text[0] == '+' ? 1 : 0;
    // from_chars would stop at the '%', and the check below would then refuse the text.
    const size_t to = percent ? numberEnd : at;
    CellNumber number;
    const auto [end, code] = std::from_chars(text.data() + from, text.data() + to, number.value);
    if (code != std::errc() || end != text.data() + to || !std::isfinite(number.value)) {
        return std::nullopt;
    }
    // "12.5%" has one decimal, so it ends as 0.125 with the format "0.0%".
    number.format = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
    if (exponent) {
        number.format += "E+00";
    } else if (percent) {
        number.value /= 100;
        number.format += "%";
    }
    // Positive, negative and zero sections, so that a sign the table wrote
    // stays: "+2.5", "+0.0", "-0.00".
    const std::string plain = number.format;
    if (text[0] == '+') {
        number.format = "+" + plain + ";-" + plain + ";+" + plain;
    } else if (text[0] == '-' && number.value == 0) {
        number.format = plain + ";-" + plain + ";-" + plain;
    }
    return number;
}

} // namespace qr::exporter
