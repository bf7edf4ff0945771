/*
 * Finds a dataset file's signature record with a streaming parse and checks the content hash kept
 * in it. ReadFileSignature opens the file and drives a Handler, which follows the depth and the
 * last key, fills the record and notes byte offsets from the stream's position. When the record
 * has a hash, checkContent reads the same open file again from its start, unless the shared
 * ContentCheckMemo has the answer. ContentHash shares hashAround with that check, so making and
 * checking a hash leave out bytes by the same rule.
 */
#include "host/security/SignatureFileReader.h"

#include "host/security/ContentCheckMemo.h"
#include "platform/crypto/Sha256.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <set>
#include <string_view>

namespace qr::security {

namespace {

// The file's own object counts as the first level; enter refuses the 65th.
constexpr unsigned kMaxDepth = 64;
constexpr const char* kHexDigits = "64 lowercase hexadecimal digits";

// Feeds the part of a piece of content that lies outside the hash's own
// value; the piece starts at offset `at` of the content.
void hashAround(crypto::Sha256& hash, std::string_view piece, size_t at, size_t hashBegin,
                size_t hashEnd) {
    // With the value at 120 to 184, a piece of 50 bytes at 100 feeds its first 20 bytes. The next
    // piece, at 150, skips 34 bytes and feeds the rest from 184 on, so a value split between
    // pieces is still left out whole. When hashBegin equals hashEnd, everything is fed.
    const size_t end = at + piece.size();
    if (at < hashBegin) {
        hash.Update(piece.substr(0, std::min(end, hashBegin) - at));
    }
    if (end > hashEnd) {
        const size_t from = std::max(at, hashEnd) - at;
        hash.Update(piece.substr(from));
    }
}

// Ties a key of the record to the field that takes its text; maxLength counts UTF-8 bytes.
struct FieldLimit {
    const char* key;
    size_t maxLength;
    std::string dataset::Signature::*field;
};

// Each limit is one less than the matching array of _SIGNATURE, such as 26 for szUserName[27],
// which leaves room for the terminator.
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
    explicit Handler(const rapidjson::FileReadStream& stream) : m_stream(stream) {}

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
            // Callbacks return the opposite of finished, as false is what stops the parser. When
            // the format comes before the record, the parse goes on from here.
            return !finished();
        }
        if (inRecordValue()) {
            return recordText(value);
        }
        return scalar("a string");
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        // Kept for the value's callback, which is not told the key. After a nested value the name
        // is stale, but the next key replaces it before another value of the same object arrives.
        m_key.assign(text, length);
        // Duplicates are looked for among the file's top keys and in the record; keys of other
        // nested objects are not compared.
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
        // The iterative parse takes a brace after its call, a string's
        // closing quote before.
        if (m_depth == 0) {
            m_place.objectBegin = m_stream.Tell();
        } else if (m_depth == 1 && m_key == "signature") {
            m_inRecord = true;
            m_signature.present = true;
            m_place.recordBegin = m_stream.Tell();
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
            // The closing brace is not yet taken at this point, so one more byte gets past it.
            m_place.recordEnd = m_stream.Tell() + 1;
            m_inRecord = false;
            m_recordDone = true;
            // A record that lacks a key stops the parse with a problem set; a good one stops it if
            // the format is already known.
            return checkRecord() && !finished();
        }
        // The file's object has closed without an early stop. The format is required here but the
        // record is not, since a file without one is unsigned.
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

    // The parser reports a stop asked for by the handler as an error, so the caller needs this to
    // tell a finished read from a failed one.
    bool Done() const { return m_done; }
    const std::string& Problem() const { return m_problem; }
    const dataset::Signature& Record() const { return m_signature; }
    const SignaturePlace& Place() const { return m_place; }
    // Where the hash's value would be were it written without escapes.
    size_t HashBegin() const { return m_hashEnd - crypto::Sha256Digest().size() * 2; }
    size_t HashEnd() const { return m_hashEnd; }

private:
    // Objects and arrays inside the record are refused, so depth 2 here is a value directly in the
    // record.
    bool inRecordValue() const { return m_inRecord && m_depth == 2; }

    static bool knownRecordKey(const std::string& key) {
        if (key == "signed" || key == "time" || key == "sha256") {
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

    // Judges values that no callback has claimed. Those outside the format and the record pass
    // unchecked, as the rest of the dataset is not this reader's concern; found is the wording for
    // the message.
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
        if (m_key == "sha256") {
            if (!crypto::IsSha256Hex(value)) {
                std::string found(1, '"');
                // Quotes at most 80 bytes of the bad value, so that a long one does not swamp the
                // message.
                found.append(value, 0, 80).push_back('"');
                return wrongType(found.c_str());
            }
            m_signature.sha256 = value;
            // The stream already stands behind the closing quote; one byte back is the end of the
            // digits.
            m_hashEnd = m_stream.Tell() - 1;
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
        const char* expected = m_key == "signed"   ? "true or false"
                               : m_key == "time"   ? "a UTC time like \"2025-12-01T09:30:00Z\""
                               : m_key == "sha256" ? kHexDigits
                                                   : "a string";
        return problem("$.signature." + m_key,
                       std::string("expected ") + expected + ", found " + found);
    }

    bool checkRecord() {
        if (!m_haveSigned) {
            return problem("$.signature", "missing required key \"signed\"");
        }
        // An unsigned record may do without a time. The texts and the hash may be missing in
        // either case.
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

    // Returns false so that a callback can report and stop the parse in one statement. An empty
    // where gives a message without a place.
    bool problem(const std::string& where, const std::string& what) {
        m_problem = where.empty() ? what : where + ": " + what;
        return false;
    }

    // This must be the very stream the parser reads, or Tell would not give the offsets of the
    // values being handled.
    const rapidjson::FileReadStream& m_stream;
    SignaturePlace m_place;
    // The offset of the value's closing quote; 0 until a hash has been read.
    size_t m_hashEnd = 0;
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

// Reads the file again from its start and compares its content, the hash's
// value left out, with the record's hash. The value must stand in the file
// as its plain digits, or its place is not where the parse says.
bool checkContent(std::FILE* file, const Handler& handler, SignatureReadResult& result) {
    // The caller makes sure that the record has a hash before calling.
    const std::string& stored = *handler.Record().sha256;
    FileIdentity identity;
    const bool known = IdentityOf(fileno(file), identity);
    ContentCheckMemo& memo = ContentCheckMemo::Shared();
    // A value with escapes returns before Keep is reached, so a kept answer comes from a check in
    // which the digits stood plainly in the file.
    if (const auto kept = known ? memo.Find(identity, stored, handler.HashEnd()) : std::nullopt) {
        result.content = *kept;
        return true;
    }
    // Taken before the first read, so that the memo is given the time the check began and not when
    // it ended.
    const std::int64_t checkStart = SystemNanoseconds();
    std::string atValue;
    crypto::Sha256 hash;
    char buffer[64 * 1024];
    size_t at = 0;
    // The parse has moved the file position, and may have reached the end; this resets both the
    // position and the end-of-file mark.
    std::rewind(file);
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0; at += got) {
        const std::string_view piece(buffer, got);
        hashAround(hash, piece, at, handler.HashBegin(), handler.HashEnd());
        // The range starts one byte early to take in the opening quote. Clamping gives an empty
        // range for a piece that does not touch it: for 119 to 184, a piece from 150 to 200 adds
        // 150 to 184, and one from 200 on adds nothing.
        const size_t from = std::clamp(handler.HashBegin() - 1, at, at + got);
        const size_t to = std::clamp(handler.HashEnd(), at, at + got);
        atValue.append(piece.substr(from - at, to - from));
    }
    if (std::ferror(file)) {
        // False stands for a failed read alone; a malformed value is told through result with true
        // returned.
        return false;
    }
    if (atValue != "\"" + stored) {
        result.status = SignatureReadStatus::Malformed;
        result.error =
            std::string("$.signature.sha256: expected ") + kHexDigits + " written without escapes";
        return true;
    }
    // A changed file still has the status Ok, so callers must look at content as well.
    result.content = crypto::ToHex(hash.Final()) == stored ? SignatureContent::Matches
                                                           : SignatureContent::Changed;
    if (known) {
        memo.Keep(identity, stored, handler.HashEnd(), result.content, checkStart);
    }
    return true;
}

} // namespace

std::string ContentHash(std::string_view content, size_t hashBegin, size_t hashEnd) {
    crypto::Sha256 hash;
    // The content goes in as a single piece at offset 0. A writer whose hash value is still empty
    // passes the same offset twice.
    hashAround(hash, content, 0, hashBegin, hashEnd);
    return crypto::ToHex(hash.Final());
}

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
    Handler handler(stream);
    rapidjson::Reader reader;
    // The iterative parse keeps its nesting off the call stack, and the handler's offsets rely on
    // the moments at which it takes braces and quotes.
    const rapidjson::ParseResult parsed =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
            stream, handler);
    // To the parser a failed read looks like the end of the file, so this is tested first;
    // otherwise a read error would be reported as malformed JSON.
    if (std::ferror(file.get())) {
        result.status = SignatureReadStatus::CannotOpen;
        result.systemError = EIO;
        result.error = path + ": cannot be read";
        return result;
    }
    // Done comes first because an early stop also counts as a parse error. An unsigned file gets
    // here by parsing to its end, with present still false.
    if (handler.Done() || !parsed.IsError()) {
        result.signature = handler.Record();
        result.place = handler.Place();
        if (result.signature.sha256 && !checkContent(file.get(), handler, result)) {
            result.status = SignatureReadStatus::CannotOpen;
            result.systemError = EIO;
            result.error = path + ": cannot be read";
        }
        // checkContent leaves the path out of its message, so it is put in front here.
        if (result.status == SignatureReadStatus::Malformed) {
            result.error = path + ": " + result.error;
        }
        return result;
    }
    result.status = SignatureReadStatus::Malformed;
    // The handler's own message is preferred, since the parser would merely say that it was
    // stopped; plain syntax errors are given with their byte offset.
    result.error = path + ": " +
                   (handler.Problem().empty() ? "byte " + std::to_string(parsed.Offset()) + ": " +
                                                    rapidjson::GetParseError_En(parsed.Code())
                                              : handler.Problem());
    return result;
}

} // namespace qr::security
