// A dataset file written over in place while its report prints: the charts
// read their points back from the file, find them changed, say so, and the
// print ends with an error instead of passing off the report as whole.
#include "tests/cli/CliProgram.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using qr::test::CliProgram;

TEST(DatasetChanged, ATraceChangedInPlaceDuringThePrintFailsTheJob) {
    const CliProgram cli;
    const std::string dataset = cli.WorkFile("run.json");
    std::filesystem::copy_file(CliProgram::Demo(), dataset);
    std::filesystem::create_directory(cli.WorkFile("out"));
    // The dialog waits for its answer once the dataset is loaded: then the
    // first time of every trace gets another first digit, in place (a file
    // replaced by rename keeps the loaded one readable as it was).
    const std::string change =
        "for i in $(seq 600); do grep -q . err.txt 2>/dev/null && break; sleep 0.05; done; "
        "perl -e 'open(my $f, \"+<\", \"run.json\") or die; local $/; my $b = <$f>; "
        "$b =~ s/(\"times\": \\[\\s*)(\\d)/$1 . ($2 eq \"9\" ? \"8\" : $2 + 1)/ge; "
        "seek($f, 0, 0); print $f $b; close($f)'; printf 'ok\\n'";
    int status = -1;
    qr::test::RunCommand(
        "cd " + qr::test::ShellQuote(cli.Work()) + " && (" + change + ") | (" + cli.Command() +
            " print run.json -f " +
            qr::test::ShellQuote(qr::test::SourceDir() + "/examples/chart-sections.ini") +
            " --pdf -o out --dialog > out.txt 2> err.txt)",
        &status);
    const std::string err = qr::test::ReadFile(cli.WorkFile("err.txt"));
    EXPECT_NE(status, 0) << err;
    EXPECT_NE(err.find("run.json: line "), std::string::npos) << err;
    EXPECT_NE(err.find("the chromatogram's times changed since the file was loaded; load it again"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("quanreport: the report is incomplete: see the error above"),
              std::string::npos)
        << err;
}

} // namespace
