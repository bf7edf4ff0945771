// The built program against malformed datasets and report format files:
// whatever it is given, it ends by itself in bounded time, never by a
// signal, refuses in one line that names the file, shows no control
// character of the file, and leaves nothing half-written.
#include "host/demo/DatasetGenerator.h"
#include "tests/cli/CliProgram.h"
#include "tests/cli/MalformedInputs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using qr::test::CliProgram;
using qr::test::MalformedInput;
using qr::test::ReadFile;
using qr::test::ShellQuote;
using qr::test::WriteFile;

namespace {

// Seconds a run may take, sanitizer builds included, before it counts as
// hanging.
constexpr int kTimeLimit = 120;
// Runs at once.
constexpr int kParallelRuns = 4;

// A small valid dataset: every record kind, a few samples.
std::string ValidDataset() {
    qr::demo::GeneratorOptions options;
    options.groups = 2;
    options.samples = 3;
    options.compounds = 3;
    options.traces = 1;
    options.points = 40;
    std::string text;
    std::string error;
    EXPECT_TRUE(qr::demo::GenerateDatasetText(options, text, error)) << error;
    return text;
}

struct ProgramRun {
    std::string name;              // the input's file name; its output folder is out/NAME
    std::vector<std::string> args; // the program's arguments
    bool writesPdf = true;
};

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs every one, kParallelRuns at a time, each under the time limit, in
// the work folder; what each said goes to res/. Each run has a
// configuration folder of its own, as runs of different users have: the PDF
// printer's output path is one registry value per configuration.
std::vector<Outcome> RunAll(const CliProgram& cli, const std::vector<ProgramRun>& runs) {
    std::filesystem::create_directories(cli.WorkFile("res"));
    std::ostringstream script;
    script << "cd " << ShellQuote(cli.Work()) << "\n";
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string config = cli.ConfigFile(std::to_string(i));
        std::filesystem::create_directories(config);
        script << "(QUANREPORT_CONFIG_DIR=" << ShellQuote(config) << " timeout -k 5 " << kTimeLimit
               << " " << ShellQuote(QR_QUANREPORT);
        for (const std::string& arg : runs[i].args) {
            script << " " << ShellQuote(arg);
        }
        script << " </dev/null >res/" << i << ".out 2>res/" << i << ".err; echo $? >res/" << i
               << ".rc) &\n";
        if ((i + 1) % kParallelRuns == 0) {
            script << "wait\n";
        }
    }
    script << "wait\n";
    WriteFile(cli.WorkFile("run.sh"), script.str());
    qr::test::RunCommand("sh " + ShellQuote(cli.WorkFile("run.sh")));
    std::vector<Outcome> outcomes;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string result = cli.WorkFile("res/" + std::to_string(i));
        const std::string rc = ReadFile(result + ".rc");
        outcomes.push_back({rc.empty() ? -1 : std::stoi(rc), ReadFile(result + ".out"),
                            ReadFile(result + ".err")});
    }
    return outcomes;
}

bool HasControlCharacter(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// Every entry of a folder, hidden ones too.
std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectSound(const CliProgram& cli, const ProgramRun& run, const Outcome& outcome) {
    SCOPED_TRACE(run.name);
    ASSERT_NE(outcome.exitCode, 124) << "still running after " << kTimeLimit << " s";
    ASSERT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1)
        << "exit " << outcome.exitCode << " (above 128: a signal)\n"
        << outcome.err;
    EXPECT_FALSE(HasControlCharacter(outcome.err)) << outcome.err;
    EXPECT_FALSE(HasControlCharacter(outcome.out)) << outcome.out;
    for (size_t at = 0; at < outcome.err.size(); at = outcome.err.find('\n', at) + 1) {
        EXPECT_EQ(outcome.err.compare(at, 12, "quanreport: "), 0) << outcome.err;
    }
    if (outcome.exitCode == 1) {
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_NE(outcome.err.find(run.name), std::string::npos) << outcome.err;
    }
    if (!run.writesPdf) {
        return;
    }
    const std::string folder = "out/" + run.name;
    const std::vector<std::string> written = EntriesOf(cli.WorkFile(folder));
    if (outcome.exitCode == 1) {
        EXPECT_TRUE(written.empty()) << written.front();
        return;
    }
    // Each file written is listed and complete.
    ASSERT_FALSE(written.empty());
    for (const std::string& name : written) {
        EXPECT_NE(outcome.out.find(folder + "/" + name + "\n"), std::string::npos) << name;
        const std::string pdf = ReadFile(cli.WorkFile(folder + "/" + name));
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << name;
        EXPECT_NE(pdf.find("%%EOF", pdf.size() - std::min<size_t>(pdf.size(), 32)),
                  std::string::npos)
            << name;
    }
}

// Writes the inputs to in/ and gives each an empty output folder.
void WriteInputs(const CliProgram& cli, const std::vector<MalformedInput>& inputs) {
    std::filesystem::create_directories(cli.WorkFile("in"));
    for (const MalformedInput& input : inputs) {
        WriteFile(cli.WorkFile("in/" + input.name), input.content);
        std::filesystem::create_directories(cli.WorkFile("out/" + input.name));
    }
}

// Runs them all and checks each run and that nothing was written beside the
// output folders; how many were refused.
int RunAndCheckAll(const CliProgram& cli, const std::vector<ProgramRun>& runs) {
    const std::vector<Outcome> outcomes = RunAll(cli, runs);
    int refused = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        ExpectSound(cli, runs[i], outcomes[i]);
        refused += outcomes[i].exitCode == 1;
    }
    EXPECT_EQ(qr::test::FilesIn(cli.Work()),
              (std::vector<std::string>{"config", "in", "out", "res", "run.sh", "seed.json"}));
    return refused;
}

} // namespace

TEST(CliHostileInput, MalformedDatasetsAreRefusedInOneLineOrPrintedWhole) {
    const CliProgram cli;
    const std::string valid = ValidDataset();
    WriteFile(cli.WorkFile("seed.json"), valid);
    const std::vector<MalformedInput> inputs = qr::test::MalformedDatasets(valid, 200);
    ASSERT_EQ(inputs.size(), 200u);
    WriteInputs(cli, inputs);
    std::vector<ProgramRun> runs;
    for (const MalformedInput& input : inputs) {
        const std::string path = "in/" + input.name;
        runs.push_back({input.name, {"print", path, "--pdf", "-o", "out/" + input.name}});
    }
    EXPECT_GT(RunAndCheckAll(cli, runs), 150) << "the inputs are malformed, mostly";
}

TEST(CliHostileInput, MalformedFormatFilesAreRefusedInOneLineOrReadWithWarnings) {
    const CliProgram cli;
    WriteFile(cli.WorkFile("seed.json"), ValidDataset());
    const std::string valid = ReadFile(qr::test::SourceDir() + "/examples/default-format.ini");
    const std::vector<MalformedInput> inputs = qr::test::MalformedFormats(valid, 100);
    ASSERT_EQ(inputs.size(), 100u);
    WriteInputs(cli, inputs);
    std::vector<ProgramRun> runs;
    for (const MalformedInput& input : inputs) {
        const std::string path = "in/" + input.name;
        runs.push_back(
            {input.name, {"print", "seed.json", "-f", path, "--pdf", "-o", "out/" + input.name}});
        runs.push_back({input.name, {"format", "show", path}, false});
    }
    RunAndCheckAll(cli, runs);
}
