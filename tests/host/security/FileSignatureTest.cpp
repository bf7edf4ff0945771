/*
 * Writes small JSON dataset files into a temporary folder and checks what comes back when only
 * their signature record is read. datasetText builds the file text, and signatureOf passes it to
 * CFileAccess::GetFileSignature with a record that already holds old values, so a result that
 * looks cleared was cleared by the call. Failing files are read a second time through
 * ReadFileSignature, because GetFileSignature returns just a BOOL while the other gives the error
 * text. The last test compares the same fields with those of the full dataset loader.
 */
#include "host/dataset/DatasetLoader.h"
#include "host/security/CFileAccess.h"
#include "host/security/SignatureFileReader.h"
#include "platform/core/CTime.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A minimal dataset file; `signature` is inserted as a top-level member
// before or after the bulk of the file.
std::string datasetText(const std::string& signature, bool signatureLast = false) {
    // The head ends with a comma, so a member or the body must follow it. The body ends without
    // one, which lets the closing brace or a further member come next.
    const std::string head = R"({"format":"quanreport-dataset","version":1,
      "dataset":{"created":"2025-01-01T00:00:00Z","modified":"2025-01-02T00:00:00Z"},)";
    const std::string body = R"("methods":[{"id":1,"created":"2025-01-01T00:00:00Z",
      "modified":"2025-01-01T00:00:00Z","compounds":[{"id":5,"name":"A"}]}],
      "groups":[{"id":1,"method":1,"samples":[]}])";
    // An empty signature leaves the key out altogether. That is a different case from a record
    // that is present and says signed is false.
    if (signature.empty()) {
        return head + body + "}";
    }
    const std::string member = R"("signature":)" + signature;
    return signatureLast ? head + body + "," + member + "}" : head + member + "," + body + "}";
}

const char* const kSigned =
    R"({"signed":true,"user":"alind","domain":"LAB","fullName":"Anna Lind",
        "reason":"Approved","time":"2025-12-02T11:00:00Z"})";

// The caller's ok receives the result of the read, and the record is returned even on failure, so
// tests can look at what a failed read leaves behind.
SIGNATUREClass signatureOf(const std::string& path, BOOL& ok) {
    SIGNATUREClass s;
    // Old values go in before the call. If the read left fields alone, a file without a record
    // would show this reason and a set flag.
    SIGNATUREClass::SetText(s.szReason, "left over from before");
    s.bSigned = 1;
    ok = CFileAccess::GetFileSignature(path.c_str(), s);
    return s;
}

} // namespace

TEST(SIGNATUREClass, StartsClearedAndCutsTextsToTheirFields) {
    SIGNATUREClass s;
    EXPECT_EQ(s.bSigned, 0);
    EXPECT_STREQ(s.szUserName, "");
    EXPECT_STREQ(s.szDomain, "");
    EXPECT_STREQ(s.szFullName, "");
    EXPECT_STREQ(s.szReason, "");
    EXPECT_EQ(s.ftSigningTime.dwLowDateTime, 0u);
    EXPECT_EQ(s.ftSigningTime.dwHighDateTime, 0u);
    // The sizes include the terminating null, so the user name holds 26 characters, the domain 62,
    // the full name 127 and the reason 129.
    EXPECT_EQ(sizeof s.szUserName, 27u);
    EXPECT_EQ(sizeof s.szDomain, 63u);
    EXPECT_EQ(sizeof s.szFullName, 128u);
    EXPECT_EQ(sizeof s.szReason, 130u);

    // 40 characters go into a field of 27 bytes: 26 are kept and the last byte ends the string.
    SIGNATUREClass::SetText(s.szUserName, std::string(40, 'u'));
    EXPECT_EQ(std::string(s.szUserName), std::string(26, 'u'));
}

TEST(CFileAccess, ReadsTheSignatureRecordOfADatasetFile) {
    qr::test::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        int isSigned;
        // A null user marks the case with the longest texts, which is compared with generated
        // strings of 26 and 129 characters instead of with the literals here.
        const char* user;
        const char* reason;
        time_t time; // 0: no signing time, the field stays zero
    };
    // The longest texts fill their fields exactly. Their signing time is one second after the Unix
    // epoch, the smallest that differs from the 0 standing for no time.
    const Case cases[] = {
        {"signed", datasetText(kSigned), 1, "alind", "Approved", 1764673200},
        {"signed, record last", datasetText(kSigned, true), 1, "alind", "Approved", 1764673200},
        {"record not signed", datasetText(R"({"signed":false,"reason":"Pending review"})"), 0, "",
         "Pending review", 0},
        {"no record", datasetText(""), 0, "", "", 0},
        {"longest texts",
         datasetText(R"({"signed":true,"user":")" + std::string(26, 'u') + R"(","reason":")" +
                     std::string(129, 'r') + R"(","time":"1970-01-01T00:00:01Z"})"),
         1, nullptr, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("data.json");
        qr::test::WriteFile(path, c.text);
        BOOL ok = FALSE;
        const SIGNATUREClass s = signatureOf(path, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(s.bSigned, c.isSigned);
        if (c.user) {
            EXPECT_STREQ(s.szUserName, c.user);
            EXPECT_STREQ(s.szReason, c.reason);
        } else {
            EXPECT_EQ(std::string(s.szUserName), std::string(26, 'u'));
            EXPECT_EQ(std::string(s.szReason), std::string(129, 'r'));
        }
        // Both halves are compared with zero directly. A FILETIME counts from 1601, so a zero one
        // does not stand for time_t 0 and converting it would prove nothing.
        if (c.time == 0) {
            EXPECT_EQ(s.ftSigningTime.dwLowDateTime, 0u);
            EXPECT_EQ(s.ftSigningTime.dwHighDateTime, 0u);
        } else {
            EXPECT_EQ(FileTimeToTime(s.ftSigningTime), c.time);
        }
    }
    // Domain and full name have no column in the case table, so the signed file is written and
    // read once more for them.
    const std::string path = dir.file("data.json");
    qr::test::WriteFile(path, datasetText(kSigned));
    BOOL ok = FALSE;
    const SIGNATUREClass s = signatureOf(path, ok);
    EXPECT_STREQ(s.szDomain, "LAB");
    EXPECT_STREQ(s.szFullName, "Anna Lind");
}

TEST(CFileAccess, FailsWithAClearedRecordWhenTheFileCannotBeRead) {
    qr::test::TempDir dir;
    struct Case {
        const char* name;
        std::string text; // written unless empty
        const char* problem;
    };
    // An empty text means that no file is written, so the case of an empty file holds one blank.
    // The long user is one character over the limit of 26. The nested arrays are not closed
    // either, so the expected message shows that the depth is refused before the end of the text
    // is reached.
    const Case cases[] = {
        {"missing file", "", "cannot be opened"},
        {"not JSON", "{\"format\":", "Invalid value"},
        {"empty file", " ", "document is empty"},
        {"not a dataset", R"({"format":"something-else","signature":{"signed":false}})",
         "$.format: expected \"quanreport-dataset\""},
        {"no format", R"({"signature":{"signed":false}})", "missing required key \"format\""},
        {"an array", "[1,2]", "expected an object, found an array"},
        {"record not an object", datasetText("true"), "$.signature: expected an object"},
        {"signed without time", datasetText(R"({"signed":true,"user":"a"})"),
         "missing required key \"time\""},
        {"no signed flag", datasetText(R"({"user":"a"})"), "missing required key \"signed\""},
        {"bad time", datasetText(R"({"signed":true,"time":"yesterday"})"),
         "$.signature.time: expected a UTC time"},
        {"user too long", datasetText(R"({"signed":false,"user":")" + std::string(27, 'u') + "\"}"),
         "$.signature.user: expected at most 26 characters, found 27"},
        {"unknown key", datasetText(R"({"signed":false,"password":"x"})"),
         "unknown key \"password\""},
        {"flag of wrong type", datasetText(R"({"signed":"yes"})"),
         "$.signature.signed: expected true or false, found a string"},
        {"deep nesting", R"({"format":"quanreport-dataset","x":)" + std::string(200, '['),
         "nesting deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name. With a shared one, the missing file could be found as
        // left by another case.
        const std::string path = dir.file(std::string(c.name) + ".json");
        if (!c.text.empty()) {
            qr::test::WriteFile(path, c.text);
        }
        // Starting from TRUE shows that the failure was reported by the call.
        BOOL ok = TRUE;
        const SIGNATUREClass s = signatureOf(path, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(s.bSigned, 0);
        EXPECT_STREQ(s.szReason, "");
        const qr::security::SignatureReadResult r = qr::security::ReadFileSignature(path);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(path + ": "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
    }
    SIGNATUREClass s;
    EXPECT_FALSE(CFileAccess::GetFileSignature(dir.file("absent.json").c_str(), s));
    // The error code is read straight after the failed call, before the next calls can replace it.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CFileAccess::GetFileSignature(dir.path().c_str(), s)); // a folder
    EXPECT_FALSE(CFileAccess::GetFileSignature("", s));
    EXPECT_FALSE(CFileAccess::GetFileSignature(nullptr, s));
}

// The light read must agree with the full loader on every real dataset.
TEST(CFileAccess, SignatureAgreesWithTheDatasetLoader) {
    for (const std::string& path : {qr::test::SourceDir() + "/tests/host/dataset/data/small.json",
                                    qr::test::SourceDir() + "/examples/demo.json"}) {
        SCOPED_TRACE(path);
        // A data file that is not in the source tree is passed over, so only the files present are
        // compared.
        if (!qr::test::FileExists(path)) {
            continue;
        }
        const qr::dataset::LoadResult loaded = qr::dataset::LoadDataset(path);
        ASSERT_TRUE(loaded) << loaded.error;
        // The reference points into the loaded dataset, so loaded has to live until the
        // comparisons are done.
        const qr::dataset::Signature& expected = loaded.dataset->signature;
        SIGNATUREClass s;
        ASSERT_TRUE(CFileAccess::GetFileSignature(path.c_str(), s));
        EXPECT_EQ(s.bSigned != 0, expected.isSigned);
        EXPECT_EQ(s.szUserName, expected.user);
        EXPECT_EQ(s.szDomain, expected.domain);
        EXPECT_EQ(s.szFullName, expected.fullName);
        EXPECT_EQ(s.szReason, expected.reason);
        EXPECT_EQ(FileTimeToTime(s.ftSigningTime), expected.time);
    }
}
