// The fields of each dataset record, described once: JSON key, kind, the
// member it fills, whether a file must have it and its range. The loader
// (allowed keys, reads, type and range checks), the writer, the Assign
// functions of DatasetRecords.h and the demo generator all walk these
// tables, in table order: the order the writer writes and the loader checks.
// A Nested field (an object or array of its own, or a value with rules of
// its own) is read and written by hand at its place in the table.
#pragma once

#include "host/dataset/DatasetModel.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qr::dataset {

enum class FieldKind : uint8_t {
    Text,           // std::string of at most `max` characters when max > 0
    OptionalText,   // std::optional<std::string>, written only when set
    Flag,           // bool
    Integer,        // int from min to max
    Choice,         // int (or accessors): index into `choices`, in the file as its text
    Number,         // double from min (or the member `floor`) to max
    OptionalNumber, // std::optional<double> of at least min, written only when set
    Time,           // int64_t seconds since 1970, in the file as "2025-12-01T09:30:00Z"
    Numbers,        // std::vector<double>, each at least min
    Nested,         // read and written by the record's own code
};

// A choice that is not an int member of the record (an enum, a bool).
template <class T>
struct ChoiceAccess {
    int (*get)(const T&);
    void (*set)(T&, int);
};

template <class T>
using FieldMember =
    std::variant<std::monostate, std::string T::*, std::optional<std::string> T::*, bool T::*,
                 int T::*, ChoiceAccess<T>, double T::*, std::optional<double> T::*, int64_t T::*,
                 std::vector<double> T::*>;

template <class T>
struct Field {
    std::string_view key;
    FieldKind kind;
    FieldMember<T> member;
    bool required = false;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::span<const char* const> choices = {};
    double T::*floor = nullptr; // Number: at least this member's value, read before it
    bool omitZero = false;      // Integer: 0 stands for "none" and is not written

    // The same field with 0 left out of the file.
    constexpr Field OmitZero() const {
        Field f = *this;
        f.omitZero = true;
        return f;
    }
    constexpr Field AtLeast(double T::*other) const {
        Field f = *this;
        f.floor = other;
        return f;
    }
};

// The table builders, one per kind, and the tables.
namespace fields {

enum Need : bool { kOptional = false, kRequired = true };
constexpr int64_t kMaxId = INT32_MAX;

template <class T>
constexpr Field<T> Text(std::string_view key, std::string T::*m, Need need = kOptional,
                        size_t maxLength = 0) {
    return {key, FieldKind::Text, m, need, 0, static_cast<double>(maxLength)};
}
template <class T>
constexpr Field<T> OptionalText(std::string_view key, std::optional<std::string> T::*m) {
    return {key, FieldKind::OptionalText, m};
}
template <class T>
constexpr Field<T> Flag(std::string_view key, bool T::*m, Need need = kOptional) {
    return {key, FieldKind::Flag, m, need};
}
template <class T>
constexpr Field<T> Integer(std::string_view key, int T::*m, int64_t min, int64_t max,
                           Need need = kOptional) {
    return {key, FieldKind::Integer, m, need, static_cast<double>(min), static_cast<double>(max)};
}
// An ID: required, from 1.
template <class T>
constexpr Field<T> Id(std::string_view key, int T::*m) {
    return Integer(key, m, 1, kMaxId, kRequired);
}
template <class T>
constexpr Field<T> Choice(std::string_view key, int T::*m, std::span<const char* const> choices) {
    return {key, FieldKind::Choice, m, false, 0, 0, choices};
}
template <class T>
constexpr Field<T> Choice(std::string_view key, ChoiceAccess<T> access,
                          std::span<const char* const> choices) {
    return {key, FieldKind::Choice, access, false, 0, 0, choices};
}
template <class T>
constexpr Field<T> Number(std::string_view key, double T::*m, Need need = kOptional,
                          double min = -std::numeric_limits<double>::infinity(),
                          double max = std::numeric_limits<double>::infinity()) {
    return {key, FieldKind::Number, m, need, min, max};
}
template <class T>
constexpr Field<T> OptionalNumber(std::string_view key, std::optional<double> T::*m, double min) {
    return {key, FieldKind::OptionalNumber, m, false, min};
}
template <class T>
constexpr Field<T> Time(std::string_view key, int64_t T::*m, Need need = kOptional) {
    return {key, FieldKind::Time, m, need};
}
template <class T>
constexpr Field<T> Numbers(std::string_view key, std::vector<double> T::*m, double min) {
    return {key, FieldKind::Numbers, m, kRequired, min};
}
template <class T>
constexpr Field<T> Nested(std::string_view key, Need need = kOptional) {
    return {key, FieldKind::Nested, std::monostate{}, need};
}

inline constexpr const char* kResponses[] = {"area", "height"};
inline constexpr const char* kFits[] = {"linear", "quadratic"};
inline constexpr const char* kOrigins[] = {"exclude", "include", "force"};
inline constexpr const char* kWeightings[] = {"none", "1/x", "1/x^2"};

// The calibration compound's choices live in its FitOptions.
constexpr ChoiceAccess<CalibrationCompound> kFitType = {
    [](const CalibrationCompound& c) { return static_cast<int>(c.fit.type); },
    [](CalibrationCompound& c, int i) { c.fit.type = static_cast<numerics::FitType>(i); }};
constexpr ChoiceAccess<CalibrationCompound> kFitOrigin = {
    [](const CalibrationCompound& c) {
        return c.fit.origin == numerics::OriginMode::Force     ? 2
               : c.fit.origin == numerics::OriginMode::Include ? 1
                                                               : 0;
    },
    [](CalibrationCompound& c, int i) {
        constexpr numerics::OriginMode kModes[] = {
            numerics::OriginMode::Free, numerics::OriginMode::Include, numerics::OriginMode::Force};
        c.fit.origin = kModes[i];
    }};
constexpr ChoiceAccess<CalibrationCompound> kFitWeighting = {
    [](const CalibrationCompound& c) { return static_cast<int>(c.fit.weighting); },
    [](CalibrationCompound& c, int i) { c.fit.weighting = static_cast<numerics::Weighting>(i); }};
constexpr ChoiceAccess<CalibrationCompound> kHeightResponse = {
    [](const CalibrationCompound& c) { return c.heightResponse ? 1 : 0; },
    [](CalibrationCompound& c, int i) { c.heightResponse = i == 1; }};

// The tables. Event.present and Signature.present say whether the object is
// in the file and are not fields of it.
inline constexpr Field<Event> kEvent[] = {
    Flag("signed", &Event::isSigned, kRequired),
    Text("dateTime", &Event::dateTime, kRequired),
    Text("name", &Event::name, kRequired),
};

inline constexpr Field<Signature> kSignature[] = {
    Flag("signed", &Signature::isSigned, kRequired),
    Text("user", &Signature::user, kOptional, 26),
    Text("domain", &Signature::domain, kOptional, 62),
    Text("fullName", &Signature::fullName, kOptional, 127),
    Text("reason", &Signature::reason, kOptional, 129),
    Nested<Signature>("time"), // required when signed
    Nested<Signature>("sha256"),
};

inline constexpr Field<Spectrum> kSpectrum[] = {
    Flag("continuum", &Spectrum::continuum),
    Numbers("mz", &Spectrum::mz, 0),
    Numbers("intensities", &Spectrum::intensities, 0),
};

inline constexpr Field<Compound> kCompound[] = {
    Id("id", &Compound::id),
    Text("name", &Compound::name, kRequired),
    Text("cas", &Compound::cas),
    Text("type", &Compound::type),
    Text("trace", &Compound::trace),
    Nested<Compound>("istd"),
    Text("totalsGroup", &Compound::totalsGroup),
    Flag("totalsEntry", &Compound::totalsEntry),
    Flag("totalsGroupEntry", &Compound::totalsGroupEntry),
    Text("units", &Compound::units),
    Flag("alwaysPrint", &Compound::alwaysPrint),
    Number("reportLimit", &Compound::reportLimit, kOptional, 0),
    Number("standardTolerance", &Compound::standardTolerance, kOptional, 0),
    Number("lowestStandardTolerance", &Compound::lowestStandardTolerance, kOptional, 0),
    Number("qcTolerance", &Compound::qcTolerance, kOptional, 0),
    Text("calCompound", &Compound::calCompound),
    Nested<Compound>("fields"),
    Nested<Compound>("referenceSpectrum"),
};

inline constexpr Field<Method> kMethod[] = {
    Id("id", &Method::id),
    Text("name", &Method::name),
    Time("created", &Method::created, kRequired),
    Time("modified", &Method::modified, kRequired),
    Nested<Method>("compounds", kRequired),
};

inline constexpr Field<CalibrationPoint> kCalibrationPoint[] = {
    Number("x", &CalibrationPoint::x, kRequired, 0),
    Number("y", &CalibrationPoint::y, kRequired),
    Text("level", &CalibrationPoint::level),
    Integer("sample", &CalibrationPoint::sample, 1, kMaxId).OmitZero(),
    Flag("excluded", &CalibrationPoint::excluded),
};

inline constexpr Field<CalibrationCompound> kCalibrationCompound[] = {
    Id("id", &CalibrationCompound::id),
    Text("name", &CalibrationCompound::name, kRequired),
    Choice("fit", kFitType, kFits),
    Choice("origin", kFitOrigin, kOrigins),
    Choice("weighting", kFitWeighting, kWeightings),
    Choice("response", kHeightResponse, kResponses),
    OptionalText("description", &CalibrationCompound::description),
    Nested<CalibrationCompound>("points", kRequired),
};

inline constexpr Field<Calibration> kCalibration[] = {
    Id("id", &Calibration::id),
    Text("title", &Calibration::title),
    Nested<Calibration>("compounds", kRequired),
};

inline constexpr Field<Peak> kPeak[] = {
    Id("compound", &Peak::compound),
    Integer("trace", &Peak::trace, 0, 15),
    Text("name", &Peak::name),
    Number("area", &Peak::area, kRequired, 0),
    Number("height", &Peak::height, kRequired, 0),
    Number("rt", &Peak::rt, kRequired, 0),
    Number("conc", &Peak::conc, kRequired),
    OptionalNumber("expectedConc", &Peak::expectedConc, 0),
    Choice("response", &Peak::rah, kResponses),
    Number("picsForward", &Peak::picsForward, kOptional, 0, 1000),
    Number("picsReverse", &Peak::picsReverse, kOptional, 0, 1000),
    Nested<Peak>("picsSpectrum"),
};

inline constexpr Field<Chromatogram> kChromatogram[] = {
    Id("compound", &Chromatogram::compound),
    Integer("trace", &Chromatogram::trace, 0, 15),
    Integer("ion", &Chromatogram::ion, 0, 15),
    Text("description", &Chromatogram::description),
    Numbers("times", &Chromatogram::times, 0),
    Numbers("intensities", &Chromatogram::intensities, -std::numeric_limits<double>::infinity()),
    Nested<Chromatogram>("integration"),
};

// The chromatogram's "integration" object.
inline constexpr Field<Chromatogram> kIntegration[] = {
    Number("start", &Chromatogram::integrationStart, kRequired),
    Number("end", &Chromatogram::integrationEnd, kRequired)
        .AtLeast(&Chromatogram::integrationStart),
};

inline constexpr Field<Sample> kSample[] = {
    Id("id", &Sample::id),
    Text("rawFile", &Sample::rawFile, kRequired),
    Text("sampleId", &Sample::sampleId),
    Text("description", &Sample::description),
    Integer("type", &Sample::type, 0, 9),
    Text("qualityReference", &Sample::qualityReference),
    Text("level", &Sample::level),
    Nested<Sample>("info"), // kSampleInfoKeys
    Text("experiment", &Sample::experiment),
    Nested<Sample>("peaks"),
    Nested<Sample>("chromatograms"),
};

inline constexpr Field<Group> kGroup[] = {
    Id("id", &Group::id),
    Text("name", &Group::name),
    Id("method", &Group::method),
    Integer("calibration", &Group::calibration, 0, kMaxId),
    Nested<Group>("samples", kRequired),
};

inline constexpr Field<AuditEntry> kAudit[] = {
    Time("time", &AuditEntry::time, kRequired),
    Text("user", &AuditEntry::user, kRequired),
    Text("action", &AuditEntry::action, kRequired),
    Text("item", &AuditEntry::item),
    Text("oldValue", &AuditEntry::oldValue),
    Text("newValue", &AuditEntry::newValue),
    Text("reason", &AuditEntry::reason),
};

// The file's "dataset" object.
inline constexpr Field<Dataset> kDataset[] = {
    Text("path", &Dataset::path),
    Time("created", &Dataset::created, kRequired),
    Time("modified", &Dataset::modified, kRequired),
    Nested<Dataset>("accepted"),
    Nested<Dataset>("reviewed"),
};

// The file itself.
inline constexpr Field<Dataset> kFile[] = {
    Nested<Dataset>("format", kRequired),  Nested<Dataset>("version", kRequired),
    Nested<Dataset>("dataset", kRequired), Nested<Dataset>("signature"),
    Nested<Dataset>("methods", kRequired), Nested<Dataset>("calibrations"),
    Nested<Dataset>("groups", kRequired),  Nested<Dataset>("audit"),
};

} // namespace fields

namespace detail {

template <class T>
void copyMember(std::monostate, const T&, T&) {
}
template <class T>
void copyMember(ChoiceAccess<T> access, const T& from, T& to) {
    access.set(to, access.get(from));
}
template <class T, class M>
void copyMember(M T::*member, const T& from, T& to) {
    to.*member = from.*member;
}

} // namespace detail

// The index of a Choice field's value among its choices.
template <class T>
int ChoiceOf(const Field<T>& f, const T& record) {
    if (const auto* access = std::get_if<ChoiceAccess<T>>(&f.member)) {
        return access->get(record);
    }
    return record.*std::get<int T::*>(f.member);
}

// A place in a record's table. The loader, the writer and the demo
// generator move it on to each field they handle themselves, dealing on the
// way with the fields they pass, so every record is read and written in
// table order.
template <class T>
class FieldCursor {
public:
    template <size_t N>
    constexpr explicit FieldCursor(const Field<T> (&table)[N]) : m_table(table) {}

    // Calls pass(field) for the fields from here to `key`, then gives key's
    // field and moves past it; an empty key passes all the rest and gives null.
    template <class F>
    const Field<T>* MoveTo(std::string_view key, F&& pass) {
        const size_t target = find(key);
        while (m_next < target) {
            pass(m_table[m_next++]);
        }
        return key.empty() ? nullptr : &m_table[m_next++];
    }
    size_t IndexOf(const Field<T>& f) const { return static_cast<size_t>(&f - m_table.data()); }

private:
    size_t find(std::string_view key) const {
        if (key.empty()) {
            return m_table.size();
        }
        for (size_t i = m_next; i < m_table.size(); ++i) {
            if (m_table[i].key == key) {
                return i;
            }
        }
        throw std::logic_error("no field \"" + std::string(key) + "\" after the last one handled");
    }

    std::span<const Field<T>> m_table;
    size_t m_next = 0;
};

// Copies every field that is not Nested, nor named in `except`, from one
// record to another: what a record of DatasetRecords.h keeps of a loaded one.
template <class T, size_t N>
void CopyFields(const Field<T> (&table)[N], const T& from, T& to,
                std::initializer_list<std::string_view> except = {}) {
    for (const Field<T>& f : table) {
        if (std::find(except.begin(), except.end(), f.key) == except.end()) {
            std::visit([&](auto member) { detail::copyMember(member, from, to); }, f.member);
        }
    }
}

} // namespace qr::dataset
