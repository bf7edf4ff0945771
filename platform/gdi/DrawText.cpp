// DrawText: the framework's formatted text in a rectangle (alignment, word
// breaks, tabs, prefixes, ellipsis, measuring only).
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qr::gdi {
namespace {

// A lone "&" at the very end has no character to mark and is dropped, so "A&B&" gives "AB".
std::string stripPrefixes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i; // "&&" gives "&", "&x" gives x
        } else if (text[i] == '&') {
            continue;
        }
        out += text[i];
    }
    return out;
}

// CR LF counts as one break, while a lone CR or LF also ends a line. The result has at least one
// entry, and a trailing break adds an empty one that still takes a line's height.
std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

} // namespace

// Works in device units throughout: text is split into lines, shortened if asked, measured, then
// painted. With DT_CALCRECT it stops after measuring and changes only the right and bottom of
// rect. The return value is the height of the lines in logical units, or 0 when rect is null or no
// font is selected.
int DeviceContext::DrawText(std::string_view rawText, RECT* rect, UINT format) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!hasFont()) {
        return 0;
    }
    const SizedFont& font = CurrentFont();
    const std::string text = (format & DT_NOPREFIX) ? std::string(rawText) : stripPrefixes(rawText);
    // AverageWidth is at least 1, so the divisions by tabStep below cannot divide by zero.
    const int tabStep = 8 * font.AverageWidth();
    // Device widths of a line's pieces; tabs expand from the line's start.
    auto lineWidth = [&](std::string_view line) {
        if (!(format & DT_EXPANDTABS)) {
            return font.Width(line);
        }
        int pos = 0;
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            pos += font.Width(
                line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
            if (tab == std::string_view::npos) {
                return pos;
            }
            // Moves to the next stop strictly beyond pos: with a step of 40, 37 goes to 40 and 40
            // goes to 80. The painting loop repeats this arithmetic and must stay in step with it,
            // or alignment would use a wrong width.
            pos = (pos / tabStep + 1) * tabStep;
            start = tab + 1;
        }
    };
    const int limit = ToDeviceX(rect->right - rect->left);
    const int lineHeight =
        font.Height() + ((format & DT_EXTERNALLEADING) ? font.ExternalLeading() : 0);
    auto withEllipsis = [&](const std::string& line, bool always) {
        if (!always && lineWidth(line) <= limit) {
            return line;
        }
        std::vector<std::uint32_t> codePoints;
        DecodeText(line, codePoints);
        // Drops whole code points from the end, so a multi-byte character is never cut in half.
        // The dots are measured as part of the candidate.
        for (size_t n = codePoints.size(); n > 0; --n) {
            std::string candidate = line.substr(0, PrefixBytes(line, n)) + "...";
            if (lineWidth(candidate) <= limit) {
                return candidate;
            }
        }
        return std::string("...");
    };

    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        std::string one;
        std::copy_if(text.begin(), text.end(), std::back_inserter(one),
                     [](char c) { return c != '\r' && c != '\n'; });
        lines.push_back(std::move(one));
    } else {
        for (const std::string& paragraph : splitParagraphs(text)) {
            if (!(format & DT_WORDBREAK)) {
                lines.push_back(paragraph);
                continue;
            }
            std::string current;
            size_t i = 0;
            while (i < paragraph.size()) {
                // The break consumes the space it falls on. Two spaces inside a line survive,
                // because the empty word between them is joined like any other.
                const size_t wordEnd = std::min(paragraph.find(' ', i), paragraph.size());
                const std::string word = paragraph.substr(i, wordEnd - i);
                const std::string joined = current.empty() ? word : current + " " + word;
                // A word wider than limit is not split; it gets a line of its own and sticks out.
                if (!current.empty() && lineWidth(joined) > limit) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = joined;
                }
                i = wordEnd + 1;
            }
            // Also runs for an empty paragraph, which keeps blank lines in the output.
            lines.push_back(current);
        }
    }
    if (format & DT_END_ELLIPSIS) {
        const int height = ToDeviceY(rect->bottom - rect->top);
        // At least one line is kept, however low the rectangle. A height of 50 with lines of 20
        // keeps two.
        const size_t fitting = std::max<size_t>(1, static_cast<size_t>(height / lineHeight));
        const bool cut = (format & DT_WORDBREAK) && lines.size() > fitting;
        if (cut) {
            lines.resize(fitting);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            // After a cut the last kept line gets dots even if it fits, to show that text is
            // missing; the other lines get them only when too wide.
            lines[i] = withEllipsis(lines[i], cut && i + 1 == lines.size());
        }
    }

    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, lineWidth(line));
    }
    const int total = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        rect->right = rect->left + ToLogicalX(widest);
        rect->bottom = rect->top + ToLogicalY(total);
        return ToLogicalY(total);
    }

    const RECT box = ToDeviceRect(*rect);
    int top = box.top;
    // Vertical placement applies to single-line text only; several lines start at the top of the
    // box.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            top = box.top + (box.bottom - box.top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            top = box.bottom - lineHeight;
        }
    }
    // IntersectClip narrows the clip held in m_state, so the old one is kept here and put back
    // after painting.
    const DcState before = m_state;
    if (!(format & DT_NOCLIP)) {
        IntersectClip(*rect);
    }
    for (const std::string& line : lines) {
        const int width = lineWidth(line);
        int left = box.left;
        if (format & DT_CENTER) {
            left = box.left + (box.right - box.left - width) / 2;
        } else if (format & DT_RIGHT) {
            left = box.right - width;
        }
        const int baseline = top + font.Ascent();
        size_t start = 0;
        int pos = 0;
        while (true) {
            // Without DT_EXPANDTABS no tab is looked for, and the line is painted as one run.
            const size_t tab = (format & DT_EXPANDTABS) ? line.find('\t', start) : line.npos;
            const std::string_view piece = std::string_view(line).substr(
                start, tab == std::string::npos ? std::string::npos : tab - start);
            const int pieceWidth = font.Width(piece);
            paintRun(font, left + pos, baseline, pieceWidth, piece);
            pos += pieceWidth;
            if (tab == std::string::npos) {
                break;
            }
            pos = (pos / tabStep + 1) * tabStep;
            start = tab + 1;
        }
        top += lineHeight;
    }
    m_state.hasClip = before.hasClip;
    m_state.clip = before.clip;
    // Marks the clip as not applied, since the one used while painting no longer matches m_state.
    m_clipApplied = false;
    return ToLogicalY(total);
}

} // namespace qr::gdi
