/*
 * Feeds JSON text and files to the dataset loader and checks what comes back: a filled model, or
 * an error message that names the source, the place and the problem. Refusals start from a small
 * valid document put together from string pieces, with a fault planted in one of them, so the
 * message has a known cause and position. Successful loads are checked on single fields and by
 * turning the model back into JSON, which lets two models be compared as text. The tests share no
 * state beyond these constant pieces and helpers, so they can run in any order.
 */
#include "host/dataset/DatasetLoader.h"

#include "host/dataset/DatasetWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qr::dataset;

namespace {

// A valid minimal file with one spot replaced by `group` (a group object).
std::string withGroup(const std::string& group, const std::string& compounds = "") {
    return R"({"format":"quanreport-dataset","version":1,
      "dataset":{"created":"2025-01-01T00:00:00Z","modified":"2025-01-02T00:00:00Z"},
      "methods":[{"id":1,"created":"2025-01-01T00:00:00Z","modified":"2025-01-01T00:00:00Z",
        "compounds":[{"id":5,"name":"A"})" +
           compounds + R"(]}],
      "groups":[)" +
           group + "]}";
}

// One refused input; `name` only labels a failed check, to tell the cases of a loop apart.
struct BadCase {
    const char* name;
    std::string text;
    // Null when only the start of the message is checked, up to the word "line".
    const char* expected; // the whole message after "t.json: "
};

} // namespace

// Two message forms are expected here. Broken JSON gives line, column and path, while well-formed
// JSON with unfit content gives the path alone.
TEST(DatasetLoader, RefusesBadFilesWithPathAndProblem) {
    // Left open inside the samples array, so a case appends its samples and then closes with `]}`.
    // These 30 characters also count in the columns: for the lone surrogates, 16 before the group,
    // 30 here and 21 up to the backslash make column 67.
    const std::string okGroup = R"({"id":1,"method":1,"samples":[)";
    // Some cases edit the finished text. "bad time" finds the offset in one copy and replaces in
    // another, which works because both calls build the same text; the 20 characters replaced are
    // one whole timestamp, and February 30 has the right shape but is no real day. "signature too
    // long" inserts at 1, just after the opening brace, a user of 26 letters and a digit, 27 in
    // all. In "bad JSON deep inside" column 97 is the `}` after `nul`, the first character that
    // cannot continue `null`.
    const BadCase cases[] = {
        {"not json", "{\"format\": ", "line 1, column 12 ($.format): invalid JSON: Invalid value."},
        // Elements count from 0 at every level, the open ones too.
        {"bad JSON deep inside",
         withGroup(okGroup + R"({"id":2,"rawFile":"a","peaks":[{"area":[1,{"x":nul}]}]}]})"),
         "line 5, column 97 ($.groups[0].samples[0].peaks[0].area[1].x): invalid JSON: Invalid "
         "value."},
        {"trailing", withGroup("") + " x", nullptr},
        {"wrong type", withGroup(okGroup + R"({"id":2,"rawFile":"a","type":"x"}]})"),
         R"($.groups[0].samples[0].type: expected an integer from 0 to 9, found "x")"},
        {"out of range", withGroup(okGroup + R"({"id":2,"rawFile":"a","type":12}]})"),
         "$.groups[0].samples[0].type: expected an integer from 0 to 9, found 12"},
        {"missing field", withGroup(okGroup + R"({"id":2}]})"),
         R"($.groups[0].samples[0]: missing required key "rawFile")"},
        {"unknown key", withGroup(okGroup + R"({"id":2,"rawFile":"a","tpye":1}]})"),
         R"($.groups[0].samples[0]: unknown key "tpye")"},
        {"repeated key", withGroup(okGroup + R"({"id":2,"rawFile":"a","type":1,"type":2}]})"),
         R"($.groups[0].samples[0]: key "type" appears twice)"},
        {"dangling method", withGroup(R"({"id":1,"method":9,"samples":[]})"),
         "$.groups[0].method: method 9 is not in the file"},
        {"dangling compound",
         withGroup(
             okGroup +
             R"({"id":2,"rawFile":"a","peaks":[{"compound":6,"area":1,"height":1,"rt":1,"conc":1}]}]})"),
         "$.groups[0].samples[0].peaks[0].compound: compound 6 is not in method 1"},
        {"dangling istd", withGroup("", R"(,{"id":6,"name":"B","istd":[9]})"),
         "$.methods[0].compounds[1].istd[0]: compound 9 is not in method 1"},
        {"unequal arrays",
         withGroup(
             okGroup +
             R"({"id":2,"rawFile":"a","chromatograms":[{"compound":5,"times":[1,2],"intensities":[1]}]}]})"),
         "$.groups[0].samples[0].chromatograms[0].intensities: has 1 values, "
         "$.groups[0].samples[0].chromatograms[0].times has 2"},
        {"decreasing times",
         withGroup(
             okGroup +
             R"({"id":2,"rawFile":"a","chromatograms":[{"compound":5,"times":[2,1],"intensities":[1,1]}]}]})"),
         "$.groups[0].samples[0].chromatograms[0].times[1]: times must not decrease"},
        {"number in array",
         withGroup(
             okGroup +
             R"({"id":2,"rawFile":"a","chromatograms":[{"compound":5,"times":[1,"b"],"intensities":[1,1]}]}]})"),
         R"($.groups[0].samples[0].chromatograms[0].times[1]: expected a number, found "b")"},
        {"duplicate sample",
         withGroup(okGroup + R"({"id":2,"rawFile":"a"},{"id":2,"rawFile":"b"}]})"),
         "$.groups[0].samples[1].id: sample ID 2 is used twice"},
        {"bad time",
         withGroup("").replace(withGroup("").find("2025-01-02T00:00:00Z"), 20,
                               "2025-02-30T00:00:00Z"),
         R"($.dataset.modified: expected a UTC time like "2025-12-01T09:30:00Z", found "2025-02-30T00:00:00Z")"},
        {"lone low surrogate", withGroup(okGroup + R"({"id":2,"rawFile":"a\udc00"}]})"),
         "line 5, column 67 ($.groups[0].samples[0].rawFile): invalid JSON: The surrogate pair in "
         "string is invalid."},
        {"lone high surrogate", withGroup(okGroup + R"({"id":2,"rawFile":"a\ud800"}]})"),
         "line 5, column 67 ($.groups[0].samples[0].rawFile): invalid JSON: The surrogate pair in "
         "string is invalid."},
        {"signature too long",
         withGroup("").insert(
             1, R"("signature":{"signed":false,"user":"abcdefghijklmnopqrstuvwxyz0"},)"),
         "$.signature.user: expected at most 26 characters, found 27"},
    };
    for (const auto& c : cases) {
        // The directory is given on purpose: the messages below must start with "t.json", without
        // "/tmp/".
        const LoadResult r = LoadDatasetFromText(c.text, "/tmp/t.json");
        EXPECT_FALSE(r) << c.name;
        if (c.expected) {
            EXPECT_EQ(r.error, std::string("t.json: ") + c.expected) << c.name;
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; npos would mean the message begins differently.
            EXPECT_EQ(r.error.rfind("t.json: line ", 0), 0u) << c.name << ": " << r.error;
        }
    }
}

TEST(DatasetLoader, RefusesDeepNestingWithoutCrashing) {
    // A reader that recursed once per bracket without a limit could run out of stack here. The
    // brackets balance, so depth is the only thing wrong with the JSON itself.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const LoadResult r = LoadDatasetFromText(deep, "deep.json");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("nesting is deeper than the limit of 64 levels"), std::string::npos)
        << r.error;
    // 64 open brackets are allowed and the 65th is refused where it stands, hence column 65. The
    // check stops after `$` and leaves the rest of the path open.
    EXPECT_EQ(r.error.rfind("deep.json: line 1, column 65 ($", 0), 0u) << r.error;
}

TEST(DatasetLoader, RefusesOversizedArraysAndStrings) {
    // Limits this small let tiny inputs cross them: the fourth element passes 3, and the five
    // bytes of "abcde" pass 4 in an array whose single element is within the other limit. Neither
    // text is a dataset, so the limit has to be reported ahead of any complaint about the content.
    JsonLimits limits;
    limits.maxElements = 3;
    limits.maxStringLength = 4;
    EXPECT_NE(LoadDatasetFromText("[1,2,3,4]", "a.json", limits).error.find("more than 3 elements"),
              std::string::npos);
    EXPECT_NE(LoadDatasetFromText(R"(["abcde"])", "a.json", limits).error.find("longer than"),
              std::string::npos);
}

TEST(DatasetLoader, SavedFileLoadsBackTheSame) {
    const std::string source = std::string(QR_DATASET_TEST_DATA "/small.json");
    const LoadResult first = LoadDataset(source);
    ASSERT_TRUE(first) << first.error;
    qr::test::TempDir dir;
    const std::string copy = dir.file("copy.json");
    std::string error;
    ASSERT_TRUE(SaveDataset(*first.dataset, copy, error)) << error;
    const LoadResult second = LoadDataset(copy);
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(DatasetToJson(*first.dataset), DatasetToJson(*second.dataset));
    TracePoints points;
    ASSERT_TRUE(second.dataset->groups[0].samples[0].chromatograms[0].ReadPoints(points, error))
        << error;
    // A fixed value from small.json, read through the reloaded copy. Comparing the two serialized
    // models alone would not notice a value that both had lost in the same way.
    EXPECT_EQ((*points.times)[1], 3.1);
}

namespace {

// The JSON paths of the keys of `file` that `saved` lacks at the same place.
void missingKeys(const JsonValue& file, const JsonValue& saved, const std::string& path,
                 std::vector<std::string>& missing) {
    // Walks both trees in step, following the file's keys. Only the presence of keys is compared,
    // so differing values are not reported, nor are keys found only in `saved`.
    if (file.type == JsonValue::Type::Object) {
        for (const JsonMember& member : file.Members()) {
            const JsonValue* copy = saved.Find(member.name);
            const std::string at = path + "." + std::string(member.name);
            if (copy == nullptr) {
                // A missing key is recorded once and its subtree is not entered, since there is
                // nothing on the other side to compare it with.
                missing.push_back(at);
            } else {
                missingKeys(member.value, *copy, at, missing);
            }
        }
    } else if (file.type == JsonValue::Type::Array) {
        // The index is bounded by both arrays, so a shorter saved array is not read past its end.
        for (size_t i = 0; i < file.Items().size() && i < saved.Items().size(); ++i) {
            missingKeys(file.Items()[i], saved.Items()[i], path + "[" + std::to_string(i) + "]",
                        missing);
        }
    }
}

} // namespace

// A field the writer left out would load back as its default on both sides
// of a round trip; here every key of a file must be in its saved copy. The
// demo file has the keys small.json lacks (a reviewed event, point samples).
TEST(DatasetLoader, SavedFileHasEveryKeyOfTheFile) {
    const std::string files[] = {std::string(QR_DATASET_TEST_DATA "/small.json"),
                                 qr::test::SourceDir() + "/examples/demo.json"};
    for (const std::string& path : files) {
        const LoadResult loaded = LoadDataset(path);
        ASSERT_TRUE(loaded) << loaded.error;
        // The file's own text is parsed again as plain JSON, because the loaded model holds no
        // trace of a key that was dropped on the way in.
        const JsonParseResult file = ParseJsonText(qr::test::ReadFile(path));
        const JsonParseResult saved = ParseJsonText(DatasetToJson(*loaded.dataset));
        ASSERT_TRUE(file.ok && saved.ok) << path;
        std::vector<std::string> missing;
        missingKeys(file.root, saved.root, "$", missing);
        // `front()` on an empty vector would be undefined, but the streamed message is evaluated
        // only when the check fails, and then there is at least one entry.
        EXPECT_TRUE(missing.empty()) << path << ": " << missing.front();
    }
}

TEST(DatasetLoader, MissingFileNamesTheFile) {
    const LoadResult r = LoadDataset("/nonexistent/x.json");
    // A file that cannot be opened is reported with its full path, unlike the parse messages
    // above, which carry the bare file name.
    EXPECT_EQ(r.error, "/nonexistent/x.json: cannot open the file: No such file or directory");
}

// A compound's acceptance limits come from the file, with the bioanalytical
// defaults when absent, and a negative limit is refused where it stands.
TEST(DatasetLoader, CompoundAcceptanceLimitsHaveDefaults) {
    // Compound 6 sets two of the three limits and leaves out `lowestStandardTolerance`, so given
    // and default values are checked within one compound.
    const std::string compounds =
        R"(,{"id":6,"name":"B","qcTolerance":10,"standardTolerance":12.5})";
    const LoadResult r = LoadDatasetFromText(withGroup("", compounds), "/tmp/t.json");
    ASSERT_TRUE(r) << r.error;
    const Compound& plain = r.dataset->methods[0].compounds[0];
    EXPECT_EQ(plain.standardTolerance, 15);
    EXPECT_EQ(plain.lowestStandardTolerance, 20);
    EXPECT_EQ(plain.qcTolerance, 15);
    const Compound& own = r.dataset->methods[0].compounds[1];
    EXPECT_EQ(own.standardTolerance, 12.5);
    // Still the default of 20: setting `standardTolerance` to 12.5 must not carry over to the
    // limit of the lowest standard.
    EXPECT_EQ(own.lowestStandardTolerance, 20);
    EXPECT_EQ(own.qcTolerance, 10);
    const LoadResult bad = LoadDatasetFromText(
        withGroup("", R"(,{"id":6,"name":"B","lowestStandardTolerance":-1})"), "/tmp/t.json");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error.find("$.methods[0].compounds[1].lowestStandardTolerance"),
              std::string::npos)
        << bad.error;
}

namespace {

// The minimal file's parts, to put together in any order.
const char* const kHead = R"("format":"quanreport-dataset","version":1,
      "dataset":{"created":"2025-01-01T00:00:00Z","modified":"2025-01-02T00:00:00Z"})";
// Defines method 1 and compound 5, the IDs that the groups and samples below refer to.
const char* const kMethods = R"("methods":[{"id":1,"created":"2025-01-01T00:00:00Z",
      "modified":"2025-01-01T00:00:00Z","compounds":[{"id":5,"name":"A"}]}])";

// Joins the parts with commas, so they are passed without a leading or trailing one. With
// `methodsFirst` false the groups precede the methods, and the loader meets samples whose method
// and compounds it has not seen yet.
std::string fileOf(const std::string& groups, bool methodsFirst = true) {
    std::string g = "\"groups\":[";
    g.append(groups).append("]");
    std::string file = "{";
    file.append(kHead).append(",");
    if (methodsFirst) {
        file.append(kMethods).append(",").append(g);
    } else {
        file.append(g).append(",").append(kMethods);
    }
    return file.append("}");
}

// Well-formed JSON whose only problem is the text in `type`, so it is refused by the content
// checks and not by the parser.
const char* const kBadSample = R"({"id":2,"rawFile":"a","type":"x"})";
// A valid sample. The test below edits copies of it by character offset, so the text up to the
// value of `rawFile` must keep its layout.
const char* const kSample =
    R"({"id":3,"rawFile":"b","peaks":[{"compound":5,"area":1,"height":2,"rt":3,"conc":4}],
        "chromatograms":[{"compound":5,"times":[1,2],"intensities":[7,8]}]})";

} // namespace

// Samples are read into the model while the file is still parsed; a problem
// found in one then must not hide a problem the file has before it in table
// order, and a file whose parts come in another order reads the same.
TEST(DatasetLoader, SamplesReadDuringTheParseKeepTheOrderOfProblems) {
    const std::string bad = std::string("[") + kBadSample + "]";
    // Each case holds the bad sample. The first five add a second problem that must be reported in
    // its place, even where it comes later in the text, like the repeated `id` after the samples.
    // In the last three the sample's own problem is the only one, and the order of the parts must
    // not change its message.
    const BadCase cases[] = {
        {"group field before the samples",
         fileOf(R"({"id":1,"method":1,"calibration":7,"samples":)" + bad + "}"),
         "$.groups[0].calibration: calibration 7 is not in the file"},
        {"group key repeated after the samples",
         fileOf(R"({"id":1,"method":1,"samples":)" + bad + R"(,"id":4})"),
         R"($.groups[0]: key "id" appears twice)"},
        {"unknown group key after the samples",
         fileOf(R"({"id":1,"method":1,"samples":)" + bad + R"(,"colour":4})"),
         R"($.groups[0]: unknown key "colour")"},
        {"earlier group's sample",
         fileOf(std::string(R"({"id":1,"method":1,"samples":[)") + kSample + "," + kSample +
                R"(]},{"id":2,"method":1,"samples":)" + bad + "}"),
         "$.groups[0].samples[1].id: sample ID 3 is used twice"},
        {"unknown top-level key after the groups",
         fileOf(R"({"id":1,"method":1,"samples":)" + bad + "}").insert(1, R"("x":1,)"),
         R"($: unknown key "x")"},
        {"the sample's own problem", fileOf(R"({"id":1,"method":1,"samples":)" + bad + "}"),
         R"($.groups[0].samples[0].type: expected an integer from 0 to 9, found "x")"},
        {"methods after the groups", fileOf(R"({"id":1,"method":1,"samples":)" + bad + "}", false),
         R"($.groups[0].samples[0].type: expected an integer from 0 to 9, found "x")"},
        {"the group's method after its samples",
         fileOf(R"({"id":1,"samples":)" + bad + R"(,"method":1})"),
         R"($.groups[0].samples[0].type: expected an integer from 0 to 9, found "x")"},
    };
    for (const auto& c : cases) {
        const LoadResult r = LoadDatasetFromText(c.text, "/tmp/t.json");
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.error, std::string("t.json: ") + c.expected) << c.name;
    }

    // Offset 6 is the digit of `"id":3` and offset 19 the letter of `"rawFile":"b"`, so the second
    // sample gets ID 4 and file "c". Without a new ID the pair would be refused as a duplicate.
    const std::string two =
        std::string(kSample) + "," + std::string(kSample).replace(6, 1, "4").replace(19, 1, "c");
    const LoadResult inOrder = LoadDatasetFromText(
        fileOf(R"({"id":1,"name":"G","method":1,"samples":[)" + two + "]}"), "t.json");
    ASSERT_TRUE(inOrder) << inOrder.error;
    const auto& samples = inOrder.dataset->groups[0].samples;
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1].rawFile, "c");
    // The peak gives only compound number 5; the name "A" has to be looked up in the method.
    EXPECT_EQ(samples[1].peaks[0].name, "A");
    EXPECT_EQ(samples[1].chromatograms[0].intensities[1], 8);
    // The same content in two other orders: groups ahead of the methods, then samples ahead of
    // their group's `id`, `name` and `method`. Both must serialize exactly like the model read in
    // the usual order.
    for (const std::string& other :
         {fileOf(R"({"id":1,"name":"G","method":1,"samples":[)" + two + "]}", false),
          fileOf(R"({"samples":[)" + two + R"(],"id":1,"name":"G","method":1})")}) {
        const LoadResult r = LoadDatasetFromText(other, "t.json");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(DatasetToJson(*r.dataset), DatasetToJson(*inOrder.dataset));
    }
}
