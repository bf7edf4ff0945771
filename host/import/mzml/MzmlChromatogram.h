// What the mzML reader hands over: one chromatogram at a time, its times in
// minutes whatever unit the file used, and a summary of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qr::mzml {

enum class ChromatogramKind { Tic, Sic, Sim, Srm, Crm, BasePeak, Other };

// "TIC", "SIC", "SIM", "SRM", "CRM", "BPC", "other".
const char* KindName(ChromatogramKind kind);

enum class TimeUnit { Seconds, Minutes, Hours };

const char* UnitName(TimeUnit unit);

// A precursor or product isolation window. Offsets are relative to the
// target by the standard; some writers put the absolute bounds there
// (absoluteBounds), which the reader recognises and keeps as low and high.
struct IsolationWindow {
    std::optional<double> target;
    std::optional<double> low;
    std::optional<double> high;
    bool absoluteBounds = false;

    // The target, else the middle of the bounds.
    std::optional<double> Mz() const;
};

// A binaryDataArray beyond time and intensity (a non-standard array, or
// one of the standard's other kinds: m/z, flow rate, pressure ...), kept by
// the name the file gives it.
struct ExtraArray {
    std::string name;
    std::vector<double> values;
};

struct MzmlChromatogram {
    std::string id;
    long index = -1;
    ChromatogramKind kind = ChromatogramKind::Other;
    IsolationWindow precursor;
    IsolationWindow product;
    std::vector<double> times; // minutes
    std::vector<double> intensities;
    TimeUnit fileUnit = TimeUnit::Seconds; // as the file gave the times
    std::vector<ExtraArray> extraArrays;
    std::uint64_t byteOffset = 0; // of "<chromatogram" in the file
    unsigned long line = 0;

    double MaxIntensity() const;
};

enum class IndexState {
    Absent, // not an indexedmzML, or no chromatogram index
    Valid,  // every chromatogram offset points at its chromatogram
    Stale,  // some do not: the file was edited after the index was written
};

struct MzmlSummary {
    std::string version;
    std::optional<long> declaredCount; // chromatogramList's count attribute
    std::size_t chromatograms = 0;     // read
    IndexState index = IndexState::Absent;
    std::size_t staleOffsets = 0;        // index entries that do not point at their chromatogram
    std::optional<std::string> checksum; // as written; "0" means none was computed
    std::vector<std::string> warnings;   // "FILE:LINE: what the reader did about what"
};

} // namespace qr::mzml
