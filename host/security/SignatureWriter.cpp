#include "host/security/SignatureWriter.h"

#include "host/dataset/DatasetLoader.h"
#include "host/security/SignatureFileReader.h"
#include "platform/os/AtomicFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>
#include <utility>

namespace qr::security {

namespace {

using JsonWriter =
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

// A JSON string; false when text is not UTF-8.
bool quoted(std::string_view text, std::string& out) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    if (!w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()))) {
        return false;
    }
    out.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

// The record as a member's value in the file's object, laid out as the
// examples are, with the hash empty; false when a text is not UTF-8.
bool recordText(const dataset::Signature& s, std::string& text) {
    const std::string time = dataset::FormatUtcTime(s.time);
    const std::pair<const char*, std::string_view> texts[] = {
        {"user", s.user},     {"domain", s.domain}, {"fullName", s.fullName},
        {"reason", s.reason}, {"time", time},
    };
    text = std::string("{\n    \"signed\": ") + (s.isSigned ? "true" : "false");
    std::string value;
    for (const auto& [key, raw] : texts) {
        if (!quoted(raw, value)) {
            return false;
        }
        text += ",\n    \"" + std::string(key) + "\": " + value;
    }
    text += ",\n    \"sha256\": \"\"\n  }";
    return true;
}

// The loader's message, which names the file by its last part, naming it
// as the caller did.
std::string loadError(const std::string& path, const std::string& error) {
    const std::string name = path.substr(path.find_last_of('/') + 1) + ": ";
    return error.rfind(name, 0) == 0 ? path + ": " + error.substr(name.size()) : error;
}

} // namespace

bool WriteFileSignature(const std::string& path, dataset::Signature& record, std::string& error) {
    const SignatureReadResult old = ReadFileSignature(path);
    if (!old) {
        error = old.error;
        return false;
    }
    std::string content;
    if (!os::ReadWholeFile(path, content, error)) {
        return false;
    }
    // A damaged dataset is not signed; its problems are told at their
    // places in the file as it is.
    if (const dataset::LoadResult loaded = dataset::LoadDatasetFromText(content, path); !loaded) {
        error = loadError(path, loaded.error);
        return false;
    }
    std::string member;
    if (!recordText(record, member)) {
        error = path + ": the signer's texts are not UTF-8";
        return false;
    }
    size_t at = old.place.recordBegin;
    if (old.signature.present) {
        content.replace(at, old.place.recordEnd - at, member);
    } else {
        const std::string lead = "\n  \"signature\": ";
        at = old.place.objectBegin + 1 + lead.size();
        content.insert(old.place.objectBegin + 1, lead + member + ",");
    }
    // The hash's empty value is the record's last pair of quotes.
    const size_t hashAt = at + member.rfind("\"\"") + 1;
    record.sha256 = ContentHash(content, hashAt, hashAt);
    content.insert(hashAt, *record.sha256);
    // The new record's texts must fit their fields.
    if (const dataset::LoadResult loaded = dataset::LoadDatasetFromText(content, path); !loaded) {
        error = loadError(path, loaded.error);
        return false;
    }
    record.present = true;
    return os::WriteFileAtomically(path, content, error);
}

} // namespace qr::security
