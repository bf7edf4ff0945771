// quanreport sign as a user runs it: the demo signed, printed signed, edited
// and printed as not signed with the warning; the checks; and the refusals
// where the security settings do not let the user sign.
#include "tests/cli/CliProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using qr::test::CliProgram;
using qr::test::ReadFile;
using qr::test::RunResult;
using qr::test::WriteFile;

namespace {

// The demo's own signing time, 2025-12-01T20:37:00Z, as the clock.
const std::string kSigningClock = "SOURCE_DATE_EPOCH=1764621420";
// These are the settings under which the tests sign. The refusal cases below show that leaving out
// Enabled or SecureFiles stops signing, and that an owner given without a domain matches
// QUANLAB\slindqvist, while OTHERLAB\slindqvist does not.
const char* const kSecured = "[Security]\nEnabled=1\nSecureFiles=1\nSessionOwner=slindqvist\n";

std::string signedHeaderFormat() {
    return qr::test::SourceDir() + "/examples/signed-header.ini";
}

// The first page's text of the report printed with the signature lines,
// or with the default header.
std::string printedHeader(const CliProgram& program, RunResult& run, bool ordered = true) {
    // The names are relative to the program's work folder, so demo.json must have been copied
    // there before the call. Repeated calls print to the same out/demo.pdf, and the text returned
    // is that of the latest print.
    std::vector<std::string> args = {"print", "demo.json", "--pdf", "-o", "out"};
    if (ordered) {
        args.insert(args.end(), {"-f", signedHeaderFormat()});
    }
    // The result goes back through the caller's variable so that the caller can check the warnings
    // on stderr. The exit code is tested with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    run = program.Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return qr::test::PdfPageText(program.WorkFile("out/demo.pdf"), 1);
}

// Cuts the page from "Signature:" up to "Printed:", so a search in the result cannot hit text
// elsewhere on the page. With the marks at 40 and 95 it returns 55 characters. Without
// "Signature:" the result is empty; without "Printed:" the count is huge and substr stops at the
// end of the page.
std::string signatureLines(const std::string& page) {
    const size_t begin = page.find("Signature:");
    return begin == std::string::npos ? "" : page.substr(begin, page.find("Printed:") - begin);
}

// The steps build on one another: the same dataset is signed, printed under both headers and
// checked, then edited and taken through the same steps again. The last step keeps the edited file
// and changes the settings alone.
TEST(SignCommand, ASignedDemoPrintsSignedUntilOneByteOfItChanges) {
    const CliProgram program;
    WriteFile(program.ConfigFile("security.ini"), kSecured);
    const std::string dataset = program.WorkFile("demo.json");
    // Signing writes into the dataset, so the test works on a copy and the shared demo stays as it
    // is.
    std::filesystem::copy_file(CliProgram::Demo(), dataset);

    // The fixed clock makes the signing date known, which the messages below spell out as
    // 2025-12-01.
    RunResult run = program.Run({"sign", "demo.json", "--user", "QUANLAB\\slindqvist", "--reason",
                                 "Approved for release", "--full-name", "Sofia Lindqvist"},
                                "", {kSigningClock});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string signedText = ReadFile(dataset);
    // The searched text is 11 characters long, so hashAt is the position of the first hash digit.
    // A SHA-256 value is 32 bytes, hence the 64 hex digits taken from there. The first "sha256" in
    // the file has to be the signature's for this to hold.
    const size_t hashAt = signedText.find("\"sha256\": \"") + 11;
    EXPECT_EQ(run.out, "signed demo.json by QUANLAB\\slindqvist on 2025-12-01 (sha256 " +
                           signedText.substr(hashAt, 64) + ")\n");
    // A granted signing leaves a line in the event log, its fields parted by tabs: the account
    // without its domain, the outcome, the file, the action and the reason.
    EXPECT_NE(ReadFile(program.ConfigFile("security-events.log"))
                  .find("\tslindqvist\tpermission check\t1\tgranted\tdemo.json\tsign\t"
                        "Approved for release\n"),
              std::string::npos);

    std::string lines = signatureLines(printedHeader(program, run));
    EXPECT_EQ(run.err, "");
    EXPECT_NE(lines.find("At"), std::string::npos) << lines;
    EXPECT_NE(lines.find("QUANLAB\\slindqvist (Sofia Lindqvist)"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Approved for release"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Not signed"), std::string::npos) << lines;
    // The default header shows a signed file's signature in place of its last change.
    std::string page = printedHeader(program, run, false);
    EXPECT_EQ(page.find("Last Altered:"), std::string::npos) << page;
    EXPECT_NE(signatureLines(page).find("Approved for release"), std::string::npos) << page;
    run = program.Run({"sign", "--check", "demo.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "demo.json: signed by QUANLAB\\slindqvist on 2025-12-01; the content is "
                       "as signed\n");

    std::string edited = signedText;
    // Old and new text are both 11 characters long and differ in the last one, so the file keeps
    // its length and stays valid JSON. Only the hash of the content can tell that it changed.
    edited.replace(edited.find("MRM Panel 8"), 11, "MRM Panel 9");
    WriteFile(dataset, edited);
    lines = signatureLines(printedHeader(program, run));
    // A changed file is still printed: printedHeader has checked for exit code 0, and the problem
    // shows as a warning on stderr.
    EXPECT_EQ(run.err, "quanreport: warning: demo.json changed after it was signed by "
                       "QUANLAB\\slindqvist on 2025-12-01; the report shows it as not signed\n");
    EXPECT_NE(lines.find("Not signed"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Approved for release"), std::string::npos) << lines;
    // The signer's name must go as well as the reason, or the header would still credit the
    // changed content to that person.
    EXPECT_EQ(lines.find("slindqvist"), std::string::npos) << lines;
    page = printedHeader(program, run, false);
    EXPECT_NE(page.find("Last Altered:"), std::string::npos) << page;
    EXPECT_EQ(page.find("Signature:"), std::string::npos) << page;
    run = program.Run({"sign", "--check", "demo.json"});
    // The check tells scripts of changed content by exit code 1. A signed file, one signed without
    // a hash and an unsigned one give 0.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "demo.json: changed after it was signed by QUANLAB\\slindqvist on "
                       "2025-12-01; it shows as not signed\n");

    // Without the signature in the header there is nothing to warn of.
    WriteFile(program.ConfigFile("security.ini"), "[Security]\nEnabled=1\n");
    // The dataset is still the edited one and would draw the warning under kSecured. The settings
    // now have Enabled alone, and the default header is printed.
    run = program.Run({"print", "demo.json", "--pdf", "-o", "out"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// The demo comes with a signature that holds no hash, so it is copied and used without running
// sign first. Such a record counts as signed, and the check says that the content was not
// compared.
TEST(SignCommand, ARecordWithoutHashPrintsAsBeforeAndIsSaidToBeUnchecked) {
    const CliProgram program;
    WriteFile(program.ConfigFile("security.ini"), kSecured);
    std::filesystem::copy_file(CliProgram::Demo(), program.WorkFile("demo.json"));
    RunResult run;
    const std::string lines = signatureLines(printedHeader(program, run));
    EXPECT_EQ(run.err, "");
    EXPECT_NE(lines.find("QUANLAB\\slindqvist (Sofia Lindqvist)"), std::string::npos) << lines;
    run = program.Run({"sign", "--check", "demo.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "demo.json: signed by QUANLAB\\slindqvist on 2025-12-01 without a content check\n");

    // The smallest dataset for this purpose names its format and nothing else; having no signature
    // is not an error for the check.
    WriteFile(program.WorkFile("unsigned.json"), R"({"format": "quanreport-dataset"})");
    run = program.Run({"sign", "--check", "unsigned.json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "unsigned.json: not signed\n");
}

TEST(SignCommand, SignsOnlyAsTheSessionOwnerWithSecuredFiles) {
    const CliProgram program;
    const std::string dataset = program.WorkFile("demo.json");
    std::filesystem::copy_file(CliProgram::Demo(), dataset);
    // This command is valid in itself, so in the cases that use it the refusal comes from the
    // settings and not from the arguments.
    const std::vector<std::string> sign = {"sign",     "demo.json", "--user", "QUANLAB\\slindqvist",
                                           "--reason", "Approved"};
    struct Case {
        const char* settings;
        std::vector<std::string> args;
        int exitCode;
        std::string error;
    };
    // Exit code 1 stands for a refusal by the settings or an unreadable file, 2 for wrong
    // arguments. The third case shows that SecurityLight with a role does not replace SecureFiles,
    // and "QUANLAB\" fails because nothing follows the domain.
    const Case cases[] = {
        {"", sign, 1, "quanreport: cannot sign demo.json: signing needs security on"},
        {"[Security]\nEnabled=1\nSessionOwner=slindqvist\n", sign, 1,
         "quanreport: cannot sign demo.json: signing needs secured files"},
        {"[Security]\nEnabled=1\nSecurityLight=1\nRole=2\nSessionOwner=slindqvist\n", sign, 1,
         "quanreport: cannot sign demo.json: signing needs secured files"},
        {"[Security]\nEnabled=1\nSecureFiles=1\nSessionOwner=mkeller\n", sign, 1,
         "quanreport: cannot sign demo.json: only the session owner mkeller signs; --user names "
         "QUANLAB\\slindqvist"},
        {"[Security]\nEnabled=1\nSecureFiles=1\nSessionOwner=OTHERLAB\\slindqvist\n", sign, 1,
         "quanreport: cannot sign demo.json: only the session owner OTHERLAB\\slindqvist signs"},
        {kSecured,
         {"sign", "demo.json", "--user", "QUANLAB\\", "--reason", "r"},
         2,
         "quanreport sign: --user \"QUANLAB\\\": expected ACCOUNT or DOMAIN\\ACCOUNT"},
        {kSecured,
         {"sign", "demo.json", "--user", "slindqvist"},
         2,
         "quanreport sign: --user and --reason name the signer and the reason"},
        {kSecured,
         {"sign", "--check", "demo.json", "--user", "slindqvist"},
         2,
         "quanreport sign: --check takes no signer"},
        {kSecured,
         {"sign", "absent.json", "--user", "slindqvist", "--reason", "r"},
         1,
         "quanreport: cannot sign absent.json: absent.json: cannot be opened"},
    };
    for (const Case& c : cases) {
        // The settings are written anew on each pass so that no case sees those of the one before.
        // The empty string leaves an empty file, which means security is off.
        WriteFile(program.ConfigFile("security.ini"), c.settings);
        const RunResult run = program.Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.settings;
        // Searching backwards from position 0 can match at the start only, so this tests that
        // stderr begins with the message; the rest of the line may go on, as in the OTHERLAB case.
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        // A refused signing must leave the dataset byte for byte as it was. This also lets the
        // cases share one copy.
        EXPECT_EQ(ReadFile(dataset), ReadFile(CliProgram::Demo())) << c.settings;
    }
    // The denied attempt is logged under mkeller, the session owner, and not under the name given
    // with --user. The reason is kept although nothing was signed.
    EXPECT_NE(ReadFile(program.ConfigFile("security-events.log"))
                  .find("\tmkeller\tpermission check\t1\tdenied\tdemo.json\tsign\tApproved\n"),
              std::string::npos);
}

} // namespace
