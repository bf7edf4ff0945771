/*
 * Writes a provenance record as a JSON object and reads such text back. ToJson and FromJson must
 * agree on every member name, nesting and type, so a change to one needs the same change in the
 * other. FromJson checks size, syntax and version first, then finds the nested objects, then reads
 * their fields, and stops at the first problem with a message naming it. The caller's record is
 * replaced only after everything has passed.
 */
#include "print/ProvenanceRecord.h"

#include <functional>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qr::print {
namespace {

// A record is a few hundred bytes; anything far larger is no record of ours.
constexpr size_t kMaxRecordBytes = 64 * 1024;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so a zero byte inside the text does not cut it short.
void put(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}
// A string literal passed as the value would choose this overload over the std::string one,
// because pointer to bool is a built-in conversion. Pass text as std::string.
void put(Writer& w, const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
}
// Callers cast an int to long long first: a plain int converts equally well to bool and to long
// long, and the call would not compile.
void put(Writer& w, const char* key, long long value) {
    w.Key(key);
    w.Int64(value);
}

// Reads the members of one JSON object by name, each of one type; the
// first one missing or of another type is the error.
class Fields {
public:
    // Keeps references to the JSON object and the error text, so both must outlive this reader.
    // The second argument is the path put before member names in messages.
    Fields(const rapidjson::Value& object, std::string where, std::string& error)
        : m_object(object), m_where(std::move(where)), m_error(error) {}

    bool Get(const char* key, std::string& out) {
        return take(key, "a string", [&](const rapidjson::Value& v) {
            if (!v.IsString()) {
                return false;
            }
            // Copied by length, so embedded zero bytes survive, as they do when written.
            out.assign(v.GetString(), v.GetStringLength());
            return true;
        });
    }
    bool Get(const char* key, bool& out) {
        return take(key, "true or false", [&](const rapidjson::Value& v) {
            // The variable is written even if the type is wrong (it becomes false), so its value
            // counts only when the call succeeds.
            out = v.IsTrue();
            return v.IsBool();
        });
    }
    bool Get(const char* key, long long& out) {
        return take(key, "a whole number", [&](const rapidjson::Value& v) {
            // A number written with a fraction or an exponent, such as 3.0, is not an integer to
            // the parser and is refused.
            out = v.IsInt64() ? v.GetInt64() : 0;
            return v.IsInt64();
        });
    }
    bool Get(const char* key, int& out) {
        return take(key, "a whole number", [&](const rapidjson::Value& v) {
            // Narrower than the long long version: 3000000000 is a whole number but does not fit,
            // and gets the same error.
            out = v.IsInt() ? v.GetInt() : 0;
            return v.IsInt();
        });
    }

private:
    // Shared by the four readers above: it finds the member, lets the callback test and store the
    // value, and words the error. A printer without paper gives "record.printer.paper is missing".
    bool take(const char* key, const char* type,
              const std::function<bool(const rapidjson::Value&)>& read) {
        const auto member = m_object.FindMember(key);
        if (member == m_object.MemberEnd()) {
            m_error = m_where + "." + key + " is missing";
            return false;
        }
        if (!read(member->value)) {
            m_error = m_where + "." + key + " must be " + type;
            return false;
        }
        return true;
    }

    const rapidjson::Value& m_object;
    std::string m_where;
    std::string& m_error;
};

// The result points into the parsed document and is valid only while that lives. A missing member
// and one of another type get the same message.
const rapidjson::Value* object(const rapidjson::Value& parent, const char* key,
                               std::string& error) {
    const auto member = parent.FindMember(key);
    if (member == parent.MemberEnd() || !member->value.IsObject()) {
        error = std::string("record.") + key + " must be an object";
        return nullptr;
    }
    return &member->value;
}

} // namespace

std::string ProvenanceRecord::ToJson() const {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    // Cast for the overload choice; the version is what FromJson checks before any other member.
    put(w, "version", static_cast<long long>(kVersion));
    put(w, "program", program);
    w.Key("dataset");
    w.StartObject();
    put(w, "name", inputs.dataset);
    put(w, "sha256", inputs.datasetSha256);
    w.EndObject();
    w.Key("format");
    w.StartObject();
    put(w, "name", inputs.format);
    put(w, "sha256", inputs.formatSha256);
    put(w, "prefix", inputs.prefix);
    w.EndObject();
    w.Key("request");
    w.StartObject();
    put(w, "groups", groups);
    put(w, "samples", samples);
    put(w, "compounds", compounds);
    put(w, "all", all);
    put(w, "separate", separate);
    put(w, "softCopy", softCopy);
    put(w, "viewPrint", viewPrint);
    w.EndObject();
    w.Key("printer");
    w.StartObject();
    put(w, "name", printer);
    put(w, "paper", paper);
    put(w, "orientation", orientation);
    put(w, "resolution", static_cast<long long>(resolution));
    put(w, "color", color);
    put(w, "marginMm10", static_cast<long long>(marginMm10));
    put(w, "pdfa", pdfa);
    // Left out when empty, and FromJson accepts its absence, so this is the one optional member.
    if (!pdfEngine.empty()) {
        put(w, "pdfEngine", pdfEngine);
    }
    w.EndObject();
    w.Key("time");
    w.StartObject();
    put(w, "zone", timeZone);
    put(w, "zoneShown", zoneShown);
    put(w, "locale", locale);
    put(w, "clockPinned", clockPinned);
    // Written as a whole number; FromJson reads it as long long and casts it back.
    put(w, "clock", static_cast<long long>(clock));
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool ProvenanceRecord::FromJson(const std::string& text, ProvenanceRecord& record,
                                std::string& error) {
    // Checked before parsing, so an oversized text costs no parsing work or memory.
    if (text.size() > kMaxRecordBytes) {
        error = "the record is " + std::to_string(text.size()) + " bytes, more than a record's " +
                std::to_string(kMaxRecordBytes);
        return false;
    }
    rapidjson::Document document;
    // Iterative parsing: no nesting, however deep, can exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        text.data(), text.size());
    // Badly encoded text ends up here too, because the parser validates the encoding. The parser
    // counts offsets from 0 and the message from 1, so an error at offset 0 is reported at
    // character 1.
    if (document.HasParseError()) {
        error = std::string("the record is not JSON: ") +
                rapidjson::GetParseError_En(document.GetParseError()) + " at character " +
                std::to_string(document.GetErrorOffset() + 1);
        return false;
    }
    // Text such as [1] or 5 is valid JSON, but looking up members by name requires an object.
    if (!document.IsObject()) {
        error = "the record is not a JSON object";
        return false;
    }
    ProvenanceRecord r;
    long long version = 0;
    // The version is read before everything else, so a record of another version is reported as
    // that and not as one with missing fields.
    if (!Fields(document, "record", error).Get("version", version)) {
        return false;
    }
    if (version != kVersion) {
        error = "the record's version is " + std::to_string(version) + ", not " +
                std::to_string(kVersion);
        return false;
    }
    // Each lookup runs only if the one before it succeeded. The error therefore names the first
    // object that is missing, and a non-null time proves that all five were found.
    const rapidjson::Value* dataset = object(document, "dataset", error);
    const rapidjson::Value* format = dataset ? object(document, "format", error) : nullptr;
    const rapidjson::Value* request = format ? object(document, "request", error) : nullptr;
    const rapidjson::Value* printer = request ? object(document, "printer", error) : nullptr;
    const rapidjson::Value* time = printer ? object(document, "time", error) : nullptr;
    if (!time) {
        return false;
    }
    long long clock = 0;
    // The readers all write to the same error text; that works because reading stops at the first
    // failure.
    Fields top(document, "record", error);
    Fields d(*dataset, "record.dataset", error);
    Fields f(*format, "record.format", error);
    Fields q(*request, "record.request", error);
    Fields p(*printer, "record.printer", error);
    Fields t(*time, "record.time", error);
    // The && chain stops at the first field that fails, which leaves that field's message in
    // place. A new required field needs a link here as well as a line in ToJson.
    const bool read =
        top.Get("program", r.program) && d.Get("name", r.inputs.dataset) &&
        d.Get("sha256", r.inputs.datasetSha256) && f.Get("name", r.inputs.format) &&
        f.Get("sha256", r.inputs.formatSha256) && f.Get("prefix", r.inputs.prefix) &&
        q.Get("groups", r.groups) && q.Get("samples", r.samples) &&
        q.Get("compounds", r.compounds) && q.Get("all", r.all) && q.Get("separate", r.separate) &&
        q.Get("softCopy", r.softCopy) && q.Get("viewPrint", r.viewPrint) &&
        p.Get("name", r.printer) && p.Get("paper", r.paper) &&
        p.Get("orientation", r.orientation) && p.Get("resolution", r.resolution) &&
        p.Get("color", r.color) && p.Get("marginMm10", r.marginMm10) && p.Get("pdfa", r.pdfa) &&
        t.Get("zone", r.timeZone) && t.Get("zoneShown", r.zoneShown) && t.Get("locale", r.locale) &&
        t.Get("clockPinned", r.clockPinned) && t.Get("clock", clock);
    // The optional member may be absent, which leaves the string at its default, but if present it
    // must be a string.
    if (!read || (printer->HasMember("pdfEngine") && !p.Get("pdfEngine", r.pdfEngine))) {
        return false;
    }
    // An empty string passes like an absent member; any other text than "native" is refused.
    if (!r.pdfEngine.empty() && r.pdfEngine != "native") {
        error = "record.printer.pdfEngine is \"" + r.pdfEngine + "\", not \"native\"";
        return false;
    }
    r.clock = static_cast<std::time_t>(clock);
    // Everything was read into a local record, so a failure on the way leaves the caller's record
    // as it was.
    record = std::move(r);
    return true;
}

} // namespace qr::print
