// Streams the chromatograms of an mzML 1.1 file (indexed or not) on expat:
// the file is read in 1 MiB pieces and each chromatogram is handed to the
// caller as soon as its end tag is read, so memory holds one chromatogram,
// never the file. Spectra are skipped unread.
//
// Nothing the file promises is taken on trust: the list's count, the index
// offsets and the arrays' lengths are checked against what the file holds
// and a disagreement is a warning in the summary; a fault that leaves the
// data unreadable (bad XML, base64, zlib, Numpress; arrays of different
// lengths; a time unit that is no time) refuses the file, naming the file,
// the line, the column and the byte. No DTD is read and none is accepted.
#pragma once

#include "host/import/mzml/MzmlChromatogram.h"

#include <functional>
#include <string>
#include <string_view>

namespace qr::mzml {

// Takes one chromatogram; false stops the reading (the result then says
// the caller stopped it, with error as the reason).
using ChromatogramSink = std::function<bool(MzmlChromatogram&& chromatogram, std::string& error)>;

struct MzmlReadResult {
    bool ok = false;
    std::string error; // "FILE:LINE:COLUMN (byte N): what is wrong"
    MzmlSummary summary;

    explicit operator bool() const { return ok; }
};

// Limits a file cannot talk the reader past.
inline constexpr std::size_t kMaxArrayPoints = std::size_t{1} << 27; // 134 M points
inline constexpr std::size_t kMaxBinaryText = std::size_t{1} << 30;  // 1 GiB of base64

MzmlReadResult ReadMzml(const std::string& path, const ChromatogramSink& sink);

// The same over text in memory; name stands for the file in messages.
MzmlReadResult ReadMzmlText(std::string_view text, const std::string& name,
                            const ChromatogramSink& sink);

} // namespace qr::mzml
