/*
 * Checks the path of the running program, then GetModuleFileName against it with buffers that are
 * ample, exact and too small.
 */
#include "platform/os/Process.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Process, ExecutablePathNamesThisTestBinary) {
    const std::string path = qr::os::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("test_platform_os"), std::string::npos) << path;
}

TEST(Process, GetModuleFileNameCopiesOrTruncatesAsTheFramework) {
    const std::string path = qr::os::ExecutablePath();
    const auto length = static_cast<DWORD>(path.size());
    struct Case {
        DWORD size;
        DWORD expectedReturn;
        DWORD expectedError;
        std::string expectedText;
    };
    // The size includes the terminator, so a path of n characters needs n + 1. A smaller buffer
    // gets size - 1 characters and a terminator, and the return value is the size itself: 5 gives
    // four characters and returns 5.
    const Case cases[] = {
        {length + 1, length, ERROR_SUCCESS, path},
        {length + 50, length, ERROR_SUCCESS, path},
        {length, length, ERROR_INSUFFICIENT_BUFFER, path.substr(0, length - 1)},
        {5, 5, ERROR_INSUFFICIENT_BUFFER, path.substr(0, 4)},
        {1, 1, ERROR_INSUFFICIENT_BUFFER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Eight spare characters behind the stated size show any overrun.
        std::string buffer(c.size + 8, '#');
        EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), c.size), c.expectedReturn);
        EXPECT_EQ(GetLastError(), c.expectedError);
        EXPECT_EQ(std::string(buffer.c_str()), c.expectedText);
        EXPECT_EQ(buffer[c.size], '#'); // nothing written past the buffer
    }
    EXPECT_EQ(GetModuleFileName(nullptr, nullptr, 0), 0u);
}

} // namespace
