/*
 * Turns the JSON tree of a dataset file into the Dataset model, or into one message that names the
 * JSON path of the problem. RecordReader walks an object along its field table, and a read
 * function per record type handles the nested values and the rules a table cannot express. While
 * the parser still runs, EarlySamples reads samples as their objects close; readTop then goes
 * through the tree in table order and collects them. Reading uses the tree up, since texts and
 * arrays are moved out and finished array objects are emptied. Problems travel as LoadError to
 * loadTree, which puts them in the result.
 */
#include "host/dataset/DatasetLoader.h"

#include "host/dataset/DatasetFields.h"
#include "platform/crypto/Sha256.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace qr::dataset {

namespace {

// A JSON path rendered only when a message needs it. A Path points at its
// parent, so each level must be a named variable that outlives its children.
struct Path {
    // Null only for the root, which Str renders as "$".
    const Path* parent = nullptr;
    // Null for an array element, which is named by its index instead. Only the pointer is kept, so
    // the text must be zero-terminated and outlive the Path.
    const char* key = nullptr;
    size_t index = 0;

    Path Key(const char* k) const { return Path{this, k, 0}; }
    Path Index(size_t i) const { return Path{this, nullptr, i}; }
    // Renders the parents first, then adds this level: the root's Key("methods"), then Index(0),
    // then Key("id") gives "$.methods[0].id".
    std::string Str() const {
        std::string head = parent ? parent->Str() : "$";
        if (parent == nullptr) {
            return head;
        }
        return key ? head + "." + key : head + "[" + std::to_string(index) + "]";
    }
};

// Thrown inside this file only, caught by loadTree.
struct LoadError {
    std::string message;
};

// Being noreturn, it lets the checks below use a value right after the test that would have
// refused it, and lets choiceOf end without a return.
[[noreturn]] void fail(const Path& path, const std::string& problem) {
    throw LoadError{path.Str() + ": " + problem};
}

std::string formatNumber(double d) {
    // %g writes at most six significant digits, so even a negative number with a three-digit
    // exponent fits with room to spare.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

// A maxLength of 0 means no limit, which is also what the Text builder puts in a field's max by
// default. The reference points into the tree and is good only until the value is moved or
// emptied.
const std::string& stringOf(const JsonValue& v, const Path& p, size_t maxLength) {
    if (v.type != JsonValue::Type::String) {
        fail(p, "expected a string, found " + v.Describe());
    }
    if (maxLength > 0 && v.Text().size() > maxLength) {
        fail(p, "expected at most " + std::to_string(maxLength) + " characters, found " +
                    std::to_string(v.Text().size()));
    }
    return v.Text();
}

// A string field's text, moved out of the tree, which is not read again.
std::string takeString(JsonValue& v, const Path& p, size_t maxLength) {
    // The checks come before the move, because a refused value is still described in the message.
    stringOf(v, p, maxLength);
    return std::move(v.Text());
}

bool boolOf(const JsonValue& v, const Path& p) {
    if (v.type != JsonValue::Type::Bool) {
        fail(p, "expected true or false, found " + v.Describe());
    }
    return v.boolean;
}

// The range is tested on the 64-bit value before it is narrowed, so min and max must themselves
// fit an int. A number that the parse did not class as an integer is refused whatever its value.
int intOf(const JsonValue& v, const Path& p, int64_t min, int64_t max) {
    if (v.type != JsonValue::Type::Integer || v.integer < min || v.integer > max) {
        fail(p, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                    ", found " + v.Describe());
    }
    return static_cast<int>(v.integer);
}

double numberOf(const JsonValue& v, const Path& p, double min, double max) {
    if (!v.IsNumber()) {
        fail(p, "expected a number, found " + v.Describe());
    }
    const double d = v.AsDouble();
    if (d < min || d > max) {
        // An infinite end stands for no limit and is left out of the message: a floor of 0 alone
        // reads "of at least 0", while 0 and 1000 read "from 0 to 1000".
        std::string range = std::isinf(max) ? "of at least " + formatNumber(min)
                            : std::isinf(min)
                                ? "of at most " + formatNumber(max)
                                : "from " + formatNumber(min) + " to " + formatNumber(max);
        fail(p, "expected a number " + range + ", found " + v.Describe());
    }
    return d;
}

int64_t timeOf(const JsonValue& v, const Path& p) {
    int64_t t = 0;
    if (v.type != JsonValue::Type::String || !ParseUtcTime(v.Text(), t)) {
        fail(p, "expected a UTC time like \"2025-12-01T09:30:00Z\", found " + v.Describe());
    }
    return t;
}

// Gives the position of the text among the choices, compared exactly: with "none", "1/x" and
// "1/x^2", the text "1/x" gives 1. The order of a choice table is therefore part of its meaning,
// since setChoice stores this index or hands it to the field's setter.
int choiceOf(const JsonValue& v, const Path& p, std::span<const char* const> choices) {
    const std::string& text = stringOf(v, p, 0);
    std::string list;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (text == choices[i]) {
            return static_cast<int>(i);
        }
        // The list for the message grows during the search, so it holds all the choices by the
        // time none has matched.
        list += (i ? ", \"" : "\"") + std::string(choices[i]) + "\"";
    }
    fail(p, "expected one of " + list + ", found " + v.Describe());
}

// A packed array of numbers, moved out of the tree.
std::vector<double> numbersOf(JsonValue& v, const Path& p, double min) {
    // Looks for the first element that is not a number, so that the message can point at it, as in
    // "mz[2]". An array that gets through this loop is still refused below, with a message about
    // the whole array.
    if (v.type == JsonValue::Type::Array) {
        for (size_t i = 0; i < v.Items().size(); ++i) {
            if (!v.Items()[i].IsNumber()) {
                fail(p.Index(i), "expected a number, found " + v.Items()[i].Describe());
            }
        }
    }
    if (v.type != JsonValue::Type::Numbers) {
        fail(p, "expected an array of numbers, found " + v.Describe());
    }
    for (size_t i = 0; i < v.Numbers().size(); ++i) {
        if (v.Numbers()[i] < min) {
            fail(p.Index(i), "expected a number of at least " + formatNumber(min) + ", found " +
                                 formatNumber(v.Numbers()[i]));
        }
    }
    return std::move(v.Numbers());
}

// Numbers left in the file, checked against the floor their field has (0
// or none: the chromatogram's times and intensities are left there) from
// what the parse gathered of them.
void checkInFile(const JsonNumbersInFile& numbers, const Path& p, double min) {
    // Intensities have a floor of minus infinity and skip this test; times have a floor of 0 and
    // take it.
    if (min >= 0 && numbers.belowZero != JsonNumbersInFile::kNone) {
        fail(p.Index(numbers.belowZero), "expected a number of at least " + formatNumber(min) +
                                             ", found " + formatNumber(numbers.belowZeroValue));
    }
}

// The elements of an array of objects; an empty one may have been read as numbers.
std::vector<JsonValue>& itemsOf(JsonValue& v, const Path& p) {
    // The type is corrected in the tree itself, so reserveFor and then eachObject can both call
    // this on the same value.
    if (v.type == JsonValue::Type::Numbers && v.Numbers().empty()) {
        v.type = JsonValue::Type::Array;
    }
    if (v.type != JsonValue::Type::Array) {
        fail(p, v.type == JsonValue::Type::Numbers ? "expected an array of objects, found numbers"
                                                   : "expected an array, found " + v.Describe());
    }
    return v.Items();
}

// Stores a choice by its index, either straight into an int member or through the field's setter
// when the record keeps it as an enum or a bool.
template <class T>
void setChoice(T& record, const Field<T>& f, int choice) {
    if (const auto* access = std::get_if<ChoiceAccess<T>>(&f.member)) {
        access->set(record, choice);
    } else {
        record.*std::get<int T::*>(f.member) = choice;
    }
}

// Checks one value against its field and stores it in the member that the field names. The kind
// decides which alternative of the member variant is asked for, so a table entry whose kind and
// member type disagree makes std::get throw.
template <class T>
void readValue(T& record, const Field<T>& f, JsonValue& v, const Path& p) {
    switch (f.kind) {
    case FieldKind::Text:
        record.*std::get<std::string T::*>(f.member) = takeString(v, p, static_cast<size_t>(f.max));
        break;
    case FieldKind::OptionalText:
        // An OptionalText field keeps the default max of infinity, which has no size_t value, so 0
        // is passed for no limit.
        record.*std::get<std::optional<std::string> T::*>(f.member) = takeString(v, p, 0);
        break;
    case FieldKind::Flag:
        record.*std::get<bool T::*>(f.member) = boolOf(v, p);
        break;
    case FieldKind::Integer:
        record.*std::get<int T::*>(f.member) =
            intOf(v, p, static_cast<int64_t>(f.min), static_cast<int64_t>(f.max));
        break;
    case FieldKind::Choice:
        setChoice(record, f, choiceOf(v, p, f.choices));
        break;
    case FieldKind::Number:
        // A floor takes the place of the field's own minimum and must have been read already,
        // which table order sees to: with an integration start of 2.5, an end of 2.4 is refused as
        // not "of at least 2.5".
        record.*std::get<double T::*>(f.member) =
            numberOf(v, p, f.floor ? record.*f.floor : f.min, f.max);
        break;
    case FieldKind::OptionalNumber:
        record.*std::get<std::optional<double> T::*>(f.member) = numberOf(v, p, f.min, f.max);
        break;
    case FieldKind::Time:
        record.*std::get<int64_t T::*>(f.member) = timeOf(v, p);
        break;
    case FieldKind::Numbers:
        // Numbers left in the file are only checked here and the record's vector stays as it was.
        // The record's own code gets at them through RecordReader::Value.
        if (v.type == JsonValue::Type::NumbersInFile) {
            checkInFile(v.InFile(), p, f.min);
        } else {
            record.*std::get<std::vector<double> T::*>(f.member) = numbersOf(v, p, f.min);
        }
        break;
    // Nothing is stored for a Nested field; the record's code takes its value from Through or
    // Value.
    case FieldKind::Nested:
        break;
    }
}

[[noreturn]] void failMissing(const Path& path, std::string_view key) {
    fail(path, "missing required key \"" + std::string(key) + "\"");
}

// The size of the arrays that hold one value pointer per key. RecordReader refuses a longer table
// at compile time, so a table that outgrows this needs the constant raised.
constexpr size_t kMaxKeys = 32;

// The index of `name` among the `count` keys keyAt(i), searched from
// `start` round to it; count when it is not there.
template <class KeyAt>
size_t keyIndex(std::string_view name, size_t count, KeyAt keyAt, size_t start) {
    // Tries `count` keys at most and wraps at the end: with five keys and a start of 3 the order
    // is 3, 4, 0, 1, 2. The start must be below count, which is why matchKeys sets it back to 0
    // after the last key.
    for (size_t tried = 0, i = start; tried < count; ++tried, i = i + 1 == count ? 0 : i + 1) {
        if (keyAt(i) == name) {
            return i;
        }
    }
    return count;
}

// Finds each member's key among the `count` keys, refusing an unknown or
// repeated one. Members usually come in key order, so each search starts
// after the last match.
template <class KeyAt>
void matchKeys(JsonValue& value, const Path& path, size_t count, KeyAt keyAt,
               std::array<JsonValue*, kMaxKeys>& found) {
    if (value.type != JsonValue::Type::Object) {
        fail(path, "expected an object, found " + value.Describe());
    }
    // For the keys "continuum", "mz", "intensities" and an object with only the last two, "mz" is
    // found on the second try and "intensities" on the first, as its search starts at index 2.
    size_t next = 0;
    for (JsonMember& member : value.Members()) {
        const size_t i = keyIndex(member.name, count, keyAt, next);
        if (i == count) {
            fail(path, "unknown key \"" + std::string(member.name) + "\"");
        }
        // A slot already filled means a repeated key, so `found` has to come in all null.
        if (found[i] != nullptr) {
            fail(path, "key \"" + std::string(member.name) + "\" appears twice");
        }
        // The pointer goes into the object's own member list, so the object must stay in place for
        // as long as `found` is used.
        found[i] = &member.value;
        next = i + 1 == count ? 0 : i + 1;
    }
}

// A Nested field's value (null when absent) and its path.
struct NestedValue {
    JsonValue* value;
    Path path;

    explicit operator bool() const { return value != nullptr; }
};

// Reads one JSON object into a record along the record's field table: the
// keys are checked at once, the fields are read in table order as the
// record's own code moves through the table (so the first problem found is
// the first in that order), and an absent field keeps the record's value.
template <class T>
class RecordReader {
public:
    template <size_t N>
    RecordReader(JsonValue& value, const Path& path, const Field<T> (&table)[N])
        : m_table(table), m_cursor(table), m_path(path) {
        static_assert(N <= kMaxKeys);
        matchKeys(
            value, path, N, [&](size_t i) { return table[i].key; }, m_found);
    }

    // Reads the fields not read yet up to `key`, then `key` itself; gives
    // its value when it is Nested.
    NestedValue Through(T& record, std::string_view key) {
        // The key is never empty here, so MoveTo gives a field and not null. It throws
        // std::logic_error for a key that is not ahead of the cursor, so the calls in a read
        // function must follow the order of its table.
        const Field<T>& f =
            *m_cursor.MoveTo(key, [&](const Field<T>& passed) { read(record, passed); });
        read(record, f);
        // Table keys are string literals, so their data() is zero-terminated as Path needs.
        return {m_found[m_cursor.IndexOf(f)], m_path.Key(f.key.data())};
    }
    // Reads what is left of the table. A read function that ends with Through on the last key of
    // its table, as readMethod does with "compounds", needs no call to it; a field added to the
    // table behind that key would be neither read nor checked without one.
    void Rest(T& record) {
        m_cursor.MoveTo({}, [&](const Field<T>& passed) { read(record, passed); });
    }
    // Any field's value, wherever the reading is.
    JsonValue* Value(std::string_view key) const {
        for (size_t i = 0; i < m_table.size(); ++i) {
            if (m_table[i].key == key) {
                return m_found[i];
            }
        }
        return nullptr;
    }

private:
    void read(T& record, const Field<T>& f) {
        JsonValue* v = m_found[m_cursor.IndexOf(f)];
        // An absent field leaves the member alone, so a default set before the field's turn
        // survives. Required Nested fields are checked here too, which is why their values can be
        // used without a null test.
        if (v == nullptr) {
            if (f.required) {
                failMissing(m_path, f.key);
            }
            return;
        }
        readValue(record, f, *v, m_path.Key(f.key.data()));
    }

    std::span<const Field<T>> m_table;
    FieldCursor<T> m_cursor;
    // A reference, because the paths given out point to this Path as their parent. It must outlive
    // the reader and those paths.
    const Path& m_path;
    std::array<JsonValue*, kMaxKeys> m_found{};
};

// Calls `read` with each element and its path, in file order; an absent array counts as an empty
// one.
template <class F>
void eachObject(const NestedValue& array, F&& read) {
    if (!array) {
        return;
    }
    std::vector<JsonValue>& items = itemsOf(*array.value, array.path);
    for (size_t i = 0; i < items.size(); ++i) {
        read(items[i], array.path.Index(i));
        // Nothing reads an object twice: its memory goes to the records
        // that follow, so the tree and the model are not both held whole.
        items[i] = JsonValue{};
    }
}

// Room for a record of each element of the array, so that a sample's
// records are not moved as their vector grows.
template <class R>
void reserveFor(const NestedValue& array, std::vector<R>& records) {
    if (array) {
        records.reserve(records.size() + itemsOf(*array.value, array.path).size());
    }
}

// Reads the array's records with `read`, refusing a second record with the
// same ID; `what` names the records in the message.
template <class R, class F>
void eachRecord(const NestedValue& array, std::vector<R>& records, std::unordered_set<int>& ids,
                const char* what, F&& read) {
    reserveFor(array, records);
    eachObject(array, [&](JsonValue& item, const Path& p) {
        // The record is read in full before its ID is tested, so a problem inside a repeated
        // record is reported ahead of the repetition.
        R record = read(item, p);
        if (!ids.insert(record.id).second) {
            fail(p.Key("id"),
                 std::string(what) + " ID " + std::to_string(record.id) + " is used twice");
        }
        records.push_back(std::move(record));
    });
}

// Starts with a fresh set of IDs, so they need to be unique only within this one array: two
// methods may both have a compound 1. Samples go through the other overload, with a set shared by
// all groups.
template <class R>
void eachRecord(const NestedValue& array, std::vector<R>& records, const char* what,
                R (*read)(JsonValue&, const Path&)) {
    std::unordered_set<int> ids;
    eachRecord(array, records, ids, what, read);
}

// A record whose fields are all in its table.
template <class T, size_t N>
T readRecord(JsonValue& v, const Path& p, const Field<T> (&table)[N]) {
    T record;
    RecordReader<T>(v, p, table).Rest(record);
    return record;
}

Event readEvent(JsonValue& v, const Path& p) {
    Event e = readRecord(v, p, fields::kEvent);
    // No key of the file says this; the object being there does.
    e.present = true;
    return e;
}

void checkNotDecreasing(const std::vector<double>& values, const Path& p, const char* problem) {
    // Equal neighbours are accepted: 1, 2, 2 passes, while 1, 3, 2 fails at index 2. Arrays of no
    // or one value pass.
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] < values[i - 1]) {
            fail(p.Index(i), problem);
        }
    }
}

void checkSameLength(size_t count, const Path& p, size_t otherCount, const Path& otherPath) {
    if (count != otherCount) {
        fail(p, "has " + std::to_string(count) + " values, " + otherPath.Str() + " has " +
                    std::to_string(otherCount));
    }
}

Spectrum readSpectrum(JsonValue& v, const Path& p) {
    Spectrum s;
    // Both arrays are in memory after this, since EarlySamples leaves only the arrays of
    // chromatograms in the file, so the vectors themselves can be checked.
    RecordReader<Spectrum>(v, p, fields::kSpectrum).Rest(s);
    checkNotDecreasing(s.mz, p.Key("mz"), "m/z values must not decrease");
    checkSameLength(s.intensities.size(), p.Key("intensities"), s.mz.size(), p.Key("mz"));
    return s;
}

std::vector<int> readInternalStandards(const NestedValue& istd) {
    // The packed array holds doubles, so the flag set by the parse is what tells that the file had
    // integers.
    if (istd.value->type != JsonValue::Type::Numbers || !istd.value->numbersAreIntegers) {
        fail(istd.path, "expected an array of compound IDs, found " + istd.value->Describe());
    }
    const std::vector<double>& ids = istd.value->Numbers();
    if (ids.size() > kMaxInternalStandards) {
        fail(istd.path,
             "expected at most 6 internal standards, found " + std::to_string(ids.size()));
    }
    std::vector<int> out;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Tested before the cast, because converting a double outside the range of int is
        // undefined.
        if (ids[i] < 1 || ids[i] > INT32_MAX) {
            fail(istd.path.Index(i), "expected a compound ID, found " + formatNumber(ids[i]));
        }
        out.push_back(static_cast<int>(ids[i]));
    }
    return out;
}

// Numbers refused in a compound's "fields" object, because the file gives these fields under keys
// of their own.
constexpr int kNamedFields[] = {1, 2, 9, 86, 246};

int fieldNumber(std::string_view name, const Path& p) {
    const std::string key(name);
    // Three digits at most keep std::stoi from overflowing. Refusing a leading zero rules out
    // field 0 and keeps "7" and "007" from both naming field 7.
    const bool digits = !key.empty() && key.size() <= 3 && key[0] != '0' &&
                        key.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        fail(p, "expected field numbers from 1 to 999 as keys, found \"" + key + "\"");
    }
    const int number = std::stoi(key);
    if (std::find(std::begin(kNamedFields), std::end(kNamedFields), number) !=
        std::end(kNamedFields)) {
        fail(p, "field " + key + " is given by its own key");
    }
    return number;
}

std::map<int, std::string> readMethodFields(const NestedValue& fields) {
    if (fields.value->type != JsonValue::Type::Object) {
        fail(fields.path, "expected an object, found " + fields.value->Describe());
    }
    std::map<int, std::string> out;
    for (auto& [key, value] : fields.value->Members()) {
        const int number = fieldNumber(key, fields.path);
        if (value.type == JsonValue::Type::String) {
            out[number] = value.Text();
        } else if (value.IsNumber()) {
            // Fields are kept as text, so a number is rendered: 0.50 in the file becomes "0.5".
            out[number] = formatNumber(value.AsDouble());
        } else {
            fail(fields.path.Key(key.data()), // the document's kept names are terminated
                 "expected a string or a number, found " + value.Describe());
        }
    }
    return out;
}

Compound readCompound(JsonValue& v, const Path& p) {
    RecordReader<Compound> r(v, p, fields::kCompound);
    Compound c;
    r.Through(c, "name");
    if (c.name.empty()) {
        fail(p.Key("name"), "expected a compound name, found an empty string");
    }
    // The default has to be set between the two fields: the name is known by now, and
    // "calCompound" comes later in the table and replaces it when the file has one.
    c.calCompound = c.name;
    if (const NestedValue istd = r.Through(c, "istd")) {
        c.istd = readInternalStandards(istd);
    }
    if (const NestedValue fields = r.Through(c, "fields")) {
        c.fields = readMethodFields(fields);
    }
    if (const NestedValue s = r.Through(c, "referenceSpectrum")) {
        c.referenceSpectrum = readSpectrum(*s.value, s.path);
    }
    return c;
}

// Every internal standard is another compound of the method.
void checkInternalStandards(const Method& m, const Path& compounds) {
    for (size_t i = 0; i < m.compounds.size(); ++i) {
        const Path entry = compounds.Index(i);
        const Path istd = entry.Key("istd");
        for (size_t k = 0; k < m.compounds[i].istd.size(); ++k) {
            const int ref = m.compounds[i].istd[k];
            const Path at = istd.Index(k);
            if (ref == m.compounds[i].id) {
                fail(at, "a compound cannot be its own internal standard");
            }
            // Runs once all the compounds are read, so a compound may name an internal standard
            // that comes after it in the file.
            if (m.FindCompound(ref) == nullptr) {
                fail(at, "compound " + std::to_string(ref) + " is not in method " +
                             std::to_string(m.id));
            }
        }
    }
}

Method readMethod(JsonValue& v, const Path& p) {
    RecordReader<Method> r(v, p, fields::kMethod);
    Method m;
    const NestedValue compounds = r.Through(m, "compounds");
    eachRecord(compounds, m.compounds, "compound", readCompound);
    checkInternalStandards(m, compounds.path);
    return m;
}

CalibrationCompound readCalibrationCompound(JsonValue& v, const Path& p) {
    RecordReader<CalibrationCompound> r(v, p, fields::kCalibrationCompound);
    CalibrationCompound c;
    eachObject(r.Through(c, "points"), [&](JsonValue& item, const Path& pp) {
        // Points have no ID of their own and keep their file order. Whether their samples exist is
        // checked by checkPointSamples, as the groups have not been read yet.
        c.points.push_back(readRecord(item, pp, fields::kCalibrationPoint));
    });
    return c;
}

Calibration readCalibration(JsonValue& v, const Path& p) {
    RecordReader<Calibration> r(v, p, fields::kCalibration);
    Calibration cal;
    eachRecord(r.Through(cal, "compounds"), cal.compounds, "calibration compound",
               readCalibrationCompound);
    return cal;
}

const Compound& compoundOf(const Method& method, int id, const Path& p) {
    const Compound* c = method.FindCompound(id);
    if (c == nullptr) {
        fail(p,
             "compound " + std::to_string(id) + " is not in method " + std::to_string(method.id));
    }
    return *c;
}

Peak readPeak(JsonValue& v, const Path& p, const Method& method) {
    RecordReader<Peak> r(v, p, fields::kPeak);
    Peak peak;
    const Path at = r.Through(peak, "compound").path;
    // The method's name for the compound is the default; a "name" of the peak itself comes later
    // in the table and replaces it.
    peak.name = compoundOf(method, peak.compound, at).name;
    if (const NestedValue s = r.Through(peak, "picsSpectrum")) {
        peak.picsSpectrum = readSpectrum(*s.value, s.path);
    }
    return peak;
}

// Null when the value is absent or its numbers are in memory, so readChromatogram can use the
// pointer as the test for where an array is.
const JsonNumbersInFile* inFile(const JsonValue* v) {
    return v && v->type == JsonValue::Type::NumbersInFile ? &v->InFile() : nullptr;
}

Chromatogram readChromatogram(JsonValue& v, const Path& p, const Method& method) {
    RecordReader<Chromatogram> r(v, p, fields::kChromatogram);
    Chromatogram c;
    const Path at = r.Through(c, "compound").path;
    // Called only for its check that the compound is in the method.
    compoundOf(method, c.compound, at);
    const Path times = r.Through(c, "times").path;
    const JsonNumbersInFile* storedTimes = inFile(r.Value("times"));
    // In memory the vector is scanned; for times left in the file the parse has already noted
    // where they first decrease. Both ways give the same message.
    if (storedTimes == nullptr) {
        checkNotDecreasing(c.times, times, "times must not decrease");
    } else if (storedTimes->decrease != JsonNumbersInFile::kNone) {
        fail(times.Index(storedTimes->decrease), "times must not decrease");
    }
    const Path intensities = r.Through(c, "intensities").path;
    const JsonNumbersInFile* storedIntensities = inFile(r.Value("intensities"));
    const size_t count = storedTimes ? storedTimes->range.count : c.times.size();
    checkSameLength(storedIntensities ? storedIntensities->range.count : c.intensities.size(),
                    intensities, count, times);
    if (storedTimes && storedIntensities) {
        // The record gets the file and the two ranges in place of the numbers, and its own vectors
        // stay empty.
        c.stored = std::make_shared<const StoredTrace>(
            StoredTrace{storedTimes->file, storedTimes->range, storedIntensities->range});
    }
    // Without an "integration" object the range is the whole trace: times from 0.5 to 12 give 0.5
    // to 12. An empty trace gives 0 to 0, and the count is tested first because front and back
    // need an element.
    c.integrationStart = count == 0 ? 0 : storedTimes ? storedTimes->first : c.times.front();
    c.integrationEnd = count == 0 ? 0 : storedTimes ? storedTimes->last : c.times.back();
    if (const NestedValue range = r.Through(c, "integration")) {
        // A second reader fills the same record from another table. Start and end are both
        // required there, so the object replaces both defaults or fails.
        RecordReader<Chromatogram>(*range.value, range.path, fields::kIntegration).Rest(c);
    }
    return c;
}

// The sample information fields, and the sample ID and description they
// give when the sample has none of its own. True when field 1 is there.
bool readSampleInfo(JsonValue* info, const Path& ip, Sample& s) {
    if (info == nullptr) {
        return false;
    }
    std::array<JsonValue*, kMaxKeys> found{};
    // The information keys are no field table, but unknown and repeated ones are refused in the
    // same way.
    matchKeys(
        *info, ip, static_cast<size_t>(kSampleInfoFields),
        [](size_t i) { return std::string_view(kSampleInfoKeys[i]); }, found);
    for (size_t i = 0; i < static_cast<size_t>(kSampleInfoFields); ++i) {
        if (found[i]) {
            s.info[i] = takeString(*found[i], ip.Key(kSampleInfoKeys[i]), 0);
        }
    }
    // Field numbers start at 1 and indexes at 0, so indexes 3 and 4 are fields 4 and 5.
    s.sampleId = found[3] ? s.info[3] : "";
    s.description = found[4] ? s.info[4] : "";
    return found[0] != nullptr;
}

// The raw file stands in for field 1, the sample's ID and description for
// fields 4 and 5, when they are absent.
void fillSampleInfo(Sample& s, bool named) {
    // Field 1 is judged by whether its key was there, fields 4 and 5 by whether they hold text, so
    // a field 1 given as an empty text stays empty.
    if (!named) {
        s.info[0] = s.rawFile;
    }
    if (s.info[3].empty()) {
        s.info[3] = s.sampleId;
    }
    if (s.info[4].empty()) {
        s.info[4] = s.description;
    }
}

Sample readSample(JsonValue& v, const Path& p, const Method& method) {
    RecordReader<Sample> r(v, p, fields::kSample);
    Sample s;
    r.Through(s, "rawFile");
    // Read ahead of its place in the table, so that the sample's own ID and description, read
    // next, win over the ones taken from here. With field 4 "A-1" and "sampleId" "B-2", the
    // sample's ID is "B-2" and field 4 stays "A-1".
    const bool named = readSampleInfo(r.Value("info"), p.Key("info"), s);
    r.Through(s, "description");
    // Has to wait until "sampleId" and "description" are read, as their final values fill the
    // gaps.
    fillSampleInfo(s, named);
    const NestedValue peaks = r.Through(s, "peaks");
    reserveFor(peaks, s.peaks);
    eachObject(peaks, [&](JsonValue& item, const Path& pp) {
        Peak peak = readPeak(item, pp, method);
        // Compound and trace together identify a peak, so one compound may have a peak on trace 0
        // and another on trace 1.
        if (s.FindPeak(peak.compound, peak.trace)) {
            fail(pp, "a second peak of compound " + std::to_string(peak.compound) + " trace " +
                         std::to_string(peak.trace));
        }
        s.peaks.push_back(std::move(peak));
    });
    const NestedValue chromatograms = r.Through(s, "chromatograms");
    reserveFor(chromatograms, s.chromatograms);
    eachObject(chromatograms, [&](JsonValue& item, const Path& cp) {
        s.chromatograms.push_back(readChromatogram(item, cp, method));
    });
    return s;
}

Signature readSignature(JsonValue& v, const Path& p) {
    RecordReader<Signature> r(v, p, fields::kSignature);
    Signature s;
    s.present = true;
    const NestedValue time = r.Through(s, "time");
    // The table cannot make a field depend on another, so this rule is kept here; "signed" comes
    // first in the table and is known by now.
    if (s.isSigned && !time) {
        failMissing(p, "time");
    }
    if (time) {
        s.time = timeOf(*time.value, time.path);
    }
    if (const NestedValue hash = r.Through(s, "sha256")) {
        // Copied and not moved, because the message below still describes the value.
        s.sha256 = stringOf(*hash.value, hash.path, 0);
        if (!crypto::IsSha256Hex(*s.sha256)) {
            fail(hash.path,
                 "expected 64 lowercase hexadecimal digits, found " + hash.value->Describe());
        }
    }
    return s;
}

void readHeader(RecordReader<Dataset>& r, Dataset& d, const std::string& defaultPath) {
    const NestedValue format = r.Through(d, "format");
    if (stringOf(*format.value, format.path, 0) != "quanreport-dataset") {
        fail(format.path, "expected \"quanreport-dataset\", found " + format.value->Describe());
    }
    const NestedValue version = r.Through(d, "version");
    // Version 1 is the only one accepted; the number itself is not kept.
    intOf(*version.value, version.path, 1, 1);
    const NestedValue header = r.Through(d, "dataset");
    RecordReader<Dataset> hr(*header.value, header.path, fields::kDataset);
    // Set before the header's fields are read, so a "path" in the file replaces it.
    d.path = defaultPath;
    const Path modified = hr.Through(d, "modified").path;
    // Equal times are accepted, as for a dataset not changed since it was made.
    if (d.modified < d.created) {
        fail(modified, "the last change is before the creation time");
    }
    if (const NestedValue e = hr.Through(d, "accepted")) {
        d.accepted = readEvent(*e.value, e.path);
    }
    if (const NestedValue e = hr.Through(d, "reviewed")) {
        d.reviewed = readEvent(*e.value, e.path);
    }
    // The signature sits beside the "dataset" object and not in it, so it is read with the outer
    // reader.
    if (const NestedValue s = r.Through(d, "signature")) {
        d.signature = readSignature(*s.value, s.path);
    }
}

// The group's calibration, when it has one, calibrates compounds of its method.
void checkCalibration(const Dataset& d, const Method& m, int calibration, const Path& p) {
    // 0 is how a group says that it has no calibration.
    if (calibration == 0) {
        return;
    }
    const Calibration* cal = d.FindCalibration(calibration);
    if (cal == nullptr) {
        fail(p, "calibration " + std::to_string(calibration) + " is not in the file");
    }
    // Only this direction is checked: a compound of the method that the calibration lacks is no
    // error.
    for (const auto& cc : cal->compounds) {
        if (m.FindCompound(cc.id) == nullptr) {
            fail(p, "calibration " + std::to_string(cal->id) + " calibrates compound " +
                        std::to_string(cc.id) + ", which is not in method " + std::to_string(m.id));
        }
    }
}

// Reads each sample into the model as its object closes, while the rest of
// the file is still parsed, so the tree of a whole file's peaks and
// chromatograms is never held at once. That needs the file's methods before
// its groups and a group's method before its samples, as the writer orders
// them; a sample it cannot place waits in the tree for the ordinary pass.
// A problem found early is kept and raised when the ordinary pass reaches
// that sample, so the first problem reported is still the first in table
// order.
class EarlySamples final : public JsonObjectSink {
public:
    void ObjectClosed(JsonValue& object, const JsonOpenPath& within) override {
        // Levels alternate between objects and arrays: 0 is the file, 1 the groups, 2 a group, 3
        // its samples. An object closing with four levels around it under these two keys is a
        // whole sample.
        if (within.Depth() != 4 || !readingMember(within, 0, "groups") ||
            !readingMember(within, 2, "samples")) {
            return;
        }
        const Method* method = methodOf(within);
        if (method == nullptr) {
            return;
        }
        const size_t group = within.IndexAt(1);
        const size_t sample = within.IndexAt(3);
        const Path top;
        const Path groups = top.Key("groups");
        const Path groupPath = groups.Index(group);
        const Path samples = groupPath.Key("samples");
        const Path at = samples.Index(sample);
        // The message is rendered while the paths on this stack still exist, so the text can be
        // kept until Take throws it again.
        try {
            m_read.emplace(place(group, sample), readSample(object, at, *method));
        } catch (const LoadError& e) {
            m_read.emplace(place(group, sample), e.message);
        }
        // The emptied element stays in its array, which keeps the indexes of the samples in step
        // with the keys used here. The ordinary pass must ask Take before it reads an element.
        object = JsonValue{};
    }

    // A chromatogram's times and intensities
    // ($.groups[g].samples[s].chromatograms[c].times) stay in the file.
    bool KeepNumbersInFile(const JsonOpenPath& within) override {
        // Seven levels, because the array lies in a chromatogram (level 6) of a sample (level 4)
        // of a group (level 2).
        return within.Depth() == 7 && readingMember(within, 0, "groups") &&
               readingMember(within, 2, "samples") && readingMember(within, 4, "chromatograms") &&
               (readingMember(within, 6, "times") || readingMember(within, 6, "intensities"));
    }

    // The sample read early at these indexes into `out`; false when there
    // is none. Throws the problem found in it.
    bool Take(size_t group, size_t sample, Sample& out) {
        const auto found = m_read.find(place(group, sample));
        if (found == m_read.end()) {
            return false;
        }
        if (const std::string* problem = std::get_if<std::string>(&found->second)) {
            throw LoadError{*problem};
        }
        // A sample can be taken once; erasing it frees its place while the later groups are read.
        out = std::move(std::get<Sample>(found->second));
        m_read.erase(found);
        return true;
    }

private:
    static uint64_t place(size_t group, size_t sample) {
        // The group goes in the upper 32 bits and the sample in the lower: group 2, sample 5 gives
        // 2 * 4294967296 + 5 = 8589934597.
        return static_cast<uint64_t>(group) << 32 | static_cast<uint64_t>(sample);
    }

    static bool readingMember(const JsonOpenPath& within, size_t level, std::string_view key) {
        const std::span<const JsonMember> members = within.MembersAt(level);
        // The last member of an open object is the one being parsed.
        return !members.empty() && members.back().name == key;
    }

    // A member read before the one being read; null when absent.
    static const JsonValue* before(const JsonOpenPath& within, size_t level, std::string_view key) {
        const std::span<const JsonMember> members = within.MembersAt(level);
        // Stops short of the last member, whose value is still being read. Writing i + 1 on the
        // left also keeps an empty list from wrapping below zero.
        for (size_t i = 0; i + 1 < members.size(); ++i) {
            if (members[i].name == key) {
                return &members[i].value;
            }
        }
        return nullptr;
    }

    // The group's method, read once from a copy of the file's methods (the
    // ordinary pass reads them again, and reports any problem in them).
    const Method* methodOf(const JsonOpenPath& within) {
        // A "method" key that follows "samples" is not found here, so such samples wait for the
        // ordinary pass.
        const JsonValue* id = before(within, 2, "method");
        if (id == nullptr || id->type != JsonValue::Type::Integer) {
            return nullptr;
        }
        if (!m_methodsRead) {
            // Set before the attempt, so methods that are absent or faulty are not tried again for
            // each sample.
            m_methodsRead = true;
            if (const JsonValue* methods = before(within, 0, "methods")) {
                // Reading moves texts out and empties the elements, and the ordinary pass still
                // needs the originals.
                JsonValue copy = *methods;
                const Path top;
                try {
                    eachRecord(NestedValue{&copy, top.Key("methods")}, m_methods, "method",
                               readMethod);
                } catch (const LoadError&) {
                    // Drops the methods read before the problem, so no sample is read early. The
                    // ordinary pass reaches the methods before the groups and reports the problem
                    // there.
                    m_methods.clear();
                }
            }
        }
        for (const Method& m : m_methods) {
            if (m.id == id->integer) {
                // The pointer stays good because the list is not changed after its one reading.
                return &m;
            }
        }
        return nullptr;
    }

    bool m_methodsRead = false;
    std::vector<Method> m_methods;
    // A sample read early, or the full message of the problem found in it, by group and sample
    // index.
    std::unordered_map<uint64_t, std::variant<Sample, std::string>> m_read;
};

Group readGroup(JsonValue& v, const Path& p, const Dataset& d, std::unordered_set<int>& groupIds,
                std::unordered_set<int>& sampleIds, EarlySamples& early) {
    RecordReader<Group> r(v, p, fields::kGroup);
    Group g;
    const Path id = r.Through(g, "id").path;
    // Tested as soon as the ID is read, so a repeated ID is reported before any problem further on
    // in the group.
    if (!groupIds.insert(g.id).second) {
        fail(id, "group ID " + std::to_string(g.id) + " is used twice");
    }
    const Path method = r.Through(g, "method").path;
    const Method* m = d.FindMethod(g.method);
    if (m == nullptr) {
        fail(method, "method " + std::to_string(g.method) + " is not in the file");
    }
    const Path calibration = r.Through(g, "calibration").path;
    checkCalibration(d, *m, g.calibration, calibration);
    // The set of sample IDs belongs to the whole file, because calibration points refer to a
    // sample by its ID alone, without a group.
    eachRecord(r.Through(g, "samples"), g.samples, sampleIds, "sample",
               [&](JsonValue& item, const Path& sp) {
                   Sample s;
                   // The indexes of the two paths are those under which the sample was stored
                   // during the parse. Take throws here when a problem was kept for this sample.
                   if (!early.Take(p.index, sp.index, s)) {
                       s = readSample(item, sp, *m);
                   }
                   return s;
               });
    return g;
}

// Every calibration point's sample is in the file.
void checkPointSamples(const Dataset& d, const std::unordered_set<int>& sampleIds,
                       const Path& top) {
    const Path cals = top.Key("calibrations");
    for (size_t i = 0; i < d.calibrations.size(); ++i) {
        for (size_t j = 0; j < d.calibrations[i].compounds.size(); ++j) {
            const auto& points = d.calibrations[i].compounds[j].points;
            for (size_t k = 0; k < points.size(); ++k) {
                // A sample of 0 means that the point names none.
                if (points[k].sample != 0 && !sampleIds.count(points[k].sample)) {
                    // The temporary paths of this chain live until the end of the whole
                    // expression, which is long enough for fail to render them.
                    fail(cals.Index(i)
                             .Key("compounds")
                             .Index(j)
                             .Key("points")
                             .Index(k)
                             .Key("sample"),
                         "sample " + std::to_string(points[k].sample) + " is not in the file");
                }
            }
        }
    }
}

void readTop(JsonValue& root, Dataset& d, const std::string& defaultPath, EarlySamples& early) {
    const Path top;
    RecordReader<Dataset> r(root, top, fields::kFile);
    readHeader(r, d, defaultPath);
    eachRecord(r.Through(d, "methods"), d.methods, "method", readMethod);
    eachRecord(r.Through(d, "calibrations"), d.calibrations, "calibration", readCalibration);
    // The groups look up methods and calibrations in the model, so it is indexed once those two
    // lists are complete, and again at the end when the groups are in.
    d.Index();
    std::unordered_set<int> groupIds, sampleIds;
    eachObject(r.Through(d, "groups"), [&](JsonValue& item, const Path& gp) {
        d.groups.push_back(readGroup(item, gp, d, groupIds, sampleIds, early));
    });
    // Calibrations come before groups in the table, so their samples can be checked only now, when
    // all the sample IDs are known.
    checkPointSamples(d, sampleIds, top);
    eachObject(r.Through(d, "audit"), [&](JsonValue& item, const Path& ap) {
        d.audit.push_back(readRecord(item, ap, fields::kAudit));
    });
    d.Index();
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "data/run.json" gives "run.json"; a name without a slash is given back whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Messages start with `file`, while `defaultPath` becomes the dataset's path when the file states
// none. After a failure the result has an error and no dataset, though the byte count is set
// either way.
LoadResult loadTree(JsonParseResult parsed, EarlySamples& early, const std::string& file,
                    const std::string& defaultPath) {
    LoadResult result;
    result.bytes = parsed.bytes;
    if (!parsed.ok) {
        result.error = file + ": " + parsed.error;
        return result;
    }
    auto dataset = std::make_shared<Dataset>();
    try {
        readTop(parsed.root, *dataset, defaultPath, early);
    } catch (const LoadError& e) {
        result.error = file + ": " + e.message;
        return result;
    }
    result.dataset = std::move(dataset);
    return result;
}

} // namespace

LoadResult LoadDataset(const std::string& path, const JsonLimits& limits) {
    // The parse fills this object and loadTree empties it, so both must be given the same one.
    EarlySamples early;
    JsonParseResult parsed = ParseJsonFile(path, limits, &early);
    return loadTree(std::move(parsed), early, path, path);
}

LoadResult LoadDatasetFromText(std::string_view text, const std::string& name,
                               const JsonLimits& limits) {
    EarlySamples early;
    JsonParseResult parsed = ParseJsonText(text, limits, &early);
    // Messages carry only the last part of the name, while the dataset's default path is the name
    // in full.
    return loadTree(std::move(parsed), early, baseName(name), name);
}

} // namespace qr::dataset
