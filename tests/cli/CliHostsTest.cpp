// The program's parts on their own: the range checks, the terminal sinks
// and the creation of new files.
#include "cli/NewFile.h"
#include "cli/RangeCheck.h"
#include "cli/TerminalSinks.h"
#include "platform/os/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using qr::test::TempDir;
using qr::test::WriteFile;

namespace {

// What a sink wrote to its stream.
std::string Written(std::FILE* file) {
    // Flushing and rewinding are needed between writing and reading the same stream. The position
    // ends at the end of the file, and a later call would read everything again from the start.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // An int, so that the byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    return text;
}

} // namespace

// An empty message means the text is accepted. Empty text, a reversed range and an open end pass,
// while text without any number is refused as no range at all. The last two rows use the same text
// with limits on either side of 23, which shows how it is read: 30 accepts it and 22 does not.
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

// Covers the syntax alone, with no limits given: blanks and a tab around numbers, leading zeros, a
// reversed range and the largest 32-bit signed integer are all accepted.
TEST(CliRangeCheck, StrictReadingTakesRangeTextAsTheUsageShowsIt) {
    for (const char* text :
         {"", "1", "1-3,5", "3-1", "1 - 3", " 2 , 4 ", "7-\t9", "007", "2147483647"}) {
        EXPECT_EQ(qr::cli::CheckRangeSyntax(text), "") << '"' << text << '"';
    }
}

// A progress line and message boxes on one terminal stream.
class CliSinks : public ::testing::Test {
protected:
    // Links the two sinks, so that a message can clear a progress line standing on the same
    // stream.
    CliSinks() { messages.SetProgress(&progress); }
    ~CliSinks() override { std::fclose(file); }

    // Declared before the sinks because members are initialized in this order and both take the
    // stream.
    std::FILE* file = std::tmpfile();
    qr::cli::TerminalProgressSink progress{file, true};
    qr::cli::StderrLineSink messages{file};
};

// The first progress line has 26 characters and the second 20, so 6 blanks cover what the first
// left behind. The message then blanks all 26 columns before its own text, and its line break
// becomes a single blank. Busy(false) afterwards adds nothing, as the line is already cleared.
TEST_F(CliSinks, AMessageBoxIsOneLineAndClearsTheProgressLine) {
    progress.Progress("Laying out Calibration");
    progress.Progress("Laying out Audit");
    EXPECT_EQ(messages.Show("Cannot create/overwrite pdf file:\r\nAccess is denied.", MB_OK, 0),
              IDOK);
    progress.Busy(false);
    EXPECT_EQ(Written(file), "\rLaying out Calibration ..."
                             "\rLaying out Audit ...      "
                             "\r                          \r"
                             "quanreport: Cannot create/overwrite pdf file: Access is denied.\n");
}

// The icon decides: an exclamation mark or no icon leaves the count at 0, and MB_ICONHAND raises
// it to 1.
TEST_F(CliSinks, ErrorMessagesAreCountedAndOthersAreNot) {
    messages.Show("Nothing fits the page", MB_OK | MB_ICONEXCLAMATION, 0);
    messages.Show("Printing done", MB_OK, 0);
    EXPECT_EQ(messages.Errors(), 0);
    messages.Show("run.json: line 3: the chromatogram's times changed since the file was loaded",
                  MB_OK | MB_ICONHAND, 0);
    EXPECT_EQ(messages.Errors(), 1);
}

// An escape character becomes the four characters \x1B, and the blanks that clear the line cover
// this longer form. The byte 0x9B is written out because it is not valid UTF-8 where it stands,
// while the two bytes of ü are kept. PrintLine writes a tab and a line break as \t and \n, so its
// text stays on one line.
TEST_F(CliSinks, ControlCharactersFromFilesAreWrittenOutAndUtf8Kept) {
    progress.Progress("Laying out \x1b[2J");
    messages.Show("run\x1b]0;owned\x07.json: line 2: key \"Mü\x9b\" unknown", MB_OK, 0);
    qr::cli::PrintLine(file, "quanreport: bad\ttab\nand line");
    EXPECT_EQ(Written(file),
              "\rLaying out \\x1B[2J ..."
              "\r                      \r"
              "quanreport: run\\x1B]0;owned\\x07.json: line 2: key \"Mü\\x9B\" unknown\n"
              "quanreport: bad\\ttab\\nand line\n");
}

// The false passed here replaces the fixture's true, and even the calls that would draw a line
// leave the stream empty.
TEST_F(CliSinks, ProgressStaysOffWhenTheStreamIsNoTerminal) {
    qr::cli::TerminalProgressSink off(file, false);
    off.Busy(true);
    off.Progress("Laying out Totals");
    off.Busy(false);
    EXPECT_EQ(Written(file), "");
}

TEST(CliNewFile, IsCreatedOnlyWhenNoFileOfItsNameAppearedMeanwhile) {
    const TempDir dir;
    const std::string path = dir.file("lab.ini");
    // Makes a writer for CreateNewFile. The inner lambda copies text because it is called after
    // this one has returned.
    const auto writeText = [](const std::string& text) {
        return [text](const std::string& temporary, std::string& error) {
            return qr::os::WriteFileAtomically(temporary, text, error);
        };
    };
    std::string error;
    EXPECT_EQ(qr::cli::CreateNewFile(path, "the file", writeText("first"), error),
              qr::cli::NewFileResult::Created)
        << error;
    EXPECT_EQ(qr::test::ReadFile(path), "first");
    // The file from the first call is in the way now, and its content must survive.
    EXPECT_EQ(qr::cli::CreateNewFile(path, "the file", writeText("second"), error),
              qr::cli::NewFileResult::Exists);
    EXPECT_EQ(qr::test::ReadFile(path), "first");

    // Another process creates the file while this one writes its own.
    const std::string raced = dir.file("raced.ini");
    // The other file appears only once the writer is running, so a check made before writing would
    // miss it. The existing file must be noticed when the finished temporary one is put in place.
    const auto otherWinsMeanwhile = [&](const std::string& temporary, std::string& writeError) {
        WriteFile(raced, "the other's");
        return qr::os::WriteFileAtomically(temporary, "mine", writeError);
    };
    EXPECT_EQ(qr::cli::CreateNewFile(raced, "the file", otherWinsMeanwhile, error),
              qr::cli::NewFileResult::Exists);
    EXPECT_EQ(qr::test::ReadFile(raced), "the other's");

    // Leaves a half-written temporary file behind before reporting failure, so that the directory
    // listing below can show whether it was removed.
    const auto failing = [](const std::string& temporary, std::string& writeError) {
        WriteFile(temporary, "half");
        writeError = "cannot write " + temporary;
        return false;
    };
    EXPECT_EQ(qr::cli::CreateNewFile(dir.file("failed.ini"), "the file", failing, error),
              qr::cli::NewFileResult::Failed);
    EXPECT_NE(error.find("failed.ini"), std::string::npos) << error;
    // The directory none does not exist, so the writer cannot create its temporary file.
    EXPECT_EQ(qr::cli::CreateNewFile(dir.file("none/x.ini"), "the file", writeText("x"), error),
              qr::cli::NewFileResult::Failed);
    EXPECT_NE(error.find("none"), std::string::npos) << error;

    // Lists what all the calls left: neither the raced nor the failed one may leave its temporary
    // file, and the missing directory must not have been created. The names are sorted because
    // directory iteration has no defined order.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"lab.ini", "raced.ini"})) << "no temporary file";
}
