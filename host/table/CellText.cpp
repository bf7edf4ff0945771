#include "host/table/CellText.h"

#include "platform/gdi/CDC.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qr::table {
namespace {

int textWidth(const CDC& dc, std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    return dc.GetTextExtent(text.data(), static_cast<int>(text.size())).cx;
}

// The longest prefix of text that fits width (binary search: widths grow
// with the prefix length).
size_t fittingPrefix(const CDC& dc, std::string_view text, int width) {
    size_t low = 0;
    size_t high = text.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (textWidth(dc, text.substr(0, middle)) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// text cut so that it and the ellipsis fit width; as much of the ellipsis
// as fits when nothing of the text does.
std::string withEllipsis(const CDC& dc, std::string_view text, int width) {
    const int ellipsisWidth = textWidth(dc, kEllipsis);
    if (ellipsisWidth > width) {
        return std::string(
            std::string_view(kEllipsis).substr(0, fittingPrefix(dc, kEllipsis, width)));
    }
    std::string_view kept = text.substr(0, fittingPrefix(dc, text, width - ellipsisWidth));
    while (!kept.empty() && kept.back() == ' ') {
        kept.remove_suffix(1);
    }
    return std::string(kept) + kEllipsis;
}

std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        if (ch == '\r' || ch == '\n' || ch == '\t') {
            ch = ' ';
        }
    }
    return out;
}

std::vector<std::string> splitWords(std::string_view paragraph) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < paragraph.size()) {
        while (i < paragraph.size() && (paragraph[i] == ' ' || paragraph[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < paragraph.size() && paragraph[i] != ' ' && paragraph[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.emplace_back(paragraph.substr(start, i - start));
        }
    }
    return words;
}

// Greedy wrapping of one paragraph; words wider than the cell are broken.
void wrapParagraph(const CDC& dc, std::string_view paragraph, int width,
                   std::vector<std::string>& lines) {
    std::string line;
    for (std::string word : splitWords(paragraph)) {
        if (!line.empty() && textWidth(dc, line + " " + word) <= width) {
            line += " " + word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        while (textWidth(dc, word) > width) {
            const size_t piece = std::max<size_t>(1, fittingPrefix(dc, word, width));
            if (piece >= word.size()) {
                break;
            }
            lines.push_back(word.substr(0, piece));
            word.erase(0, piece);
        }
        line = word;
    }
    lines.push_back(line);
}

using NumberBuffer = char[128];

// printf's "%.*f" of value, with a "%" after it for percent, into buffer;
// returns its length. std::to_chars writes the same digits several times
// faster (a table formats a number per cell); snprintf writes a text too
// long for the buffer, cut as before.
size_t formatFixed(NumberBuffer& buffer, double value, int places, bool percent = false) {
    // Room for the "%" and the NUL.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer - 2, value, std::chars_format::fixed, places);
    if (error != std::errc()) {
        std::snprintf(buffer, sizeof buffer, percent ? "%.*f%%" : "%.*f", places, value);
        return std::strlen(buffer);
    }
    char* last = end;
    if (percent) {
        *last++ = '%';
    }
    *last = '\0';
    return static_cast<size_t>(last - buffer);
}

} // namespace

std::vector<std::string> FitCellText(const CDC& dc, const std::string& text, int width,
                                     bool multiLine, int maxLines) {
    width = std::max(width, 0);
    if (!multiLine || maxLines <= 1) {
        const std::string line = oneLine(text);
        if (textWidth(dc, line) <= width) {
            return {line};
        }
        return {withEllipsis(dc, line, width)};
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        wrapParagraph(dc, std::string_view(text).substr(start, end - start), width, lines);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    if (static_cast<int>(lines.size()) > maxLines) {
        // The ellipsis says that more text follows, even when the line fits.
        const std::string last = lines[static_cast<size_t>(maxLines - 1)];
        lines.resize(static_cast<size_t>(maxLines));
        lines.back() = withEllipsis(dc, last, width);
    }
    return lines;
}

bool IsPlainCellText(std::string_view text, bool multiLine) {
    // One pass: the table asks this of every cell it prints.
    char previous = ' ';
    for (const char ch : text) {
        if (ch == '\r' || ch == '\n' || ch == '\t' || (multiLine && ch == ' ' && previous == ' ')) {
            return false;
        }
        previous = ch;
    }
    return !multiLine || text.empty() || text.back() != ' ';
}

bool IsSafeNumberFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            continue;
        }
        while (i < format.size() && std::strchr("-+ #0", format[i])) {
            ++i;
        }
        size_t digits = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
            ++i;
            ++digits;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
                ++i;
                ++digits;
            }
        }
        if (digits > 4 || i >= format.size() || !std::strchr("eEfFgG", format[i])) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

bool ParseCellNumber(const std::string& text, double& value) {
    const char* begin = text.c_str();
    while (*begin == ' ') {
        ++begin;
    }
    if (*begin == '\0') {
        return false;
    }
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    if (end == begin) {
        return false;
    }
    while (*end == ' ') {
        ++end;
    }
    if (*end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

CString FormatCellNumber(const CColumn& column, double value) {
    const int places = static_cast<int>(std::min(column.GetDecimalPlaces(), 12u));
    NumberBuffer buffer;
    size_t length = 0;
    switch (column.GetFormatType()) {
    case CColumn::eFormatFixed:
        length = formatFixed(buffer, value, places);
        break;
    case CColumn::eFormatScientific:
        std::snprintf(buffer, sizeof buffer, "%.*E", places, value);
        length = std::strlen(buffer);
        break;
    case CColumn::eFormatPercent:
        length = formatFixed(buffer, value * 100.0, places, true);
        break;
    case CColumn::eFormatCustom:
        if (IsSafeNumberFormat(column.GetFormat().str())) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            std::snprintf(buffer, sizeof buffer, column.GetFormat().GetString(), value);
#pragma GCC diagnostic pop
            length = std::strlen(buffer);
        } else {
            length = formatFixed(buffer, value, places);
        }
        break;
    case CColumn::eFormatGeneral:
    default:
        if (column.GetInformationType() == CColumn::eInfoInteger) {
            length = formatFixed(buffer, value, 0);
        } else if (column.GetInformationType() == CColumn::eInfoReal && places > 0) {
            length = formatFixed(buffer, value, places);
        } else {
            std::snprintf(buffer, sizeof buffer, "%.6g", value);
            length = std::strlen(buffer);
        }
        break;
    }
    std::string_view text(buffer, length);
    // "-0.00" reads as a negative result; a lab writes 0.00.
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_of("123456789") == std::string_view::npos) {
        text.remove_prefix(1);
    }
    return CString(text);
}

} // namespace qr::table
