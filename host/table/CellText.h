// Text of table cells: fitting it into a cell width (wrapped onto lines or
// cut with an ellipsis, measured on the device context's attribute device)
// and formatting numbers as a column asks.
#pragma once

#include "host/controls/CColumn.h"
#include "platform/core/CString.h"

#include <string>
#include <string_view>
#include <vector>

class CDC;

namespace qr::table {

// What a cut line ends with (the strings are single-byte).
inline constexpr const char* kEllipsis = "...";

// The lines that show text in a cell `width` device units wide, in the
// font selected into dc; every line measures at most width. With multiLine,
// text wraps at blanks and line breaks, a word wider than the cell breaks
// between characters (whole UTF-8 characters), and text beyond maxLines
// lines is cut with an ellipsis on the last line. Without it, line breaks
// read as blanks and the one line is cut with an ellipsis. Always at least
// one line (maybe empty).
std::vector<std::string> FitCellText(const CDC& dc, const std::string& text, int width,
                                     bool multiLine, int maxLines);

// True when FitCellText gives text back as its one line whenever the whole
// text fits the width: no line breaks or tabs and, with multiLine, no blanks
// that wrapping would drop (leading, trailing or doubled). A caller that has
// measured such a text can then skip the fitting.
bool IsPlainCellText(std::string_view text, bool multiLine);

// The width of text's widest word (words parted by blanks, tabs and line
// breaks) in the font selected into dc: the narrowest a wrapped cell gets
// without breaking a word. 0 for text without words.
int WidestWordWidth(const CDC& dc, std::string_view text);

// The value as the column shows it: eFormatFixed with the column's decimal
// places, eFormatScientific likewise in exponent form, eFormatPercent the
// value times 100 with a "%" sign, eFormatCustom the column's printf format
// (one floating-point conversion, see IsSafeNumberFormat; any other format
// is shown as fixed), eFormatGeneral up to 6 significant digits, or the
// decimal places of an eInfoReal column that has some. Integers of an
// eInfoInteger column show no decimals.
CString FormatCellNumber(const CColumn& column, double value);

// True for a printf format with exactly one conversion, of type e, E, f, F,
// g or G, with optional flags, width and precision (no '*', no length
// modifier), and any other text ("%%" allowed). Formats come from report
// format files, so they must never read arguments that are not there.
bool IsSafeNumberFormat(const std::string& format);

// Reads a whole text (blanks around allowed) as a number.
bool ParseCellNumber(const std::string& text, double& value);

} // namespace qr::table
