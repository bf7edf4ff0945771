/*
 * Answers lookups on a loaded dataset, hands out chromatogram points and converts UTC timestamps
 * to and from text. Groups, methods, calibrations and samples are found through id tables that
 * Dataset::Index fills, so Index has to run before those lookups and again after the vectors
 * change. Compounds and peaks are found by scanning their own short-lived view of the parent's
 * vector. Lookups return pointers into the dataset's vectors, or null when nothing matches, so a
 * result lasts only as long as the element it points to.
 */
#include "host/dataset/DatasetModel.h"

#include <cstdio>
#include <ctime>
#include <strings.h>

namespace qr::dataset {

const Compound* Method::FindCompound(int compoundId) const {
    const int index = EntryIndex(compoundId);
    return index < 0 ? nullptr : &compounds[static_cast<size_t>(index)];
}

// Gives a position in compounds, not an id; with duplicate ids the first entry wins. FindCompound
// relies on the -1 to return null.
int Method::EntryIndex(int compoundId) const {
    for (size_t i = 0; i < compounds.size(); ++i) {
        if (compounds[i].id == compoundId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const CalibrationCompound* Calibration::FindCompound(int compoundId) const {
    for (const auto& c : compounds) {
        if (c.id == compoundId) {
            return &c;
        }
    }
    return nullptr;
}

// Ignores letter case, so "GLUCOSE" finds "Glucose"; the first match in stored order wins.
const CalibrationCompound* Calibration::FindCompoundByName(const std::string& compoundName) const {
    for (const auto& c : compounds) {
        if (strcasecmp(c.name.c_str(), compoundName.c_str()) == 0) {
            return &c;
        }
    }
    return nullptr;
}

const Peak* Sample::FindPeak(int compound, int trace) const {
    for (const auto& p : peaks) {
        if (p.compound == compound && p.trace == trace) {
            return &p;
        }
    }
    return nullptr;
}

// Points kept in memory are shared without copying, while stored ones are read into new vectors
// that do not depend on owner.
bool Chromatogram::ReadPoints(TracePoints& points, std::string& error,
                              const std::shared_ptr<const void>& owner) const {
    if (!stored) {
        // The aliasing constructor points at the member but shares ownership with owner, so owner
        // must keep this chromatogram alive. An empty owner would give a usable pointer that keeps
        // nothing alive.
        points.times = std::shared_ptr<const std::vector<double>>(owner, &times);
        points.intensities = std::shared_ptr<const std::vector<double>>(owner, &intensities);
        return true;
    }
    auto readTimes = std::make_shared<std::vector<double>>();
    auto readIntensities = std::make_shared<std::vector<double>>();
    if (!stored->file->Read(
            {{stored->times, "the chromatogram's times", *readTimes},
             {stored->intensities, "the chromatogram's intensities", *readIntensities}},
            error)) {
        // Clears whatever the caller passed in, so a failed read never leaves earlier points or
        // only one of the two arrays.
        points = TracePoints{};
        return false;
    }
    points.times = std::move(readTimes);
    points.intensities = std::move(readIntensities);
    return true;
}

// Records positions rather than addresses, so the tables survive a vector reallocation but not a
// reordering or removal.
void Dataset::Index() {
    m_groups.clear();
    m_methods.clear();
    m_calibrations.clear();
    m_samples.clear();
    for (size_t i = 0; i < groups.size(); ++i) {
        m_groups.emplace(groups[i].id, i);
        for (size_t j = 0; j < groups[i].samples.size(); ++j) {
            // A sample needs two positions: the third sample of the first group is stored as (0,
            // 2). GroupOfSample uses just the first.
            m_samples.emplace(groups[i].samples[j].id, std::make_pair(i, j));
        }
    }
    for (size_t i = 0; i < methods.size(); ++i) {
        m_methods.emplace(methods[i].id, i);
    }
    for (size_t i = 0; i < calibrations.size(); ++i) {
        m_calibrations.emplace(calibrations[i].id, i);
    }
}

const Group* Dataset::FindGroup(int id) const {
    auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : &groups[it->second];
}

const Method* Dataset::FindMethod(int id) const {
    auto it = m_methods.find(id);
    return it == m_methods.end() ? nullptr : &methods[it->second];
}

const Calibration* Dataset::FindCalibration(int id) const {
    auto it = m_calibrations.find(id);
    return it == m_calibrations.end() ? nullptr : &calibrations[it->second];
}

const Sample* Dataset::FindSample(int id) const {
    auto it = m_samples.find(id);
    return it == m_samples.end() ? nullptr : &groups[it->second.first].samples[it->second.second];
}

const Group* Dataset::GroupOfSample(int sampleId) const {
    auto it = m_samples.find(sampleId);
    return it == m_samples.end() ? nullptr : &groups[it->second.first];
}

// Accepts exactly the form 2024-03-05T07:08:09Z and leaves seconds untouched on failure.
bool ParseUtcTime(const std::string& text, int64_t& seconds) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return false;
    }
    // With digits proven here, std::stoi below cannot throw or accept a sign or space.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    auto num = [&](size_t at, size_t len) { return std::stoi(text.substr(at, len)); };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    const int month = tm.tm_mon, day = tm.tm_mday;
    // Minute 60 would roll into the next hour without changing the date, so the comparison after
    // timegm could not catch it.
    if (month < 0 || month > 11 || day < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) {
        return false;
    }
    // timegm normalises tm in place: 2023-02-31 becomes 3 March, so the month no longer matches.
    // Its result is not tested for -1, which is also the valid time 1969-12-31T23:59:59Z.
    const time_t t = timegm(&tm);
    if (tm.tm_mon != month || tm.tm_mday != day) { // 31 February and the like
        return false;
    }
    seconds = static_cast<int64_t>(t);
    return true;
}

// Output parses back to the same seconds for years 0 to 9999; a longer year breaks the parser's
// 20-character form.
std::string FormatUtcTime(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Four digits for every year the parser takes: strftime's %Y writes 901
    // for the year 901, which the parser would then refuse.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

} // namespace qr::dataset
