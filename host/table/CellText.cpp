#include "host/table/CellText.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/FontEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qr::table {
namespace {

// A text measured in one pass: the width of any piece of it between
// character boundaries, in logical units, as the piece measures alone.
class MeasuredText {
public:
    MeasuredText(const CDC& dc, std::string_view text) : m_dc(dc) {
        qr::gdi::TextPrefixWidths(dc.m_hAttribDC, text, m_widths);
    }

    size_t Size() const { return m_widths.size() - 1; }
    int DeviceWidth(size_t begin, size_t end) const { return m_widths[end] - m_widths[begin]; }
    int Width(size_t begin, size_t end) const { return Logical(DeviceWidth(begin, end)); }
    int Logical(int deviceWidth) const {
        CSize size(deviceWidth, 0);
        m_dc.DPtoLP(&size);
        return size.cx;
    }

    // The end of the longest piece from begin to at most end that fits
    // width; begin when not even its first character does. Widths grow with
    // the piece, so the scan stops one character past the piece.
    size_t FittingEnd(size_t begin, size_t end, int width) const {
        size_t fitting = begin;
        for (size_t i = begin + 1; i <= end; ++i) {
            if (m_widths[i] == qr::gdi::kInsideCharacter) {
                continue;
            }
            if (Width(begin, i) > width) {
                break;
            }
            fitting = i;
        }
        return fitting;
    }

    size_t CharacterEnd(size_t begin) const {
        size_t end = begin + 1;
        while (end < Size() && m_widths[end] == qr::gdi::kInsideCharacter) {
            ++end;
        }
        return end;
    }

private:
    const CDC& m_dc;
    std::vector<int> m_widths;
};

// text, measured as measured, cut so that it and the ellipsis fit width; as
// much of the ellipsis as fits when nothing of the text does.
std::string withEllipsis(const CDC& dc, std::string_view text, const MeasuredText& measured,
                         int width) {
    const MeasuredText ellipsis(dc, kEllipsis);
    const int ellipsisWidth = ellipsis.Width(0, ellipsis.Size());
    if (ellipsisWidth > width) {
        return std::string(kEllipsis, ellipsis.FittingEnd(0, ellipsis.Size(), width));
    }
    std::string_view kept =
        text.substr(0, measured.FittingEnd(0, text.size(), width - ellipsisWidth));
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

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// Greedy wrapping of each paragraph: blanks and tabs part words, a line
// holds the words that fit joined by one blank, and a word wider than the
// cell is broken between characters. It stops at `limit` lines, so the work
// after the one measuring pass is bounded by the lines kept.
class Wrapper {
public:
    Wrapper(const CDC& dc, std::string_view text, int width, size_t limit)
        : m_text(text), m_measured(dc, text), m_blankWidth(MeasuredText(dc, " ").DeviceWidth(0, 1)),
          m_width(width), m_limit(limit) {}

    std::vector<std::string> Wrap() && {
        size_t start = 0;
        while (start <= m_text.size() && !full()) {
            size_t end = std::min(m_text.find_first_of("\r\n", start), m_text.size());
            wrapParagraph(start, end);
            if (end + 1 < m_text.size() && m_text[end] == '\r' && m_text[end + 1] == '\n') {
                ++end;
            }
            start = end + 1;
        }
        return std::move(m_lines);
    }

private:
    bool full() const { return m_lines.size() >= m_limit; }

    void push(std::string_view line) {
        if (!full()) {
            m_lines.emplace_back(line);
        }
    }

    void wrapParagraph(size_t begin, size_t end) {
        m_line.clear();
        m_lineWidth = 0;
        size_t i = begin;
        while (!full()) {
            while (i < end && isBlank(m_text[i])) {
                ++i;
            }
            if (i == end) {
                break;
            }
            const size_t word = i;
            while (i < end && !isBlank(m_text[i])) {
                ++i;
            }
            addWord(word, i);
        }
        push(m_line);
    }

    void addWord(size_t begin, size_t end) {
        const int wordWidth = m_measured.DeviceWidth(begin, end);
        const int joinedWidth = m_lineWidth + m_blankWidth + wordWidth;
        if (!m_line.empty() && m_measured.Logical(joinedWidth) <= m_width) {
            m_line += ' ';
            m_line += m_text.substr(begin, end - begin);
            m_lineWidth = joinedWidth;
            return;
        }
        if (!m_line.empty()) {
            push(m_line);
        }
        while (m_measured.Width(begin, end) > m_width && !full()) {
            size_t piece = m_measured.FittingEnd(begin, end, m_width);
            if (piece == begin) {
                piece = m_measured.CharacterEnd(begin);
            }
            if (piece >= end) {
                break;
            }
            push(m_text.substr(begin, piece - begin));
            begin = piece;
        }
        m_line = m_text.substr(begin, end - begin);
        m_lineWidth = m_measured.DeviceWidth(begin, end);
    }

    std::string_view m_text;
    MeasuredText m_measured;
    int m_blankWidth;
    int m_width;
    size_t m_limit;
    std::vector<std::string> m_lines;
    std::string m_line;  // the paragraph's line being filled
    int m_lineWidth = 0; // its width in device units
};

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
        const MeasuredText measured(dc, line);
        if (measured.Width(0, line.size()) <= width) {
            return {line};
        }
        return {withEllipsis(dc, line, measured, width)};
    }
    const auto kept = static_cast<size_t>(maxLines);
    std::vector<std::string> lines = Wrapper(dc, text, width, kept + 1).Wrap();
    if (lines.size() > kept) {
        // The ellipsis says that more text follows, even when the line fits.
        lines.resize(kept);
        const MeasuredText measured(dc, lines.back());
        lines.back() = withEllipsis(dc, lines.back(), measured, width);
    }
    return lines;
}

int WidestWordWidth(const CDC& dc, std::string_view text) {
    const MeasuredText measured(dc, text);
    int widest = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t word = text.find_first_not_of(" \t\r\n", i);
        if (word == std::string_view::npos) {
            break;
        }
        i = std::min(text.find_first_of(" \t\r\n", word), text.size());
        widest = std::max(widest, measured.DeviceWidth(word, i));
    }
    return measured.Logical(widest);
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
