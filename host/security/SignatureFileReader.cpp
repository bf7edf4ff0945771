#include "host/security/SignatureFileReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <set>

namespace qr::security {

namespace {

constexpr unsigned kMaxDepth = 64;

struct FieldLimit {
    const char* key;
    size_t maxLength;
    std::string dataset::Signature::*field;
};

constexpr FieldLimit kTexts[] = {
    {"user", 26, &dataset::Signature::user},
    {"domain", 62, &dataset::Signature::domain},
    {"fullName", 127, &dataset::Signature::fullName},
    {"reason", 129, &dataset::Signature::reason},
};

// SAX handler: depth 1 is the file's object, depth 2 the signature record's
// members. Returning false stops the parse, either on a problem (m_problem
// set) or because everything needed is known (m_done set).
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
    bool Null() { return scalar("null"); }
    bool Bool(bool b) {
        if (inRecordValue() && m_key == "signed") {
            m_signature.isSigned = b;
            m_haveSigned = true;
            return true;
        }
        return scalar(b ? "true" : "false");
    }
    bool Int(int) { return scalar("a number"); }
    bool Uint(unsigned) { return scalar("a number"); }
    bool Int64(int64_t) { return scalar("a number"); }
    bool Uint64(uint64_t) { return scalar("a number"); }
    bool Double(double) { return scalar("a number"); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        const std::string value(text, length);
        if (m_depth == 1 && m_key == "format") {
            if (value != "quanreport-dataset") {
                return problem("$.format",
                               "expected \"quanreport-dataset\", found \"" + value + "\"");
            }
            m_haveFormat = true;
            return !finished();
        }
        if (inRecordValue()) {
            return recordText(value);
        }
        return scalar("a string");
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_key.assign(text, length);
        if (m_depth == 1 && !m_topKeys.insert(m_key).second) {
            return problem("$", "key \"" + m_key + "\" appears twice");
        }
        if (m_depth == 2 && m_inRecord) {
            if (!m_recordKeys.insert(m_key).second) {
                return problem("$.signature", "key \"" + m_key + "\" appears twice");
            }
            if (!knownRecordKey(m_key)) {
                return problem("$.signature", "unknown key \"" + m_key + "\"");
            }
        }
        return true;
    }
    bool StartObject() {
        if (m_depth == 1 && m_key == "signature") {
            m_inRecord = true;
            m_signature.present = true;
        } else if (inRecordValue()) {
            return wrongType("an object");
        } else if (m_depth == 1 && m_key == "format") {
            return problem("$.format", "expected a string, found an object");
        }
        return enter();
    }
    bool EndObject(rapidjson::SizeType) {
        --m_depth;
        if (m_depth == 1 && m_inRecord) {
            m_inRecord = false;
            m_recordDone = true;
            return checkRecord() && !finished();
        }
        if (m_depth == 0 && !m_haveFormat) {
            return problem("$", "missing required key \"format\"");
        }
        return true;
    }
    bool StartArray() {
        if (m_depth == 0) {
            return problem("$", "expected an object, found an array");
        }
        if (m_depth == 1 && (m_key == "signature" || m_key == "format")) {
            return problem("$." + m_key, std::string("expected ") +
                                             (m_key == "format" ? "a string" : "an object") +
                                             ", found an array");
        }
        if (inRecordValue()) {
            return wrongType("an array");
        }
        return enter();
    }
    bool EndArray(rapidjson::SizeType) {
        --m_depth;
        return true;
    }

    bool Done() const { return m_done; }
    const std::string& Problem() const { return m_problem; }
    const dataset::Signature& Record() const { return m_signature; }

private:
    bool inRecordValue() const { return m_inRecord && m_depth == 2; }

    static bool knownRecordKey(const std::string& key) {
        if (key == "signed" || key == "time") {
            return true;
        }
        for (const FieldLimit& f : kTexts) {
            if (key == f.key) {
                return true;
            }
        }
        return false;
    }

    bool enter() {
        if (++m_depth > kMaxDepth) {
            return problem("", "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        return true;
    }

    bool scalar(const char* found) {
        if (m_depth == 0) {
            return problem("$", std::string("expected an object, found ") + found);
        }
        if (m_depth == 1 && m_key == "format") {
            return problem("$.format", std::string("expected a string, found ") + found);
        }
        if (m_depth == 1 && m_key == "signature") {
            return problem("$.signature", std::string("expected an object, found ") + found);
        }
        if (inRecordValue()) {
            return wrongType(found);
        }
        return true;
    }

    bool recordText(const std::string& value) {
        if (m_key == "time") {
            if (!dataset::ParseUtcTime(value, m_signature.time)) {
                return problem("$.signature.time",
                               "expected a UTC time like \"2025-12-01T09:30:00Z\", found \"" +
                                   value + "\"");
            }
            m_haveTime = true;
            return true;
        }
        for (const FieldLimit& f : kTexts) {
            if (m_key == f.key) {
                if (value.size() > f.maxLength) {
                    return problem("$.signature." + m_key,
                                   "expected at most " + std::to_string(f.maxLength) +
                                       " characters, found " + std::to_string(value.size()));
                }
                m_signature.*f.field = value;
                return true;
            }
        }
        return wrongType("a string");
    }

    bool wrongType(const char* found) {
        const char* expected = m_key == "signed" ? "true or false"
                               : m_key == "time" ? "a UTC time like \"2025-12-01T09:30:00Z\""
                                                 : "a string";
        return problem("$.signature." + m_key,
                       std::string("expected ") + expected + ", found " + found);
    }

    bool checkRecord() {
        if (!m_haveSigned) {
            return problem("$.signature", "missing required key \"signed\"");
        }
        if (m_signature.isSigned && !m_haveTime) {
            return problem("$.signature", "missing required key \"time\"");
        }
        return true;
    }

    // Stops the parse once the format is known and the record has been read.
    bool finished() {
        m_done = m_haveFormat && m_recordDone;
        return m_done;
    }

    bool problem(const std::string& where, const std::string& what) {
        m_problem = where.empty() ? what : where + ": " + what;
        return false;
    }

    unsigned m_depth = 0;
    std::string m_key;
    std::set<std::string> m_topKeys;
    std::set<std::string> m_recordKeys;
    bool m_inRecord = false;
    bool m_recordDone = false;
    bool m_haveFormat = false;
    bool m_haveSigned = false;
    bool m_haveTime = false;
    bool m_done = false;
    std::string m_problem;
    dataset::Signature m_signature;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

SignatureReadResult ReadFileSignature(const std::string& path) {
    SignatureReadResult result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.status = SignatureReadStatus::CannotOpen;
        result.systemError = errno;
        result.error = path + ": cannot be opened: " + std::strerror(errno);
        return result;
    }
    char buffer[64 * 1024];
    rapidjson::FileReadStream stream(file.get(), buffer, sizeof buffer);
    Handler handler;
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
            stream, handler);
    if (std::ferror(file.get())) {
        result.status = SignatureReadStatus::CannotOpen;
        result.systemError = EIO;
        result.error = path + ": cannot be read";
        return result;
    }
    if (handler.Done() || !parsed.IsError()) {
        result.signature = handler.Record();
        return result;
    }
    result.status = SignatureReadStatus::Malformed;
    result.error = path + ": " +
                   (handler.Problem().empty() ? "byte " + std::to_string(parsed.Offset()) + ": " +
                                                    rapidjson::GetParseError_En(parsed.Code())
                                              : handler.Problem());
    return result;
}

} // namespace qr::security
