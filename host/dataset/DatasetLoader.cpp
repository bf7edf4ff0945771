#include "host/dataset/DatasetLoader.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <unordered_set>

namespace qr::dataset {

namespace {

// A JSON path rendered only when a message needs it. A Path points at its
// parent, so each level must be a named variable that outlives its children.
struct Path {
    const Path* parent = nullptr;
    const char* key = nullptr;
    size_t index = 0;

    Path Key(const char* k) const { return Path{this, k, 0}; }
    Path Index(size_t i) const { return Path{this, nullptr, i}; }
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

[[noreturn]] void fail(const Path& path, const std::string& problem) {
    throw LoadError{path.Str() + ": " + problem};
}

std::string formatNumber(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

class ObjectReader {
public:
    ObjectReader(JsonValue& value, const Path& path, std::initializer_list<std::string_view> keys)
        : m_value(value), m_path(path) {
        if (value.type != JsonValue::Type::Object) {
            fail(path, "expected an object, found " + value.Describe());
        }
        // The key lists are short literals; test() refuses a list too long.
        std::bitset<64> seen;
        for (const JsonMember& member : value.Members()) {
            const auto known = std::find(keys.begin(), keys.end(), member.name);
            if (known == keys.end()) {
                fail(path, "unknown key \"" + member.name + "\"");
            }
            const size_t index = static_cast<size_t>(known - keys.begin());
            if (seen.test(index)) {
                fail(path, "key \"" + member.name + "\" appears twice");
            }
            seen.set(index);
        }
    }

    const Path& Where() const { return m_path; }

    JsonValue* Find(std::string_view key) {
        for (auto& [name, member] : m_value.Members()) {
            if (name == key) {
                return &member;
            }
        }
        return nullptr;
    }

    JsonValue& Required(const char* key) {
        JsonValue* v = Find(key);
        if (v == nullptr) {
            fail(m_path, std::string("missing required key \"") + key + "\"");
        }
        return *v;
    }

    std::string String(const char* key, const std::string& fallback = {}, size_t maxLength = 0) {
        JsonValue* v = Find(key);
        return v ? stringOf(*v, m_path.Key(key), maxLength) : fallback;
    }
    std::string RequiredString(const char* key) {
        return stringOf(Required(key), m_path.Key(key), 0);
    }
    bool Bool(const char* key, bool fallback) {
        JsonValue* v = Find(key);
        return v ? boolOf(*v, m_path.Key(key)) : fallback;
    }
    bool RequiredBool(const char* key) { return boolOf(Required(key), m_path.Key(key)); }
    int Int(const char* key, int fallback, int64_t min, int64_t max) {
        JsonValue* v = Find(key);
        return v ? intOf(*v, m_path.Key(key), min, max) : fallback;
    }
    int RequiredInt(const char* key, int64_t min, int64_t max) {
        return intOf(Required(key), m_path.Key(key), min, max);
    }
    int RequiredId(const char* key) { return RequiredInt(key, 1, INT32_MAX); }
    double Number(const char* key, double fallback, double min = -HUGE_VAL, double max = HUGE_VAL) {
        JsonValue* v = Find(key);
        return v ? numberOf(*v, m_path.Key(key), min, max) : fallback;
    }
    double RequiredNumber(const char* key, double min = -HUGE_VAL, double max = HUGE_VAL) {
        return numberOf(Required(key), m_path.Key(key), min, max);
    }
    std::optional<double> OptionalNumber(const char* key, double min = -HUGE_VAL) {
        JsonValue* v = Find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        return numberOf(*v, m_path.Key(key), min, HUGE_VAL);
    }
    int64_t RequiredTime(const char* key) { return timeOf(Required(key), m_path.Key(key)); }
    int Choice(const char* key, std::initializer_list<const char*> choices) {
        JsonValue* v = Find(key);
        if (v == nullptr) {
            return 0;
        }
        const std::string text = stringOf(*v, m_path.Key(key), 0);
        int i = 0;
        std::string list;
        for (const char* c : choices) {
            if (text == c) {
                return i;
            }
            list += (i ? ", \"" : "\"") + std::string(c) + "\"";
            ++i;
        }
        fail(m_path.Key(key), "expected one of " + list + ", found " + v->Describe());
    }

    // Elements of an array member; absent is an empty array unless required.
    std::vector<JsonValue>* Array(const char* key, bool required) {
        JsonValue* v = required ? &Required(key) : Find(key);
        if (v == nullptr) {
            return nullptr;
        }
        if (v->type == JsonValue::Type::Numbers && v->Numbers().empty()) {
            v->type = JsonValue::Type::Array;
        }
        if (v->type != JsonValue::Type::Array) {
            fail(m_path.Key(key), v->type == JsonValue::Type::Numbers
                                      ? "expected an array of objects, found numbers"
                                      : "expected an array, found " + v->Describe());
        }
        return &v->Items();
    }

    // A packed array of numbers, moved out of the tree.
    std::vector<double> Numbers(const char* key, double min) {
        JsonValue& v = Required(key);
        const Path where = m_path.Key(key);
        if (v.type == JsonValue::Type::Array) {
            for (size_t i = 0; i < v.Items().size(); ++i) {
                if (!v.Items()[i].IsNumber()) {
                    fail(where.Index(i), "expected a number, found " + v.Items()[i].Describe());
                }
            }
        }
        if (v.type != JsonValue::Type::Numbers) {
            fail(where, "expected an array of numbers, found " + v.Describe());
        }
        for (size_t i = 0; i < v.Numbers().size(); ++i) {
            if (v.Numbers()[i] < min) {
                fail(where.Index(i), "expected a number of at least " + formatNumber(min) +
                                         ", found " + formatNumber(v.Numbers()[i]));
            }
        }
        return std::move(v.Numbers());
    }

    static std::string stringOf(const JsonValue& v, const Path& p, size_t maxLength) {
        if (v.type != JsonValue::Type::String) {
            fail(p, "expected a string, found " + v.Describe());
        }
        if (maxLength > 0 && v.Text().size() > maxLength) {
            fail(p, "expected at most " + std::to_string(maxLength) + " characters, found " +
                        std::to_string(v.Text().size()));
        }
        return v.Text();
    }
    static bool boolOf(const JsonValue& v, const Path& p) {
        if (v.type != JsonValue::Type::Bool) {
            fail(p, "expected true or false, found " + v.Describe());
        }
        return v.boolean;
    }
    static int intOf(const JsonValue& v, const Path& p, int64_t min, int64_t max) {
        if (v.type != JsonValue::Type::Integer || v.integer < min || v.integer > max) {
            fail(p, "expected an integer from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", found " + v.Describe());
        }
        return static_cast<int>(v.integer);
    }
    static double numberOf(const JsonValue& v, const Path& p, double min, double max) {
        if (!v.IsNumber()) {
            fail(p, "expected a number, found " + v.Describe());
        }
        const double d = v.AsDouble();
        if (d < min || d > max) {
            std::string range = std::isinf(max) ? "of at least " + formatNumber(min)
                                : std::isinf(min)
                                    ? "of at most " + formatNumber(max)
                                    : "from " + formatNumber(min) + " to " + formatNumber(max);
            fail(p, "expected a number " + range + ", found " + v.Describe());
        }
        return d;
    }
    static int64_t timeOf(const JsonValue& v, const Path& p) {
        int64_t t = 0;
        if (v.type != JsonValue::Type::String || !ParseUtcTime(v.Text(), t)) {
            fail(p, "expected a UTC time like \"2025-12-01T09:30:00Z\", found " + v.Describe());
        }
        return t;
    }

private:
    JsonValue& m_value;
    const Path& m_path;
};

template <class F>
void eachObject(ObjectReader& parent, const char* key, bool required, F&& read) {
    std::vector<JsonValue>* items = parent.Array(key, required);
    if (items == nullptr) {
        return;
    }
    const Path arrayPath = parent.Where().Key(key);
    for (size_t i = 0; i < items->size(); ++i) {
        read((*items)[i], arrayPath.Index(i));
    }
}

Event readEvent(JsonValue& v, const Path& p) {
    ObjectReader r(v, p, {"signed", "dateTime", "name"});
    Event e;
    e.present = true;
    e.isSigned = r.RequiredBool("signed");
    e.dateTime = r.RequiredString("dateTime");
    e.name = r.RequiredString("name");
    return e;
}

Spectrum readSpectrum(JsonValue& v, const Path& p) {
    ObjectReader r(v, p, {"continuum", "mz", "intensities"});
    Spectrum s;
    s.continuum = r.Bool("continuum", false);
    s.mz = r.Numbers("mz", 0);
    s.intensities = r.Numbers("intensities", 0);
    for (size_t i = 1; i < s.mz.size(); ++i) {
        if (s.mz[i] < s.mz[i - 1]) {
            fail(p.Key("mz").Index(i), "m/z values must not decrease");
        }
    }
    if (s.intensities.size() != s.mz.size()) {
        fail(p.Key("intensities"), "has " + std::to_string(s.intensities.size()) + " values, " +
                                       p.Key("mz").Str() + " has " + std::to_string(s.mz.size()));
    }
    return s;
}

constexpr int kNamedFields[] = {1, 2, 9, 86, 246};

Compound readCompound(JsonValue& v, const Path& p) {
    ObjectReader r(v, p,
                   {"id", "name", "cas", "type", "trace", "istd", "totalsGroup", "totalsEntry",
                    "totalsGroupEntry", "units", "alwaysPrint", "reportLimit", "calCompound",
                    "fields", "referenceSpectrum"});
    Compound c;
    c.id = r.RequiredId("id");
    c.name = r.RequiredString("name");
    if (c.name.empty()) {
        fail(p.Key("name"), "expected a compound name, found an empty string");
    }
    c.cas = r.String("cas");
    c.type = r.String("type", "Analyte");
    c.trace = r.String("trace");
    if (JsonValue* istd = r.Find("istd")) {
        const Path ip = p.Key("istd");
        if (istd->type != JsonValue::Type::Numbers || !istd->numbersAreIntegers) {
            fail(ip, "expected an array of compound IDs, found " + istd->Describe());
        }
        if (istd->Numbers().size() > kMaxInternalStandards) {
            fail(ip, "expected at most 6 internal standards, found " +
                         std::to_string(istd->Numbers().size()));
        }
        for (size_t i = 0; i < istd->Numbers().size(); ++i) {
            const double id = istd->Numbers()[i];
            if (id < 1 || id > INT32_MAX) {
                fail(ip.Index(i), "expected a compound ID, found " + formatNumber(id));
            }
            c.istd.push_back(static_cast<int>(id));
        }
    }
    c.totalsGroup = r.String("totalsGroup");
    c.totalsEntry = r.Bool("totalsEntry", false);
    c.totalsGroupEntry = r.Bool("totalsGroupEntry", false);
    c.units = r.String("units");
    c.alwaysPrint = r.Bool("alwaysPrint", false);
    c.reportLimit = r.Number("reportLimit", 0, 0);
    c.calCompound = r.String("calCompound", c.name);
    if (JsonValue* fields = r.Find("fields")) {
        const Path fp = p.Key("fields");
        if (fields->type != JsonValue::Type::Object) {
            fail(fp, "expected an object, found " + fields->Describe());
        }
        for (auto& [key, value] : fields->Members()) {
            const bool digits = !key.empty() && key.size() <= 3 && key[0] != '0' &&
                                key.find_first_not_of("0123456789") == std::string::npos;
            if (!digits) {
                fail(fp, "expected field numbers from 1 to 999 as keys, found \"" + key + "\"");
            }
            const int number = std::stoi(key);
            for (int named : kNamedFields) {
                if (number == named) {
                    fail(fp, "field " + key + " is given by its own key");
                }
            }
            if (value.type == JsonValue::Type::String) {
                c.fields[number] = value.Text();
            } else if (value.IsNumber()) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", value.AsDouble());
                c.fields[number] = buffer;
            } else {
                fail(fp.Key(key.c_str()),
                     "expected a string or a number, found " + value.Describe());
            }
        }
    }
    if (JsonValue* s = r.Find("referenceSpectrum")) {
        c.referenceSpectrum = readSpectrum(*s, p.Key("referenceSpectrum"));
    }
    return c;
}

Method readMethod(JsonValue& v, const Path& p) {
    ObjectReader r(v, p, {"id", "name", "created", "modified", "compounds"});
    Method m;
    m.id = r.RequiredId("id");
    m.name = r.String("name");
    m.created = r.RequiredTime("created");
    m.modified = r.RequiredTime("modified");
    std::unordered_set<int> ids;
    eachObject(r, "compounds", true, [&](JsonValue& item, const Path& cp) {
        Compound c = readCompound(item, cp);
        if (!ids.insert(c.id).second) {
            fail(cp.Key("id"), "compound ID " + std::to_string(c.id) + " is used twice");
        }
        m.compounds.push_back(std::move(c));
    });
    const Path cps = p.Key("compounds");
    for (size_t i = 0; i < m.compounds.size(); ++i) {
        const Path entry = cps.Index(i);
        const Path istd = entry.Key("istd");
        for (size_t k = 0; k < m.compounds[i].istd.size(); ++k) {
            const int ref = m.compounds[i].istd[k];
            const Path at = istd.Index(k);
            if (ref == m.compounds[i].id) {
                fail(at, "a compound cannot be its own internal standard");
            }
            if (!ids.count(ref)) {
                fail(at, "compound " + std::to_string(ref) + " is not in method " +
                             std::to_string(m.id));
            }
        }
    }
    return m;
}

CalibrationCompound readCalibrationCompound(JsonValue& v, const Path& p) {
    ObjectReader r(
        v, p, {"id", "name", "fit", "origin", "weighting", "response", "description", "points"});
    CalibrationCompound c;
    c.id = r.RequiredId("id");
    c.name = r.RequiredString("name");
    c.fit.type = static_cast<numerics::FitType>(r.Choice("fit", {"linear", "quadratic"}));
    static constexpr numerics::OriginMode kOrigins[] = {
        numerics::OriginMode::Free, numerics::OriginMode::Include, numerics::OriginMode::Force};
    c.fit.origin = kOrigins[r.Choice("origin", {"exclude", "include", "force"})];
    c.fit.weighting =
        static_cast<numerics::Weighting>(r.Choice("weighting", {"none", "1/x", "1/x^2"}));
    c.heightResponse = r.Choice("response", {"area", "height"}) == 1;
    if (r.Find("description")) {
        c.description = r.String("description");
    }
    eachObject(r, "points", true, [&](JsonValue& item, const Path& pp) {
        ObjectReader pr(item, pp, {"x", "y", "level", "sample", "excluded"});
        CalibrationPoint point;
        point.x = pr.RequiredNumber("x", 0);
        point.y = pr.RequiredNumber("y");
        point.level = pr.String("level");
        point.sample = pr.Int("sample", 0, 1, INT32_MAX);
        point.excluded = pr.Bool("excluded", false);
        c.points.push_back(std::move(point));
    });
    return c;
}

Calibration readCalibration(JsonValue& v, const Path& p) {
    ObjectReader r(v, p, {"id", "title", "compounds"});
    Calibration cal;
    cal.id = r.RequiredId("id");
    cal.title = r.String("title");
    std::unordered_set<int> ids;
    eachObject(r, "compounds", true, [&](JsonValue& item, const Path& cp) {
        CalibrationCompound c = readCalibrationCompound(item, cp);
        if (!ids.insert(c.id).second) {
            fail(cp.Key("id"),
                 "calibration compound ID " + std::to_string(c.id) + " is used twice");
        }
        cal.compounds.push_back(std::move(c));
    });
    return cal;
}

Peak readPeak(JsonValue& v, const Path& p, const Method& method) {
    ObjectReader r(v, p,
                   {"compound", "trace", "name", "area", "height", "rt", "conc", "expectedConc",
                    "response", "picsForward", "picsReverse", "picsSpectrum"});
    Peak peak;
    peak.compound = r.RequiredId("compound");
    const Compound* c = method.FindCompound(peak.compound);
    if (c == nullptr) {
        fail(p.Key("compound"), "compound " + std::to_string(peak.compound) + " is not in method " +
                                    std::to_string(method.id));
    }
    peak.trace = r.Int("trace", 0, 0, 15);
    peak.name = r.String("name", c->name);
    peak.area = r.RequiredNumber("area", 0);
    peak.height = r.RequiredNumber("height", 0);
    peak.rt = r.RequiredNumber("rt", 0);
    peak.conc = r.RequiredNumber("conc");
    peak.expectedConc = r.OptionalNumber("expectedConc", 0);
    peak.rah = r.Choice("response", {"area", "height"});
    peak.picsForward = r.Number("picsForward", 0, 0, 1000);
    peak.picsReverse = r.Number("picsReverse", 0, 0, 1000);
    if (JsonValue* s = r.Find("picsSpectrum")) {
        peak.picsSpectrum = readSpectrum(*s, p.Key("picsSpectrum"));
    }
    return peak;
}

Chromatogram readChromatogram(JsonValue& v, const Path& p, const Method& method) {
    ObjectReader r(
        v, p, {"compound", "trace", "ion", "description", "times", "intensities", "integration"});
    Chromatogram c;
    c.compound = r.RequiredId("compound");
    if (method.FindCompound(c.compound) == nullptr) {
        fail(p.Key("compound"), "compound " + std::to_string(c.compound) + " is not in method " +
                                    std::to_string(method.id));
    }
    c.trace = r.Int("trace", 0, 0, 15);
    c.ion = r.Int("ion", 0, 0, 15);
    c.description = r.String("description");
    c.times = r.Numbers("times", 0);
    for (size_t i = 1; i < c.times.size(); ++i) {
        if (c.times[i] < c.times[i - 1]) {
            fail(p.Key("times").Index(i), "times must not decrease");
        }
    }
    c.intensities = r.Numbers("intensities", -HUGE_VAL);
    if (c.intensities.size() != c.times.size()) {
        fail(p.Key("intensities"), "has " + std::to_string(c.intensities.size()) + " values, " +
                                       p.Key("times").Str() + " has " +
                                       std::to_string(c.times.size()));
    }
    c.integrationStart = c.times.empty() ? 0 : c.times.front();
    c.integrationEnd = c.times.empty() ? 0 : c.times.back();
    if (JsonValue* range = r.Find("integration")) {
        const Path rp = p.Key("integration");
        ObjectReader rr(*range, rp, {"start", "end"});
        c.integrationStart = rr.RequiredNumber("start");
        c.integrationEnd = rr.RequiredNumber("end", c.integrationStart);
    }
    return c;
}

Sample readSample(JsonValue& v, const Path& p, const Method& method) {
    ObjectReader r(v, p,
                   {"id", "rawFile", "sampleId", "description", "type", "qualityReference", "level",
                    "info", "experiment", "peaks", "chromatograms"});
    Sample s;
    s.id = r.RequiredId("id");
    s.rawFile = r.RequiredString("rawFile");
    if (JsonValue* info = r.Find("info")) {
        const Path ip = p.Key("info");
        ObjectReader ir(*info, ip, {kSampleInfoKeys[0],  kSampleInfoKeys[1],  kSampleInfoKeys[2],
                                    kSampleInfoKeys[3],  kSampleInfoKeys[4],  kSampleInfoKeys[5],
                                    kSampleInfoKeys[6],  kSampleInfoKeys[7],  kSampleInfoKeys[8],
                                    kSampleInfoKeys[9],  kSampleInfoKeys[10], kSampleInfoKeys[11],
                                    kSampleInfoKeys[12], kSampleInfoKeys[13], kSampleInfoKeys[14],
                                    kSampleInfoKeys[15], kSampleInfoKeys[16], kSampleInfoKeys[17],
                                    kSampleInfoKeys[18], kSampleInfoKeys[19], kSampleInfoKeys[20]});
        for (int i = 0; i < kSampleInfoFields; ++i) {
            s.info[static_cast<size_t>(i)] = ir.String(kSampleInfoKeys[i]);
        }
        s.sampleId = r.String("sampleId", ir.Find("id") ? s.info[3] : "");
        s.description = r.String("description", ir.Find("description") ? s.info[4] : "");
        if (!ir.Find("name")) {
            s.info[0] = s.rawFile;
        }
    } else {
        s.sampleId = r.String("sampleId");
        s.description = r.String("description");
        s.info[0] = s.rawFile;
    }
    if (s.info[3].empty()) {
        s.info[3] = s.sampleId;
    }
    if (s.info[4].empty()) {
        s.info[4] = s.description;
    }
    s.type = r.Int("type", 0, 0, 9);
    s.qualityReference = r.String("qualityReference");
    s.level = r.String("level");
    s.experiment = r.String("experiment");
    eachObject(r, "peaks", false, [&](JsonValue& item, const Path& pp) {
        Peak peak = readPeak(item, pp, method);
        if (s.FindPeak(peak.compound, peak.trace)) {
            fail(pp, "a second peak of compound " + std::to_string(peak.compound) + " trace " +
                         std::to_string(peak.trace));
        }
        s.peaks.push_back(std::move(peak));
    });
    eachObject(r, "chromatograms", false, [&](JsonValue& item, const Path& cp) {
        s.chromatograms.push_back(readChromatogram(item, cp, method));
    });
    return s;
}

void readTop(JsonValue& root, Dataset& d, const std::string& defaultPath) {
    const Path top;
    ObjectReader r(root, top,
                   {"format", "version", "dataset", "signature", "methods", "calibrations",
                    "groups", "audit"});
    if (r.RequiredString("format") != "quanreport-dataset") {
        fail(top.Key("format"),
             "expected \"quanreport-dataset\", found " + r.Required("format").Describe());
    }
    r.RequiredInt("version", 1, 1);
    {
        const Path dp = top.Key("dataset");
        ObjectReader dr(r.Required("dataset"), dp,
                        {"path", "created", "modified", "accepted", "reviewed"});
        d.path = dr.String("path", defaultPath);
        d.created = dr.RequiredTime("created");
        d.modified = dr.RequiredTime("modified");
        if (d.modified < d.created) {
            fail(dp.Key("modified"), "the last change is before the creation time");
        }
        if (JsonValue* e = dr.Find("accepted")) {
            d.accepted = readEvent(*e, dp.Key("accepted"));
        }
        if (JsonValue* e = dr.Find("reviewed")) {
            d.reviewed = readEvent(*e, dp.Key("reviewed"));
        }
    }
    if (JsonValue* sig = r.Find("signature")) {
        const Path sp = top.Key("signature");
        ObjectReader sr(*sig, sp, {"signed", "user", "domain", "fullName", "reason", "time"});
        d.signature.present = true;
        d.signature.isSigned = sr.RequiredBool("signed");
        d.signature.user = sr.String("user", "", 26);
        d.signature.domain = sr.String("domain", "", 62);
        d.signature.fullName = sr.String("fullName", "", 127);
        d.signature.reason = sr.String("reason", "", 129);
        if (d.signature.isSigned || sr.Find("time")) {
            d.signature.time = sr.RequiredTime("time");
        }
    }
    std::unordered_set<int> methodIds, calibrationIds, groupIds, sampleIds;
    eachObject(r, "methods", true, [&](JsonValue& item, const Path& mp) {
        Method m = readMethod(item, mp);
        if (!methodIds.insert(m.id).second) {
            fail(mp.Key("id"), "method ID " + std::to_string(m.id) + " is used twice");
        }
        d.methods.push_back(std::move(m));
    });
    eachObject(r, "calibrations", false, [&](JsonValue& item, const Path& cp) {
        Calibration c = readCalibration(item, cp);
        if (!calibrationIds.insert(c.id).second) {
            fail(cp.Key("id"), "calibration ID " + std::to_string(c.id) + " is used twice");
        }
        d.calibrations.push_back(std::move(c));
    });
    d.Index();
    eachObject(r, "groups", true, [&](JsonValue& item, const Path& gp) {
        ObjectReader gr(item, gp, {"id", "name", "method", "calibration", "samples"});
        Group g;
        g.id = gr.RequiredId("id");
        if (!groupIds.insert(g.id).second) {
            fail(gp.Key("id"), "group ID " + std::to_string(g.id) + " is used twice");
        }
        g.name = gr.String("name");
        g.method = gr.RequiredId("method");
        const Method* method = d.FindMethod(g.method);
        if (method == nullptr) {
            fail(gp.Key("method"), "method " + std::to_string(g.method) + " is not in the file");
        }
        g.calibration = gr.Int("calibration", 0, 0, INT32_MAX);
        if (g.calibration != 0) {
            const Calibration* cal = d.FindCalibration(g.calibration);
            if (cal == nullptr) {
                fail(gp.Key("calibration"),
                     "calibration " + std::to_string(g.calibration) + " is not in the file");
            }
            for (const auto& cc : cal->compounds) {
                if (method->FindCompound(cc.id) == nullptr) {
                    fail(gp.Key("calibration"),
                         "calibration " + std::to_string(cal->id) + " calibrates compound " +
                             std::to_string(cc.id) + ", which is not in method " +
                             std::to_string(method->id));
                }
            }
        }
        eachObject(gr, "samples", true, [&](JsonValue& sitem, const Path& sp) {
            Sample s = readSample(sitem, sp, *method);
            if (!sampleIds.insert(s.id).second) {
                fail(sp.Key("id"), "sample ID " + std::to_string(s.id) + " is used twice");
            }
            g.samples.push_back(std::move(s));
        });
        d.groups.push_back(std::move(g));
    });
    const Path cals = top.Key("calibrations");
    for (size_t i = 0; i < d.calibrations.size(); ++i) {
        for (size_t j = 0; j < d.calibrations[i].compounds.size(); ++j) {
            const auto& points = d.calibrations[i].compounds[j].points;
            for (size_t k = 0; k < points.size(); ++k) {
                if (points[k].sample != 0 && !sampleIds.count(points[k].sample)) {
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
    eachObject(r, "audit", false, [&](JsonValue& item, const Path& ap) {
        ObjectReader ar(item, ap,
                        {"time", "user", "action", "item", "oldValue", "newValue", "reason"});
        AuditEntry e;
        e.time = ar.RequiredTime("time");
        e.user = ar.RequiredString("user");
        e.action = ar.RequiredString("action");
        e.item = ar.String("item");
        e.oldValue = ar.String("oldValue");
        e.newValue = ar.String("newValue");
        e.reason = ar.String("reason");
        d.audit.push_back(std::move(e));
    });
    d.Index();
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

LoadResult loadTree(JsonParseResult parsed, const std::string& file,
                    const std::string& defaultPath) {
    LoadResult result;
    result.bytes = parsed.bytes;
    if (!parsed.ok) {
        result.error = file + ": " + parsed.error;
        return result;
    }
    auto dataset = std::make_shared<Dataset>();
    try {
        readTop(parsed.root, *dataset, defaultPath);
    } catch (const LoadError& e) {
        result.error = file + ": " + e.message;
        return result;
    }
    result.dataset = std::move(dataset);
    return result;
}

} // namespace

LoadResult LoadDataset(const std::string& path, const JsonLimits& limits) {
    return loadTree(ParseJsonFile(path, limits), baseName(path), path);
}

LoadResult LoadDatasetFromText(std::string_view text, const std::string& name,
                               const JsonLimits& limits) {
    return loadTree(ParseJsonText(text, limits), baseName(name), name);
}

} // namespace qr::dataset
