// The provenance record's JSON: every field reads back as written, and a
// text that is not a record of this version is refused with what is wrong.
#include "print/ProvenanceRecord.h"

#include <gtest/gtest.h>

namespace {

// A record as the writer writes it: its members in order, no blanks.
const std::string kRecord =
    R"({"version":1,"program":"quanreport 0.1.0",)"
    R"("dataset":{"name":"../data/demo \"q\".json","sha256":"53be34"},)"
    R"("format":{"name":"lab.ini","sha256":"9f00aa","prefix":"Lab1"},)"
    R"("request":{"groups":"1-2","samples":"3","compounds":"1-8","all":true,"separate":true,)"
    R"("softCopy":false,"viewPrint":true},)"
    R"("printer":{"name":"Archive","paper":"Letter","orientation":"Landscape","resolution":300,)"
    R"("color":false,"marginMm10":25,"pdfa":true},)"
    R"("time":{"zone":"Europe/Stockholm","zoneShown":"CET +0100","locale":"C",)"
    R"("clockPinned":true,"clock":1766412000}})";

} // namespace

// ToJson() repeats whatever FromJson stored, so the round trip alone would pass if two members
// were swapped on the way in and again on the way out. The checks on single fields catch that,
// while the round trip covers the members that have no check of their own, such as paper and
// marginMm10.
TEST(ProvenanceRecord, EveryFieldReadsBackAsWritten) {
    qr::print::ProvenanceRecord read;
    std::string error;
    ASSERT_TRUE(qr::print::ProvenanceRecord::FromJson(kRecord, read, error)) << error;
    // An exact text comparison, so member order, the lack of blanks and the escaped quotes in the
    // dataset name all have to come back as they were.
    EXPECT_EQ(read.ToJson(), kRecord);
    EXPECT_EQ(read.inputs.dataset, "../data/demo \"q\".json");
    EXPECT_EQ(read.inputs.prefix, "Lab1");
    EXPECT_EQ(read.printer, "Archive");
    EXPECT_EQ(read.resolution, 300);
    EXPECT_FALSE(read.color);
    // softCopy is the one false flag among true ones, so a flag that took a neighbour's value
    // would show here.
    EXPECT_TRUE(read.pdfa && read.all && read.separate && read.viewPrint && !read.softCopy);
    EXPECT_EQ(read.timeZone, "Europe/Stockholm");
    EXPECT_EQ(read.clock, 1766412000);
}

TEST(ProvenanceRecord, WhatIsNoRecordIsRefusedWithWhatIsWrong) {
    const std::string& good = kRecord;
    // Changes the first match only. A text that is not in kRecord makes find return npos and
    // replace throw std::out_of_range, so a later edit of kRecord cannot quietly leave a case
    // testing the good record.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The 5000 brackets are short enough to reach the parser, the two longer texts are refused for
    // their size first. The time case has as many opening as closing brackets, but they close in
    // the wrong order; the printer case stays valid JSON, with x taking over the old members.
    const std::pair<std::string, std::string> cases[] = {
        {"", "the record is not JSON"},
        {"[1,2]", "the record is not a JSON object"},
        {std::string(70000, ' '), "more than a record's"},
        {std::string(100000, '['), "more than a record's"},
        {std::string(5000, '['), "the record is not JSON"},
        {replaced("\"version\":1", "\"version\":2"), "the record's version is 2, not 1"},
        {replaced("\"version\":1", "\"version\":\"1\""), "record.version must be a whole number"},
        {replaced("\"resolution\":300", "\"resolution\":3.5"),
         "record.printer.resolution must be a whole number"},
        {replaced("\"sha256\":\"53be34\"", "\"sha\":\"53be34\""),
         "record.dataset.sha256 is missing"},
        {replaced("\"all\":true", "\"all\":1"), "record.request.all must be true or false"},
        {replaced("\"time\":{", "\"time\":[{") + "]", "the record is not JSON"},
        {replaced("\"printer\":{", "\"printer\":7,\"x\":{"), "record.printer must be an object"},
        {"{\"version\":1,\"program\":\"\xff\"}", "the record is not JSON"},
    };
    for (const auto& [text, message] : cases) {
        qr::print::ProvenanceRecord record;
        std::string error;
        EXPECT_FALSE(qr::print::ProvenanceRecord::FromJson(text, record, error))
            << text.substr(0, 60);
        // The message need only occur somewhere in the error. The text is cut to 60 characters
        // because some cases are up to 100000 long.
        EXPECT_NE(error.find(message), std::string::npos) << text.substr(0, 60) << ": " << error;
    }
}
