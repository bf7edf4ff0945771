// Dataset loading speed and peak memory. Generates a demo dataset (by
// default 500 samples of 40 compounds with 3 traces of 2000 points each),
// then loads it in fresh child processes so that neither the generator's
// memory nor an earlier run counts, and reports the speed and the peak
// resident memory of a load against the file size.
//
//   bench_dataset_load [--groups G] [--samples S] [--compounds C]
//                      [--traces T] [--points P] [--runs N]
//                      [--file PATH] [--keep] [--against PROGRAM]
//   bench_dataset_load --shapes [--runs N] [--against PROGRAM]
//
// --file names the dataset file (default: a file in $TMPDIR); with --keep an
// existing file is reused and the file is left in place. --shapes loads each
// file shape of docs/benchmarks.md in turn: many small objects, chromatograms
// of many points, and one between. --against names another build of this
// benchmark (an older loader): each run then loads the file with it and with
// this one in turn, and the ratio of their times is the median of the pairs.
#include "bench/support/ChildProcess.h"
#include "host/dataset/DatasetLoader.h"
#include "host/demo/DatasetGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

struct LoadFigures {
    double seconds = 0;
    long maxRssKiB = 0;
    unsigned long long bytes = 0;
};

// Child mode: load once, print "seconds maxrss_kib bytes".
int loadOnce(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const qr::dataset::LoadResult result = qr::dataset::LoadDataset(path);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %ld %llu\n", seconds, usage.ru_maxrss,
                static_cast<unsigned long long>(result.bytes));
    return 0;
}

// One load in a child of `program` (empty: this program).
bool measure(const std::string& program, const std::string& path, LoadFigures& figures) {
    std::string line;
    const std::vector<std::string> args = {"bench_dataset_load", "--load-once", path};
    if (!(program.empty() ? qr::bench::RunSelf(args, line)
                          : qr::bench::RunProgram(program, args, line))) {
        return false;
    }
    return std::sscanf(line.c_str(), "%lf %ld %llu", &figures.seconds, &figures.maxRssKiB,
                       &figures.bytes) == 3;
}

// Peak memory of a child that starts and loads nothing: the program itself.
long baselineKiB() {
    std::string line;
    if (!qr::bench::RunSelf({"bench_dataset_load", "--baseline"}, line)) {
        return 0;
    }
    return std::atol(line.c_str());
}

std::string defaultPath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/quanreport-bench-dataset.json";
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double megabytesPerSecond(unsigned long long bytes, double seconds) {
    return static_cast<double>(bytes) / 1e6 / seconds;
}

struct Shape {
    const char* name;
    qr::demo::GeneratorOptions options;
};

qr::demo::GeneratorOptions shapeOptions(int samples, int compounds, int traces, int points) {
    qr::demo::GeneratorOptions options;
    options.groups = 1;
    options.samples = samples;
    options.compounds = compounds;
    options.traces = traces;
    options.points = points;
    return options;
}

// The shapes of the table in docs/benchmarks.md.
std::vector<Shape> benchmarkShapes() {
    return {
        {"objects: 400 samples x 50 peaks, 1 trace of 3 points", shapeOptions(400, 50, 1, 3)},
        {"between: 400 samples x 10 peaks, 3 traces of 50 points", shapeOptions(400, 10, 3, 50)},
        {"chromatograms: 60 samples x 40 compounds, 3 traces of 2000 points",
         shapeOptions(60, 40, 3, 2000)},
    };
}

// Loads the file `runs` times (alternating with `against` when given) and
// prints each run and the summary; false when a load failed.
bool loadRuns(const std::string& path, int runs, const std::string& against) {
    std::vector<LoadFigures> ours, theirs;
    for (int r = 0; r < runs; ++r) {
        LoadFigures other;
        if (!against.empty() && !measure(against, path, other)) {
            std::fprintf(stderr, "bench_dataset_load: %s failed to load %s\n", against.c_str(),
                         path.c_str());
            return false;
        }
        LoadFigures f;
        if (!measure("", path, f)) {
            std::fprintf(stderr, "bench_dataset_load: loading %s failed\n", path.c_str());
            return false;
        }
        ours.push_back(f);
        std::printf("run %d: %.3f s, %.1f MB/s, peak %.1f MiB", r + 1, f.seconds,
                    megabytesPerSecond(f.bytes, f.seconds), f.maxRssKiB / 1024.0);
        if (!against.empty()) {
            theirs.push_back(other);
            std::printf("; against: %.3f s, peak %.1f MiB", other.seconds,
                        other.maxRssKiB / 1024.0);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    auto seconds = [](const std::vector<LoadFigures>& all) {
        std::vector<double> s;
        for (const LoadFigures& f : all) {
            s.push_back(f.seconds);
        }
        return s;
    };
    auto peakOf = [](const std::vector<LoadFigures>& all) {
        return std::max_element(all.begin(), all.end(),
                                [](auto& a, auto& b) { return a.maxRssKiB < b.maxRssKiB; })
            ->maxRssKiB;
    };
    const unsigned long long bytes = ours.front().bytes;
    const double fileMiB = static_cast<double>(bytes) / (1024.0 * 1024.0);
    const std::vector<double> times = seconds(ours);
    const double best = *std::min_element(times.begin(), times.end());
    const long peak = peakOf(ours);
    std::printf("file: %s, %.1f MiB\n", path.c_str(), fileMiB);
    std::printf("load: median %.3f s, %.1f MB/s; best %.3f s, %.1f MB/s\n", median(times),
                megabytesPerSecond(bytes, median(times)), best, megabytesPerSecond(bytes, best));
    std::printf("peak memory: %.1f MiB (%.2f x file size)\n", peak / 1024.0,
                peak / 1024.0 / fileMiB);
    if (!against.empty()) {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size(); ++i) {
            ratios.push_back(ours[i].seconds / theirs[i].seconds);
        }
        const double theirMedian = median(seconds(theirs));
        std::printf("against: median %.3f s, %.1f MB/s, peak %.1f MiB (%.2f x file size); "
                    "time / against %.2f (median of %zu pairs)\n",
                    theirMedian, megabytesPerSecond(bytes, theirMedian), peakOf(theirs) / 1024.0,
                    peakOf(theirs) / 1024.0 / fileMiB, median(ratios), ratios.size());
    }
    return true;
}

bool generate(const qr::demo::GeneratorOptions& options, const std::string& path) {
    std::printf("generating %d groups x %d samples, %d compounds, %d traces, %d points\n",
                options.groups, options.samples, options.compounds, options.traces, options.points);
    std::fflush(stdout);
    std::string error;
    if (!qr::demo::GenerateDatasetFile(options, path, error)) {
        std::fprintf(stderr, "bench_dataset_load: %s\n", error.c_str());
        return false;
    }
    return true;
}

int runShapes(const std::string& path, int runs, const std::string& against) {
    for (const Shape& shape : benchmarkShapes()) {
        std::printf("\n== %s\n", shape.name);
        const bool ok = generate(shape.options, path) && loadRuns(path, runs, against);
        std::remove(path.c_str());
        if (!ok) {
            return 1;
        }
    }
    std::printf("\nprogram alone %.1f MiB\n", baselineKiB() / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--load-once") {
        return loadOnce(args[1]);
    }
    if (args.size() == 1 && args[0] == "--baseline") {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss);
        return 0;
    }

    qr::demo::GeneratorOptions options;
    options.groups = 5;
    options.samples = 100;
    options.compounds = 40;
    options.traces = 3;
    options.points = 2000;
    int runs = 3;
    bool keep = false;
    bool shapes = false;
    std::string path = defaultPath();
    std::string against;
    std::vector<std::string> generatorArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--keep") {
            keep = true;
        } else if (a == "--shapes") {
            shapes = true;
        } else if (a == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (a == "--file" && hasValue) {
            path = args[++i];
        } else if (a == "--against" && hasValue) {
            against = args[++i];
        } else if (hasValue && (a == "--groups" || a == "--samples" || a == "--compounds" ||
                                a == "--traces" || a == "--points" || a == "--seed")) {
            generatorArgs.push_back(a);
            generatorArgs.push_back(args[++i]);
        } else {
            std::fprintf(stderr, "bench_dataset_load: unknown or incomplete argument %s\n",
                         a.c_str());
            return 2;
        }
    }
    if (shapes) {
        if (keep || !generatorArgs.empty()) {
            std::fprintf(stderr, "bench_dataset_load: --shapes makes its own files\n");
            return 2;
        }
        return runShapes(path, runs, against);
    }
    std::string error;
    if (!generatorArgs.empty()) {
        std::string unusedPath;
        generatorArgs.push_back("-o");
        generatorArgs.push_back(path);
        if (!qr::demo::ParseGeneratorArguments(generatorArgs, options, unusedPath, error)) {
            std::fprintf(stderr, "bench_dataset_load: %s\n", error.c_str());
            return 2;
        }
    }

    struct stat info {};
    const bool reuse = keep && stat(path.c_str(), &info) == 0;
    if (!reuse && !generate(options, path)) {
        return 1;
    }
    const bool ok = loadRuns(path, runs, against);
    std::printf("program alone %.1f MiB\n", baselineKiB() / 1024.0);
    if (!keep) {
        std::remove(path.c_str());
    }
    return ok ? 0 : 1;
}
