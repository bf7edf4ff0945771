/*
 * Turns a dataset into JSON text and saves it. Control runs down from file() through one function
 * per record type; each opens a RecordWriter over the record's field table, which writes the plain
 * fields itself and stops at each Nested field for the function to write the value. A chromatogram
 * whose points cannot be read back does not stop the walk: the message waits in the shared Writer,
 * and DatasetToJson drops the text at the end.
 */
#include "host/dataset/DatasetWriter.h"

#include "host/dataset/DatasetFields.h"
#include "platform/os/AtomicFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qr::dataset {

namespace {

// The JSON writer, and the first problem reading back points left in the
// loaded file: the document is then not used.
class Writer : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using rapidjson::Writer<rapidjson::StringBuffer>::Writer;
    std::string unreadablePoints;
};

void key(Writer& w, std::string_view k) {
    w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
}
void text(Writer& w, std::string_view value) {
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Whether the field is in the file: optional values only when set, an
// Integer that stands for "none" only when not 0.
template <class T>
bool written(const Field<T>& f, const T& record) {
    switch (f.kind) {
    case FieldKind::OptionalText:
        return record.*std::get<std::optional<std::string> T::*>(f.member) != std::nullopt;
    case FieldKind::OptionalNumber:
        return record.*std::get<std::optional<double> T::*>(f.member) != std::nullopt;
    case FieldKind::Integer:
        return !f.omitZero || record.*std::get<int T::*>(f.member) != 0;
    default:
        // Nested fields are turned away here because Through writes their keys; the remaining
        // kinds are written even when they hold their defaults.
        return f.kind != FieldKind::Nested;
    }
}

template <class T>
void writeValue(Writer& w, const Field<T>& f, const T& record) {
    switch (f.kind) {
    case FieldKind::Text:
        return text(w, record.*std::get<std::string T::*>(f.member));
    case FieldKind::OptionalText:
        // The dereference relies on written() having found a value first, as it does for
        // OptionalNumber below.
        return text(w, *(record.*std::get<std::optional<std::string> T::*>(f.member)));
    case FieldKind::Flag:
        w.Bool(record.*std::get<bool T::*>(f.member));
        return;
    case FieldKind::Integer:
        w.Int(record.*std::get<int T::*>(f.member));
        return;
    case FieldKind::Choice:
        return text(w, f.choices[static_cast<size_t>(ChoiceOf(f, record))]);
    case FieldKind::Number:
        w.Double(record.*std::get<double T::*>(f.member));
        return;
    case FieldKind::OptionalNumber:
        w.Double(*(record.*std::get<std::optional<double> T::*>(f.member)));
        return;
    case FieldKind::Time:
        return text(w, FormatUtcTime(record.*std::get<int64_t T::*>(f.member)));
    case FieldKind::Numbers:
        w.StartArray();
        for (double d : record.*std::get<std::vector<double> T::*>(f.member)) {
            w.Double(d);
        }
        w.EndArray();
        return;
    case FieldKind::Nested:
        return;
    }
}

// Writes one record as a JSON object along its field table; the record's
// own code writes the Nested fields' values at their places. The fields
// after the last of those and the closing brace are written when the
// writer goes out of scope.
template <class T>
class RecordWriter {
public:
    template <size_t N>
    RecordWriter(Writer& w, const Field<T> (&table)[N], const T& record)
        : m_w(w), m_cursor(table), m_record(record) {
        m_w.StartObject();
    }
    // A copy would write the remaining fields and the closing brace a second time.
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    ~RecordWriter() {
        m_cursor.MoveTo({}, [&](const Field<T>& passed) { write(passed); });
        m_w.EndObject();
    }

    // Writes the fields up to the Nested field `key`, then its key when
    // `present`: true when the caller is to write its value.
    bool Through(std::string_view k, bool present = true) {
        // The fields passed on the way are written even when `present` is false, so leaving out an
        // optional value does not lose the plain fields before it.
        m_cursor.MoveTo(k, [&](const Field<T>& passed) { write(passed); });
        if (present) {
            key(m_w, k);
        }
        return present;
    }

private:
    void write(const Field<T>& f) {
        if (written(f, m_record)) {
            key(m_w, f.key);
            writeValue(m_w, f, m_record);
        }
    }

    Writer& m_w;
    FieldCursor<T> m_cursor;
    const T& m_record;
};

template <class T, class F>
void array(Writer& w, const std::vector<T>& items, F&& write) {
    w.StartArray();
    for (const T& item : items) {
        write(w, item);
    }
    w.EndArray();
}

template <class T, size_t N>
void record(Writer& w, const Field<T> (&table)[N], const T& value) {
    // The constructor opens the object, and the destructor, run at once, writes the fields and
    // closes it.
    RecordWriter<T> r(w, table, value);
}

// A record whose last field is the array of its parts.
template <class T, size_t N, class Part, class F>
void recordOf(Writer& w, const Field<T> (&table)[N], const T& value, std::string_view key,
              const std::vector<Part>& parts, F&& write) {
    RecordWriter<T> r(w, table, value);
    r.Through(key);
    // Written while `r` is still in scope, so that the array lands before the object's closing
    // brace.
    array(w, parts, write);
}

void spectrum(Writer& w, const Spectrum& s) {
    record(w, fields::kSpectrum, s);
}

void compound(Writer& w, const Compound& c) {
    RecordWriter<Compound> r(w, fields::kCompound, c);
    r.Through("istd");
    array(w, c.istd, [](Writer& out, int id) { out.Int(id); });
    r.Through("fields");
    w.StartObject();
    // The map runs in ascending order of number, so field 2 comes before field 10 and equal
    // compounds give equal text. JSON keys are strings, hence the conversion.
    for (const auto& [field, value] : c.fields) {
        key(w, std::to_string(field));
        text(w, value);
    }
    w.EndObject();
    if (r.Through("referenceSpectrum", c.referenceSpectrum.has_value())) {
        spectrum(w, *c.referenceSpectrum);
    }
}

void calibrationCompound(Writer& w, const CalibrationCompound& c) {
    recordOf(
        w, fields::kCalibrationCompound, c, "points", c.points,
        [](Writer& out, const CalibrationPoint& p) { record(out, fields::kCalibrationPoint, p); });
}

void peak(Writer& w, const Peak& p) {
    RecordWriter<Peak> r(w, fields::kPeak, p);
    if (r.Through("picsSpectrum", p.picsSpectrum.has_value())) {
        spectrum(w, *p.picsSpectrum);
    }
}

void chromatogram(Writer& w, const Chromatogram& c) {
    // Points left in the file are read into a copy that holds them in memory, and that copy is
    // written by a second call. Only one chromatogram's points are held this way at a time.
    if (c.PointsInFile()) {
        TracePoints points;
        std::string error;
        if (!c.ReadPoints(points, error)) {
            // Only the first message is kept. The array simply lacks this chromatogram, which does
            // no harm as the whole text is dropped later.
            if (w.unreadablePoints.empty()) {
                w.unreadablePoints = error;
            }
            return;
        }
        Chromatogram read = c;
        // Must be cleared before the call below: with it set, PointsInFile would stay true and the
        // function would call itself without end.
        read.stored = nullptr;
        read.times = *points.times;
        read.intensities = *points.intensities;
        chromatogram(w, read);
        return;
    }
    RecordWriter<Chromatogram> r(w, fields::kChromatogram, c);
    r.Through("integration");
    // The start and end of integration are members of the chromatogram itself but form an object
    // of their own in the file, so the same record is written again along a second table.
    record(w, fields::kIntegration, c);
}

void sample(Writer& w, const Sample& s) {
    RecordWriter<Sample> r(w, fields::kSample, s);
    r.Through("info");
    w.StartObject();
    // Index i pairs a value with its key: 0 is "name", 5 is "vial", 20 the last. Empty texts are
    // written too.
    for (size_t i = 0; i < s.info.size(); ++i) {
        key(w, kSampleInfoKeys[i]);
        text(w, s.info[i]);
    }
    w.EndObject();
    r.Through("peaks");
    array(w, s.peaks, peak);
    r.Through("chromatograms");
    array(w, s.chromatograms, chromatogram);
}

void method(Writer& w, const Method& m) {
    recordOf(w, fields::kMethod, m, "compounds", m.compounds, compound);
}

void calibration(Writer& w, const Calibration& c) {
    recordOf(w, fields::kCalibration, c, "compounds", c.compounds, calibrationCompound);
}

void group(Writer& w, const Group& g) {
    recordOf(w, fields::kGroup, g, "samples", g.samples, sample);
}

void header(Writer& w, const Dataset& d) {
    RecordWriter<Dataset> r(w, fields::kDataset, d);
    // An event that is not present leaves out its key altogether, rather than giving an object of
    // empty values.
    if (r.Through("accepted", d.accepted.present)) {
        record(w, fields::kEvent, d.accepted);
    }
    if (r.Through("reviewed", d.reviewed.present)) {
        record(w, fields::kEvent, d.reviewed);
    }
}

void signature(Writer& w, const Signature& s) {
    RecordWriter<Signature> r(w, fields::kSignature, s);
    // Zero would be written as the first second of 1970, so an unsigned record without a time
    // leaves the key out. A signed one has it whatever its value.
    if (r.Through("time", s.isSigned || s.time != 0)) {
        text(w, FormatUtcTime(s.time));
    }
    if (r.Through("sha256", s.sha256.has_value())) {
        text(w, *s.sha256);
    }
}

void file(Writer& w, const Dataset& d) {
    // The dataset is written along two tables: kFile for the outermost object here, and kDataset
    // in header() for the object under "dataset".
    RecordWriter<Dataset> r(w, fields::kFile, d);
    r.Through("format");
    // The format name and version are constants, not members of the dataset, so no field table
    // could supply them.
    text(w, "quanreport-dataset");
    r.Through("version");
    w.Int(1);
    r.Through("dataset");
    header(w, d);
    if (r.Through("signature", d.signature.present)) {
        signature(w, d.signature);
    }
    r.Through("methods");
    array(w, d.methods, method);
    r.Through("calibrations");
    array(w, d.calibrations, calibration);
    r.Through("groups");
    array(w, d.groups, group);
    r.Through("audit");
    array(w, d.audit, [](Writer& out, const AuditEntry& e) { record(out, fields::kAudit, e); });
}

} // namespace

bool DatasetToJson(const Dataset& d, std::string& json, std::string& error) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    file(w, d);
    // Tested only after file() has returned, when its RecordWriter has closed the outermost object
    // and the text is complete. On failure `json` keeps what it held before.
    if (!w.unreadablePoints.empty()) {
        error = w.unreadablePoints;
        return false;
    }
    json.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

std::string DatasetToJson(const Dataset& d) {
    std::string json;
    std::string error;
    // The message is lost here; an empty result is still a clear sign of failure, since a written
    // document has at least its braces.
    return DatasetToJson(d, json, error) ? json : std::string();
}

bool SaveDataset(const Dataset& dataset, const std::string& path, std::string& error) {
    std::string json;
    // The whole text is built in memory before the path is touched. A failed read therefore leaves
    // an existing file as it was, and a dataset can be saved over the file its points are still
    // read from.
    return DatasetToJson(dataset, json, error) && os::WriteFileAtomically(path, json, error);
}

} // namespace qr::dataset
