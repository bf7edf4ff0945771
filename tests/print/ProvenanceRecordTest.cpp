// The provenance record's JSON: every field reads back as written, and a
// text that is not a record of this version is refused with what is wrong.
#include "print/ProvenanceRecord.h"

#include <gtest/gtest.h>

namespace {

qr::print::ProvenanceRecord sampleRecord() {
    qr::print::ProvenanceRecord r;
    r.program = "quanreport 0.1.0";
    r.inputs = {"../data/demo \"q\".json", "53be34", "lab.ini", "9f00aa", "Lab1"};
    r.groups = "1-2";
    r.samples = "3";
    r.compounds = "1-8";
    r.all = true;
    r.separate = true;
    r.softCopy = false;
    r.viewPrint = true;
    r.printer = "Archive";
    r.paper = "Letter";
    r.orientation = "Landscape";
    r.resolution = 300;
    r.color = false;
    r.marginMm10 = 25;
    r.pdfa = true;
    r.timeZone = "Europe/Stockholm";
    r.zoneShown = "CET +0100";
    r.locale = "C";
    r.clockPinned = true;
    r.clock = 1766412000;
    return r;
}

} // namespace

TEST(ProvenanceRecord, EveryFieldReadsBackAsWritten) {
    const qr::print::ProvenanceRecord written = sampleRecord();
    qr::print::ProvenanceRecord read;
    std::string error;
    ASSERT_TRUE(qr::print::ProvenanceRecord::FromJson(written.ToJson(), read, error)) << error;
    EXPECT_EQ(read.ToJson(), written.ToJson());
    EXPECT_EQ(read.inputs.dataset, "../data/demo \"q\".json");
    EXPECT_EQ(read.inputs.prefix, "Lab1");
    EXPECT_EQ(read.printer, "Archive");
    EXPECT_EQ(read.resolution, 300);
    EXPECT_FALSE(read.color);
    EXPECT_TRUE(read.pdfa && read.all && read.separate && read.viewPrint && !read.softCopy);
    EXPECT_EQ(read.timeZone, "Europe/Stockholm");
    EXPECT_EQ(read.clock, 1766412000);
}

TEST(ProvenanceRecord, WhatIsNoRecordIsRefusedWithWhatIsWrong) {
    const std::string good = sampleRecord().ToJson();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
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
        EXPECT_NE(error.find(message), std::string::npos) << text.substr(0, 60) << ": " << error;
    }
}
