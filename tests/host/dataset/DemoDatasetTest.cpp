#include "host/dataset/CQuanDataManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// The demo dataset shipped in examples/ must stay loadable as the format
// and the generator evolve.
TEST(DemoDataset, ExampleFileLoadsWithTwoGroups) {
    const std::string path = qr::test::SourceDir() + "/examples/demo.json";
    if (!qr::test::FileExists(path)) {
        GTEST_SKIP() << path << " is not there yet";
    }
    CQuanDataManager manager;
    std::string error;
    ASSERT_TRUE(manager.Load(path, error)) << error;
    EXPECT_EQ(manager.GetNumberOfGroups(), 2);
}
