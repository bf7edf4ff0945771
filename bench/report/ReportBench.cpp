// Report printing speed and peak memory: the Sample Summary section of a
// generated dataset (by default 400 samples of 50 compounds: 20 000 table
// rows), or with --audit N the Audit section of a small dataset with N audit
// entries, or with --format FILE whatever that format prints (such as the
// Sample Template pages of examples/sample-template.ini, whose compounds
// and traces the generator's panel has), printed through the "Adobe PDF"
// printer to a PDF file. Each run is a
// fresh process (fork and exec of this program), so neither the generator
// nor an earlier run counts; the parent reads the run's wall time, and the
// peak resident memory of its children with getrusage(RUSAGE_CHILDREN).
//
//   bench_report [--samples S] [--compounds C] [--points P] [--traces T]
//                [--audit N] [--format FILE] [--runs N] [--folder DIR]
//                [--pdf-engine cairo|native] [--jobs N]
//
// --folder keeps the dataset, format and PDF (default: a folder in $TMPDIR,
// removed at the end). The child reports its load and print times apart.
#include "cli/FirstUseSetup.h"
#include "cli/QuanReportApp.h"
#include "format/CReportFormat.h"
#include "host/demo/DatasetGenerator.h"
#include "print/CQuanReportInfo.h"
#include "print/CWorkspacePrint.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Child mode: print once, write "load_seconds print_seconds" to stdout.
int printOnce(const std::string& dataset, const std::string& format, const std::string& folder,
              const qr::gdi::PdfEncoding& encoding) {
    std::string error;
    if (!qr::cli::EnsureFirstUseSetup(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    qr::cli::QuanReportApp app;
    const Clock::time_point start = Clock::now();
    std::vector<std::string> warnings;
    if (!app.OpenDataset(dataset) || !app.LoadFormat(format, "", error, warnings)) {
        std::fprintf(stderr, "cannot open the inputs: %s\n", error.c_str());
        return 1;
    }
    const double load = secondsSince(start);
    app.SetPdfFolder(folder);
    CQuanReportInfo info;
    info.SetDataManager(&app.Document()->DataManager());
    info.SetFormatInfo(&app.FormatInfo());
    info.SetPdfEncoding(encoding);
    const Clock::time_point printStart = Clock::now();
    CWorkspacePrint::DoPrinting(info, true, false, true);
    std::printf("%.6f %.6f\n", load, secondsSince(printStart));
    return 0;
}

struct Figures {
    double wall = 0;
    double load = 0;
    double print = 0;
};

// Runs this program in child mode; false when it failed.
bool runChild(const std::vector<std::string>& args, Figures& figures) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        line.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    figures.wall = secondsSince(start);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(line.c_str(), "%lf %lf", &figures.load, &figures.print) == 2;
}

int pdfPages(const std::string& pdf) {
    const std::string command = "pdfinfo '" + pdf + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    int pages = 0;
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::sscanf(line, "Pages: %d", &pages);
    }
    if (pipe) {
        pclose(pipe);
    }
    return pages;
}

bool writeFormat(const std::string& path, bool audit) {
    CReportFormat format;
    if (audit) {
        format.m_dwSectionMask = 0x0040; // the Audit section only
        return format.SaveReportFormatToFile(path.c_str(), "");
    }
    format.m_dwSectionMask = 0x0004; // the Sample Summary section only
    // Tables flow on from page to page as the floor's rows do: a sample's
    // table starts on the current page when its heading and two rows fit.
    format.m_bReportSampleAllowSplit = true;
    format.m_bReportSamplePerPage = false;
    return format.SaveReportFormatToFile(path.c_str(), "");
}

int usage(const char* message) {
    std::fprintf(stderr, "bench_report: %s\n", message);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "--child") {
        qr::gdi::PdfEncoding encoding;
        encoding.engine =
            args[4] == "native" ? qr::gdi::PdfEngine::Native : qr::gdi::PdfEngine::Cairo;
        encoding.jobs = std::atoi(args[5].c_str());
        return printOnce(args[1], args[2], args[3], encoding);
    }
    qr::demo::GeneratorOptions options;
    options.groups = 1;
    options.samples = 400;
    options.compounds = 50;
    options.traces = 1;
    // Three points a chromatogram: the fewest with which the peaks are still
    // found (with two every row reads ND), so the tables keep their values.
    options.points = 3;
    int runs = 3;
    int audit = 0;
    std::string folder;
    std::string givenFormat;
    std::string engine = "cairo";
    std::string jobs = "0";
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--samples" && hasValue) {
            options.samples = std::atoi(args[++i].c_str());
        } else if (args[i] == "--compounds" && hasValue) {
            options.compounds = std::atoi(args[++i].c_str());
        } else if (args[i] == "--points" && hasValue) {
            options.points = std::atoi(args[++i].c_str());
        } else if (args[i] == "--traces" && hasValue) {
            options.traces = std::atoi(args[++i].c_str());
        } else if (args[i] == "--format" && hasValue) {
            givenFormat = std::filesystem::absolute(args[++i]).string();
        } else if (args[i] == "--audit" && hasValue) {
            audit = std::atoi(args[++i].c_str());
        } else if (args[i] == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i] == "--folder" && hasValue) {
            folder = args[++i];
        } else if (args[i] == "--pdf-engine" && hasValue) {
            engine = args[++i];
        } else if (args[i] == "--jobs" && hasValue) {
            jobs = args[++i];
        } else {
            return usage("options: --samples S --compounds C --points P --traces T --audit N "
                         "--format FILE --runs N --folder DIR --pdf-engine cairo|native --jobs N");
        }
    }
    if (audit > 0) {
        // The audit trail is the table; a few samples give it its items.
        options.samples = std::min(options.samples, 10);
        options.compounds = std::min(options.compounds, 4);
        options.extraAuditEntries = audit;
    }
    if (const std::string problem = qr::demo::ValidateOptions(options); !problem.empty()) {
        return usage(problem.c_str());
    }
    const bool keep = !folder.empty();
    if (!keep) {
        folder =
            (std::filesystem::temp_directory_path() / ("bench_report." + std::to_string(getpid())))
                .string();
    }
    std::filesystem::create_directories(folder + "/config");
    std::filesystem::create_directories(folder + "/pdf");
    setenv("QUANREPORT_CONFIG_DIR", (folder + "/config").c_str(), 1);
    const std::string dataset = folder + "/report-bench.json";
    const std::string format = givenFormat.empty() ? folder + "/sample-summary.ini" : givenFormat;
    std::string error;
    if (!qr::demo::GenerateDatasetFile(options, dataset, error) ||
        (givenFormat.empty() && !writeFormat(format, audit > 0))) {
        return usage(error.empty() ? "cannot write the format file" : error.c_str());
    }

    std::vector<Figures> all;
    const std::vector<std::string> child = {argv[0],         "--child", dataset, format,
                                            folder + "/pdf", engine,    jobs};
    for (int r = 0; r <= runs; ++r) { // run 0 warms the file cache
        Figures figures;
        if (!runChild(child, figures)) {
            return usage("the print run failed");
        }
        if (r > 0) {
            all.push_back(figures);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const int pages = pdfPages(folder + "/pdf/report-bench.pdf");
    auto median = [&all](double Figures::*field) {
        std::vector<double> values;
        for (const Figures& f : all) {
            values.push_back(f.*field);
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double print = median(&Figures::print);
    if (!givenFormat.empty()) {
        std::printf("format %s, samples %d x compounds %d, pages %d, runs %d (medians)\n",
                    givenFormat.c_str(), options.samples, options.compounds, pages, runs);
    } else if (audit > 0) {
        std::printf("audit entries %d (beyond the run's own), pages %d, runs %d (medians)\n", audit,
                    pages, runs);
    } else {
        std::printf("rows %d (samples %d x compounds %d), pages %d, runs %d (medians), %s PDF\n",
                    options.samples * options.compounds, options.samples, options.compounds, pages,
                    runs, engine.c_str());
    }
    std::printf("process wall %.3f s, dataset load %.3f s, print %.3f s, %.1f pages/s\n",
                median(&Figures::wall), median(&Figures::load), print, pages / print);
    std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
    if (!keep) {
        std::filesystem::remove_all(folder);
    }
    return pages > 0 ? 0 : 1;
}
