// The writer half of DatasetLoader.h: every field is written, defaults
// included, so a saved file documents itself.
#include "host/dataset/DatasetLoader.h"
#include "platform/os/AtomicFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qr::dataset {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void str(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}
void time(Writer& w, const char* key, int64_t t) {
    str(w, key, FormatUtcTime(t));
}
void boolean(Writer& w, const char* key, bool b) {
    w.Key(key);
    w.Bool(b);
}
void integer(Writer& w, const char* key, int i) {
    w.Key(key);
    w.Int(i);
}
void number(Writer& w, const char* key, double d) {
    w.Key(key);
    w.Double(d);
}
void numbers(Writer& w, const char* key, const std::vector<double>& values) {
    w.Key(key);
    w.StartArray();
    for (double d : values) {
        w.Double(d);
    }
    w.EndArray();
}

void event(Writer& w, const char* key, const Event& e) {
    if (!e.present) {
        return;
    }
    w.Key(key);
    w.StartObject();
    boolean(w, "signed", e.isSigned);
    str(w, "dateTime", e.dateTime);
    str(w, "name", e.name);
    w.EndObject();
}

void spectrum(Writer& w, const char* key, const std::optional<Spectrum>& s) {
    if (!s) {
        return;
    }
    w.Key(key);
    w.StartObject();
    boolean(w, "continuum", s->continuum);
    numbers(w, "mz", s->mz);
    numbers(w, "intensities", s->intensities);
    w.EndObject();
}

void compound(Writer& w, const Compound& c) {
    w.StartObject();
    integer(w, "id", c.id);
    str(w, "name", c.name);
    str(w, "cas", c.cas);
    str(w, "type", c.type);
    str(w, "trace", c.trace);
    w.Key("istd");
    w.StartArray();
    for (int id : c.istd) {
        w.Int(id);
    }
    w.EndArray();
    str(w, "totalsGroup", c.totalsGroup);
    boolean(w, "totalsEntry", c.totalsEntry);
    boolean(w, "totalsGroupEntry", c.totalsGroupEntry);
    str(w, "units", c.units);
    boolean(w, "alwaysPrint", c.alwaysPrint);
    number(w, "reportLimit", c.reportLimit);
    str(w, "calCompound", c.calCompound);
    w.Key("fields");
    w.StartObject();
    for (const auto& [field, text] : c.fields) {
        str(w, std::to_string(field).c_str(), text);
    }
    w.EndObject();
    spectrum(w, "referenceSpectrum", c.referenceSpectrum);
    w.EndObject();
}

void calibrationCompound(Writer& w, const CalibrationCompound& c) {
    static const char* const kFits[] = {"linear", "quadratic"};
    static const char* const kWeights[] = {"none", "1/x", "1/x^2"};
    const char* origin = c.fit.origin == numerics::OriginMode::Force     ? "force"
                         : c.fit.origin == numerics::OriginMode::Include ? "include"
                                                                         : "exclude";
    w.StartObject();
    integer(w, "id", c.id);
    str(w, "name", c.name);
    str(w, "fit", kFits[static_cast<int>(c.fit.type)]);
    str(w, "origin", origin);
    str(w, "weighting", kWeights[static_cast<int>(c.fit.weighting)]);
    str(w, "response", c.heightResponse ? "height" : "area");
    if (c.description) {
        str(w, "description", *c.description);
    }
    w.Key("points");
    w.StartArray();
    for (const auto& p : c.points) {
        w.StartObject();
        number(w, "x", p.x);
        number(w, "y", p.y);
        str(w, "level", p.level);
        if (p.sample != 0) {
            integer(w, "sample", p.sample);
        }
        boolean(w, "excluded", p.excluded);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void sample(Writer& w, const Sample& s) {
    w.StartObject();
    integer(w, "id", s.id);
    str(w, "rawFile", s.rawFile);
    str(w, "sampleId", s.sampleId);
    str(w, "description", s.description);
    integer(w, "type", s.type);
    str(w, "qualityReference", s.qualityReference);
    str(w, "level", s.level);
    w.Key("info");
    w.StartObject();
    for (int i = 0; i < kSampleInfoFields; ++i) {
        str(w, kSampleInfoKeys[i], s.info[static_cast<size_t>(i)]);
    }
    w.EndObject();
    str(w, "experiment", s.experiment);
    w.Key("peaks");
    w.StartArray();
    for (const auto& p : s.peaks) {
        w.StartObject();
        integer(w, "compound", p.compound);
        integer(w, "trace", p.trace);
        str(w, "name", p.name);
        number(w, "area", p.area);
        number(w, "height", p.height);
        number(w, "rt", p.rt);
        number(w, "conc", p.conc);
        if (p.expectedConc) {
            number(w, "expectedConc", *p.expectedConc);
        }
        str(w, "response", p.rah == 1 ? "height" : "area");
        number(w, "picsForward", p.picsForward);
        number(w, "picsReverse", p.picsReverse);
        spectrum(w, "picsSpectrum", p.picsSpectrum);
        w.EndObject();
    }
    w.EndArray();
    w.Key("chromatograms");
    w.StartArray();
    for (const auto& c : s.chromatograms) {
        w.StartObject();
        integer(w, "compound", c.compound);
        integer(w, "trace", c.trace);
        integer(w, "ion", c.ion);
        str(w, "description", c.description);
        numbers(w, "times", c.times);
        numbers(w, "intensities", c.intensities);
        w.Key("integration");
        w.StartObject();
        number(w, "start", c.integrationStart);
        number(w, "end", c.integrationEnd);
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

} // namespace

std::string DatasetToJson(const Dataset& d) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    str(w, "format", "quanreport-dataset");
    integer(w, "version", 1);
    w.Key("dataset");
    w.StartObject();
    str(w, "path", d.path);
    time(w, "created", d.created);
    time(w, "modified", d.modified);
    event(w, "accepted", d.accepted);
    event(w, "reviewed", d.reviewed);
    w.EndObject();
    if (d.signature.present) {
        w.Key("signature");
        w.StartObject();
        boolean(w, "signed", d.signature.isSigned);
        str(w, "user", d.signature.user);
        str(w, "domain", d.signature.domain);
        str(w, "fullName", d.signature.fullName);
        str(w, "reason", d.signature.reason);
        if (d.signature.isSigned || d.signature.time != 0) {
            time(w, "time", d.signature.time);
        }
        w.EndObject();
    }
    w.Key("methods");
    w.StartArray();
    for (const auto& m : d.methods) {
        w.StartObject();
        integer(w, "id", m.id);
        str(w, "name", m.name);
        time(w, "created", m.created);
        time(w, "modified", m.modified);
        w.Key("compounds");
        w.StartArray();
        for (const auto& c : m.compounds) {
            compound(w, c);
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("calibrations");
    w.StartArray();
    for (const auto& cal : d.calibrations) {
        w.StartObject();
        integer(w, "id", cal.id);
        str(w, "title", cal.title);
        w.Key("compounds");
        w.StartArray();
        for (const auto& c : cal.compounds) {
            calibrationCompound(w, c);
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("groups");
    w.StartArray();
    for (const auto& g : d.groups) {
        w.StartObject();
        integer(w, "id", g.id);
        str(w, "name", g.name);
        integer(w, "method", g.method);
        integer(w, "calibration", g.calibration);
        w.Key("samples");
        w.StartArray();
        for (const auto& s : g.samples) {
            sample(w, s);
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("audit");
    w.StartArray();
    for (const auto& e : d.audit) {
        w.StartObject();
        time(w, "time", e.time);
        str(w, "user", e.user);
        str(w, "action", e.action);
        str(w, "item", e.item);
        str(w, "oldValue", e.oldValue);
        str(w, "newValue", e.newValue);
        str(w, "reason", e.reason);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool SaveDataset(const Dataset& dataset, const std::string& path, std::string& error) {
    return os::WriteFileAtomically(path, DatasetToJson(dataset), error);
}

} // namespace qr::dataset
