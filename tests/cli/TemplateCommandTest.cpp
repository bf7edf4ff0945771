// quanreport template as a user runs it: the default grid written and shown,
// a format's template pages listed, and the refusals.
#include "tests/cli/CliProgram.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using qr::test::CliProgram;
using qr::test::RunResult;

namespace {

// Takes one file through its life: written, shown, kept when a second grid would overwrite it, and
// replaced once --force is given.
TEST(TemplateCommand, WritesTheDefaultGridAndShowsIt) {
    const CliProgram program;
    const std::string file = program.WorkFile("grid.xml");
    // The grid has 2 windows across and 3 down on a page of 200 x 300, so a cell is 200/2 by
    // 300/3, which is 100 x 100.
    RunResult r = program.Run({"template", "grid", "2", "3", "200", "300", "-o", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The root element must stand at the very start of the file, since the reader refuses a layout
    // that begins with anything else, as a later test shows.
    EXPECT_EQ(qr::test::ReadFile(file).rfind("<BREVANT_TEMPLATE>", 0), 0u);
    r = program.Run({"template", "show", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A window leaves 5 free on each side of its cell, hence 90 x 90. In a name the first number
    // counts across and the second down: "( 2, 3 )" lies at x = 100 + 5 and y = 200 + 5. The
    // windows are listed column by column.
    EXPECT_EQ(r.out, "page 200 x 300, 6 windows\n"
                     "  \"( 1, 1 )\" x 5 y 5 w 90 h 90\n"
                     "  \"( 1, 2 )\" x 5 y 105 w 90 h 90\n"
                     "  \"( 1, 3 )\" x 5 y 205 w 90 h 90\n"
                     "  \"( 2, 1 )\" x 105 y 5 w 90 h 90\n"
                     "  \"( 2, 2 )\" x 105 y 105 w 90 h 90\n"
                     "  \"( 2, 3 )\" x 105 y 205 w 90 h 90\n");
    // An existing file stays unless --force says otherwise.
    r = program.Run({"template", "grid", "1", "1", "10", "10", "-o", file});
    // An existing file is a refusal with exit code 1, not a usage error, and the message has to
    // tell the user which option overrides it.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    r = program.Run({"template", "grid", "1", "1", "10", "10", "-o", file, "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // One page line and one window line prove that the file was replaced; the earlier grid would
    // show seven lines.
    EXPECT_EQ(program.Run({"template", "show", file}).Lines().size(), 2u);
}

TEST(TemplateCommand, RefusesWrongUsage) {
    const CliProgram program;
    const std::string out = program.WorkFile("g.xml");
    // In order: no action, a missing page height, a count of zero, a count above the limit, a
    // decimal comma, a size that is not a number, no output file, no layout to show, and an output
    // file where none is taken.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"template"},
             {"template", "grid", "2", "3", "200", "-o", out},
             {"template", "grid", "0", "3", "200", "300", "-o", out},
             {"template", "grid", "2", "101", "200", "300", "-o", out},
             {"template", "grid", "2", "3", "200,5", "300", "-o", out},
             {"template", "grid", "2", "3", "200", "nan", "-o", out},
             {"template", "grid", "2", "3", "200", "300"},
             {"template", "show"},
             {"template", "show", "a.xml", "-o", out},
         }) {
        // The message gives the number of arguments because the loop has no other label to tell
        // the failing case.
        const RunResult r = program.Run(args);
        EXPECT_EQ(r.exitCode, 2) << args.size() << " " << r.err;
    }
}

TEST(TemplateCommand, RefusedLayoutNamesFileLineAndColumn) {
    const CliProgram program;
    const std::string file = program.WorkFile("bad.xml");
    qr::test::WriteFile(file, "<BREVANT_TEMPLATE>\n<WINDOW name=\"A\"\n</BREVANT_TEMPLATE>\n");
    RunResult r = program.Run({"template", "show", file});
    EXPECT_EQ(r.exitCode, 1);
    // The colon after the 3 shows that a column follows; its value is left open.
    EXPECT_NE(r.err.find(file + ":3:"), std::string::npos) << r.err;
    // This file is well-formed XML, but the declaration comes before the root element, which is
    // enough for a refusal.
    qr::test::WriteFile(file,
                        "<?xml version=\"1.0\"?>\n<BREVANT_TEMPLATE><PAGE/></BREVANT_TEMPLATE>");
    r = program.Run({"template", "show", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("does not begin with the element <BREVANT_TEMPLATE>"), std::string::npos)
        << r.err;
}

TEST(TemplateCommand, ShowsTheExampleFormatsPages) {
    const CliProgram program;
    // The example's layout is found beside it, from whatever folder.
    const RunResult r = program.Run(
        {"template", "show", "-f", qr::test::SourceDir() + "/examples/sample-template.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& out = r.out;
    // The lines are searched one by one, so the test does not fix their order or what else is
    // listed. Between them they cover a window with and without an alias, and the automatic and
    // the user-defined time ranges.
    for (const char* line :
         {"page 0: layout plate-layout.xml\n", "  page 297 x 210, 12 windows\n",
          "  window 1: compound \"Caffeine\" at \"( 1, 1 )\", Overlay, Integration, traces: "
          "360.4 > 219.0; 360.4 > 319.4\n",
          "  window 2: compound \"Atrazine\" alias \"Atrazine (quantifier)\" at \"( 2, 1 )\", "
          "Combined, Peak-Centering, traces: 397.0 > 339.6; 397.0 > 124.7\n",
          "page 1: layout plate-layout.xml\n",
          "  window 1: compound \"Diazepam\" at \"( 1, 1 )\", Overlay, User-Defined "
          "5.000000-6.000000 min, traces: 171.9 > 62.8; 171.9 > 100.2\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
}

} // namespace
