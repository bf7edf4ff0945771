// The program's parts on their own: the range check, the terminal sinks and
// the watch that tells which files a job wrote.
#include "cli/RangeCheck.h"
#include "cli/TerminalSinks.h"
#include "platform/os/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

using qr::test::TempDir;
using qr::test::WriteFile;

namespace {

// What a sink wrote to its stream.
std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    return text;
}

} // namespace

TEST(CliRangeCheck, RefusesWhatTheDialogRefuses) {
    const struct {
        const char* text;
        int high;
        const char* message;
    } cases[] = {
        {"", 3, ""},
        {"1-3", 3, ""},
        {"3-1", 3, ""},
        {"1 - 2, 3", 3, ""},
        {"5-", 5, ""},
        {"1-4", 3, "Please enter a range from 1 to 3"},
        {"0", 3, "Please enter a range from 1 to 3"},
        {"abc", 3, "This is not a valid print range"},
        {",,-", 3, "This is not a valid print range"},
        {"1", 0, "Please enter a range from 1 to 0"}, // a dataset without groups
        {"1-2-3", 30, ""},                            // the numbers 1 to 23
        {"1-2-3", 22, "Please enter a range from 1 to 22"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qr::cli::CheckRangeText(c.text, 1, c.high), c.message) << '"' << c.text << '"';
    }
}

TEST(CliSinks, AMessageBoxIsOneLineAndClearsTheProgressLine) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    qr::cli::TerminalProgressSink progress(file, true);
    qr::cli::StderrLineSink messages(file);
    messages.SetProgress(&progress);
    progress.Progress("Laying out Calibration");
    progress.Progress("Laying out Audit");
    EXPECT_EQ(messages.Show("Cannot create/overwrite pdf file:\r\nAccess is denied.", MB_OK, 0),
              IDOK);
    progress.Busy(false);
    EXPECT_EQ(Written(file), "\rLaying out Calibration ..."
                             "\rLaying out Audit ...      "
                             "\r                          \r"
                             "quanreport: Cannot create/overwrite pdf file: Access is denied.\n");
    std::fclose(file);
}

TEST(CliSinks, ProgressStaysOffWhenTheStreamIsNoTerminal) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    qr::cli::TerminalProgressSink progress(file, false);
    progress.Busy(true);
    progress.Progress("Laying out Totals");
    progress.Busy(false);
    EXPECT_EQ(Written(file), "");
    std::fclose(file);
}
