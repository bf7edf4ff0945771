// The heading texts of sample information and method fields, read from the
// demo dataset through the default heading columns.
#include "outputs/ColumnText.h"

#include "format/DefaultColumns.h"
#include "host/controls/CColumns.h"
#include "host/dataset/CQuanDataManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Get signals an unknown name by returning an index that is not below GetTotal(), so that is what
// gets checked. The check is an EXPECT because an ASSERT cannot be used in a function that returns
// a value; after a failure the caller still receives a column and goes on.
CColumn columnNamed(const CColumn* array, const char* name) {
    CColumn column;
    const CColumns columns(array);
    EXPECT_LT(columns.Get(CString(name), column), columns.GetTotal()) << name;
    return column;
}

class ColumnText : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body, so no test reads from a
    // manager whose dataset did not load.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_manager.Load(qr::test::SourceDir() + "/examples/demo.json", error)) << error;
    }
    CQuanDataManager m_manager;
};

TEST_F(ColumnText, SampleInformationFieldIsLabelledWithTheColumnName) {
    CDatafileSampleInfo info;
    ASSERT_TRUE(m_manager.GetSampleInfo(1, info));
    struct Case {
        const char* column;
        const char* expected;
    };
    const Case cases[] = {
        {"Instrument", "Instrument: TQ-MS 04"},
        {"ID", "ID: G1-S001"},
        {"MS Method Name", "MS Method Name: MRM_Panel_8"},
        {"Pre-Run Method Name", "Pre-Run Method Name: "}, // the demo leaves it empty
    };
    // The label comes from the column's name and the value from its identifier, so an empty value
    // still leaves the name, colon and blank.
    for (const Case& c : cases) {
        const CColumn column = columnNamed(qr::format::SampleInformationColumns(), c.column);
        EXPECT_EQ(SampleInfoFieldText(column, info), c.expected) << c.column;
    }
}

TEST_F(ColumnText, MethodFieldIsLabelledWithTheColumnName) {
    CMethodData compound;
    ASSERT_TRUE(m_manager.GetMethodCompound(1, 101, compound));
    struct Case {
        const char* column;
        const char* expected;
    };
    const Case cases[] = {
        {"Compound Name", "Compound Name: Carbamazepine-d4"},
        {"Compound Type", "Compound Type: Internal Standard"},
        {"Chrom. Trace", "Chrom. Trace: m/z 211.8 > 73.3"},
    };
    for (const Case& c : cases) {
        const CColumn column = columnNamed(qr::format::CompoundInformationColumns(), c.column);
        EXPECT_EQ(MethodFieldText(column, compound), c.expected) << c.column;
    }
}

// These columns are built by hand with an identifier and no name. The identifier alone picks the
// field, and without a name the separator ": " must go as well, leaving the bare value.
TEST_F(ColumnText, ColumnWithoutNameGivesTheValueAlone) {
    CDatafileSampleInfo info;
    ASSERT_TRUE(m_manager.GetSampleInfo(1, info));
    CMethodData compound;
    ASSERT_TRUE(m_manager.GetMethodCompound(1, 101, compound));
    CColumn column;
    column.SetIdentifier(CDatafileSampleInfo::User);
    EXPECT_EQ(SampleInfoFieldText(column, info), "jmoreau");
    column.SetIdentifier(1); // the compound name
    EXPECT_EQ(MethodFieldText(column, compound), "Carbamazepine-d4");
}

} // namespace
