// Which cell texts of a table are numbers, and the spreadsheet number format
// that shows the value with the same digits the table printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qr::exporter {

struct CellNumber {
    double value = 0;
    // The spreadsheet number format: "0", "0.000", "0.00E+00", "0.0%"; a
    // sign the text shows stays ("+0.0;-0.0;+0.0" for "+2.5", and
    // "0.00;-0.00;-0.00" for "-0.00").
    std::string format;
};

// The number a cell's text shows: an optional sign, digits with an optional
// decimal point and decimals, then an optional exponent ("E+03") or percent
// sign (the value is then a hundredth). None for anything else, and for a
// text whose leading zeros a number would lose ("007"), blanks around it,
// a value out of range, or more than the 15 significant digits a
// spreadsheet keeps: such a text stays text.
std::optional<CellNumber> ReadCellNumber(std::string_view text);

} // namespace qr::exporter
