// The content hash of a signature record: a record written by
// WriteFileSignature holds while the file stays as it was signed, and any
// changed byte makes the file read as not signed.
#include "host/dataset/DatasetLoader.h"
#include "host/dataset/DatasetWriter.h"
#include "host/security/CFileAccess.h"
#include "host/security/SignatureFileReader.h"
#include "host/security/SignatureWriter.h"
#include "platform/crypto/Sha256.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using qr::security::SignatureContent;
using qr::security::SignatureReadStatus;

// The blanks and line breaks matter here: the tests compare files byte by byte, and signing must
// keep this layout. The text has no signature member, and its one group refers to its one method.
const std::string kBody = R"({
  "format": "quanreport-dataset",
  "version": 1,
  "dataset": {"created": "2025-01-01T00:00:00Z", "modified": "2025-01-02T00:00:00Z"},
  "methods": [{"id": 1, "created": "2025-01-01T00:00:00Z", "modified": "2025-01-01T00:00:00Z",
               "compounds": [{"id": 5, "name": "Atrazine"}]}],
  "groups": [{"id": 1, "method": 1, "samples": []}]
}
)";

// A complete signature apart from sha256, which stays unset here because WriteFileSignature works
// it out from the file.
qr::dataset::Signature signer() {
    qr::dataset::Signature s;
    s.isSigned = true;
    s.user = "slindqvist";
    s.domain = "QUANLAB";
    s.fullName = "Sofia Lindqvist";
    s.reason = "Approved for release";
    s.time = 1764621420; // 2025-12-01T20:37:00Z
    return s;
}

// Writes the file and signs it; the file's text afterwards.
std::string signedFile(const std::string& path, const std::string& content) {
    qr::test::WriteFile(path, content);
    qr::dataset::Signature s = signer();
    std::string error;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(qr::security::WriteFileSignature(path, s, error)) << error;
    return qr::test::ReadFile(path);
}

// Changes the first match only. A text that is not found is reported as a failure and comes back
// unchanged, so a case cannot pass unnoticed with an edit that did nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SignatureContent, ASignedFileKeepsItsBytesAndHashesThemAroundTheHash) {
    qr::test::TempDir dir;
    const std::string path = dir.file("signed.json");
    const std::string text = signedFile(path, kBody);

    // The record went first into the object; every other byte is the old one.
    const size_t begin = text.find("\n  \"signature\": {");
    // The record holds no nested object, so the first closing brace with a comma after begin is
    // its end. The 2 takes in both characters, as the comma came with the record.
    const size_t end = text.find("},", begin) + 2;
    ASSERT_NE(begin, std::string::npos) << text;
    // Cutting out the record, with the line break before it and the comma after it, must give back
    // the unsigned text.
    EXPECT_EQ(text.substr(0, begin) + text.substr(end), kBody);
    EXPECT_NE(text.find(R"("user": "slindqvist",)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("time": "2025-12-01T20:37:00Z",)"), std::string::npos) << text;

    // The hash is that of the file with its own 64 digits left out.
    const size_t at = text.find(R"("sha256": ")") + 11;
    // The search text is 11 characters long, so at is the first digit. A SHA-256 has 32 bytes,
    // written as 64 digits.
    const std::string hash = text.substr(at, 64);
    // A hash cannot cover its own digits, so they are cut out before the sum is taken. The quotes
    // around them stay in.
    EXPECT_EQ(hash,
              qr::crypto::ToHex(qr::crypto::Sha256Of(text.substr(0, at) + text.substr(at + 64))));

    const qr::security::SignatureReadResult read = qr::security::ReadFileSignature(path);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.content, SignatureContent::Matches);
    EXPECT_EQ(read.signature.sha256, hash);
    const qr::dataset::LoadResult loaded = qr::dataset::LoadDataset(path);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.dataset->signature.sha256, hash);
    // The hash also survives loading and writing through the dataset classes. That writer puts no
    // blank after the colon, unlike the signed file.
    EXPECT_NE(qr::dataset::DatasetToJson(*loaded.dataset).find("\"sha256\":\"" + hash + "\""),
              std::string::npos);

    SIGNATUREClass s;
    ASSERT_TRUE(CFileAccess::GetFileSignature(path.c_str(), s));
    EXPECT_TRUE(s.IsSigned());
    EXPECT_STREQ(s.szDomain, "QUANLAB");
    EXPECT_STREQ(s.szReason, "Approved for release");
}

TEST(SignatureContent, AnyChangedByteReadsAsNotSigned) {
    qr::test::TempDir dir;
    const std::string path = dir.file("signed.json");
    const std::string text = signedFile(path, kBody);
    const size_t hashAt = text.find(R"("sha256": ")") + 11;
    struct Case {
        const char* what;
        std::string changed;
    };
    // Each case changes the file and keeps it valid JSON with a well formed record. The hash case
    // swaps its first digit for another hexadecimal one, a for b or anything else for a, because a
    // character outside the digits would make the record malformed instead of changed.
    const Case cases[] = {
        {"a compound's name", replaced(text, "Atrazine", "Atrazina")},
        {"a blank", replaced(text, "\"version\": 1", "\"version\":  1")},
        {"the reason", replaced(text, "for release", "for relense")},
        {"the signing time", replaced(text, "20:37:00Z", "20:38:00Z")},
        {"the hash", std::string(text).replace(hashAt, 1, text[hashAt] == 'a' ? "b" : "a")},
        {"a line added at the end", text + "\n"},
    };
    for (const Case& c : cases) {
        qr::test::WriteFile(path, c.changed);
        const qr::security::SignatureReadResult read = qr::security::ReadFileSignature(path);
        // A changed file is still read successfully. The change is reported in content and not as
        // an error, so callers must look at both.
        ASSERT_TRUE(read) << c.what << ": " << read.error;
        EXPECT_EQ(read.content, SignatureContent::Changed) << c.what;
        SIGNATUREClass s;
        // Filled beforehand, so the empty texts below show that the signer's details are withheld
        // from a changed file and not just the flag.
        SIGNATUREClass::SetText(s.szReason, "left over");
        ASSERT_TRUE(CFileAccess::GetFileSignature(path.c_str(), s)) << c.what;
        EXPECT_FALSE(s.IsSigned()) << c.what;
        EXPECT_STREQ(s.szReason, "") << c.what;
        EXPECT_STREQ(s.szUserName, "") << c.what;
    }
    // Writing the first bytes back makes the signature hold again: the verdict depends on the
    // content, not on the file having been written in between.
    qr::test::WriteFile(path, text);
    EXPECT_EQ(qr::security::ReadFileSignature(path).content, SignatureContent::Matches);
}

TEST(SignatureContent, SigningAgainReplacesTheRecordAndARecordWithoutHashIsUnchecked) {
    qr::test::TempDir dir;
    const std::string path = dir.file("signed.json");
    // A record without sha256, put in the middle of the object, before the methods. It has nothing
    // to compare with, so it reads as Unchecked and still counts as signed.
    const std::string unchecked =
        replaced(kBody, "  \"methods\"",
                 R"(  "signature": {"signed": true, "user": "mk", "time": "2025-11-30T08:00:00Z"},
  "methods")");
    qr::test::WriteFile(path, unchecked);
    qr::security::SignatureReadResult read = qr::security::ReadFileSignature(path);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.content, SignatureContent::Unchecked);
    SIGNATUREClass s;
    ASSERT_TRUE(CFileAccess::GetFileSignature(path.c_str(), s));
    EXPECT_TRUE(s.IsSigned());
    EXPECT_STREQ(s.szUserName, "mk");

    const std::string text = signedFile(path, unchecked);
    EXPECT_EQ(text.find("\"mk\""), std::string::npos) << text;
    // The key stands at the same offset as before. A record that exists is replaced where it is,
    // while a file without one gets it at the front.
    EXPECT_EQ(text.find("\"signature\""), unchecked.find("\"signature\"")) << text;
    // Everything from the methods on is unchanged, although the new record is longer than the old
    // one.
    EXPECT_EQ(text.substr(text.find("\n  \"methods\"")),
              unchecked.substr(unchecked.find("\n  \"methods\"")));
    read = qr::security::ReadFileSignature(path);
    EXPECT_EQ(read.content, SignatureContent::Matches);
    EXPECT_EQ(read.signature.user, "slindqvist");
}

TEST(SignatureContent, AMalformedHashIsRefusedWhereItStands) {
    qr::test::TempDir dir;
    const std::string path = dir.file("bad.json");
    const std::string text = signedFile(path, kBody);
    // This offset is that of the opening quote, one less than in the tests above, so that a case
    // can replace the quotes as well and put a number or null there.
    const size_t at = text.find(R"("sha256": ")") + 10;
    const std::string hash = text.substr(at + 1, 64);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", hash[0]);
    struct Case {
        std::string value;
        std::string error;
        bool loaderRefuses = true; // the loader takes escaped digits; the reader needs them plain
    };
    // In order: 63 digits, capital letters, a number, null, and a right value whose first digit is
    // escaped. The message quotes a wrong string but names just the type of another value.
    const Case cases[] = {
        {"\"" + hash.substr(1) + "\"",
         "$.signature.sha256: expected 64 lowercase hexadecimal digits, found \"" + hash.substr(1) +
             "\""},
        {"\"" + std::string(64, 'A') + "\"",
         "$.signature.sha256: expected 64 lowercase hexadecimal digits, found \"" +
             std::string(64, 'A') + "\""},
        {"7", "$.signature.sha256: expected 64 lowercase hexadecimal digits, found a number"},
        {"null", "$.signature.sha256: expected 64 lowercase hexadecimal digits, found null"},
        {"\"" + std::string(escaped) + hash.substr(1) + "\"",
         "$.signature.sha256: expected 64 lowercase hexadecimal digits written without "
         "escapes",
         false},
    };
    for (const Case& c : cases) {
        // 66 characters are the 64 digits and their two quotes. Each case starts from the signed
        // text, so the edits do not add up.
        qr::test::WriteFile(path, std::string(text).replace(at, 66, c.value));
        const qr::security::SignatureReadResult read = qr::security::ReadFileSignature(path);
        // Malformed is a failed read with an error, unlike a hash of the right form that does not
        // match, which reads well and gives Changed.
        EXPECT_EQ(read.status, SignatureReadStatus::Malformed) << c.value;
        EXPECT_EQ(read.error, path + ": " + c.error);
        SIGNATUREClass s;
        EXPECT_FALSE(CFileAccess::GetFileSignature(path.c_str(), s)) << c.value;
        EXPECT_FALSE(s.IsSigned());
        // The loader fails for all cases but the escaped one, where it sees the same digits after
        // decoding.
        EXPECT_EQ(!qr::dataset::LoadDataset(path), c.loaderRefuses) << c.value;
    }
}

TEST(SignatureContent, SigningRefusesAFileItCannotVouchForAndLeavesItAlone) {
    qr::test::TempDir dir;
    const std::string path = dir.file("data.json");
    struct Case {
        std::string content;
        std::string user;
        std::string error;
    };
    // The first file names method 2 while only method 1 exists, so signing checks the dataset and
    // not just its JSON. The user of 27 characters is one too long, and the byte 0xff cannot occur
    // in UTF-8.
    const Case cases[] = {
        {replaced(kBody, "\"method\": 1", "\"method\": 2"), "slindqvist", "$.groups[0].method: "},
        {kBody, std::string(27, 'u'), "$.signature.user: expected at most 26 characters"},
        {kBody, "bad\xff", "the signer's texts are not UTF-8"},
        {"[1]", "slindqvist", "$: expected an object"},
    };
    for (const Case& c : cases) {
        qr::test::WriteFile(path, c.content);
        qr::dataset::Signature s = signer();
        s.user = c.user;
        std::string error;
        EXPECT_FALSE(qr::security::WriteFileSignature(path, s, error)) << c.user;
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the path and the expected text.
        EXPECT_EQ(error.rfind(path + ": " + c.error, 0), 0u) << error;
        // A refused signing must leave the file as it was, byte for byte, with no half-written
        // record.
        EXPECT_EQ(qr::test::ReadFile(path), c.content);
    }
    std::string error;
    qr::dataset::Signature s = signer();
    EXPECT_FALSE(qr::security::WriteFileSignature(dir.file("absent.json"), s, error));
    EXPECT_EQ(error.rfind(dir.file("absent.json") + ": cannot be opened", 0), 0u) << error;
}

} // namespace
