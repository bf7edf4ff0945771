// Dataset loading speed and peak memory. Generates a demo dataset (by
// default 500 samples of 40 compounds with 3 traces of 2000 points each),
// then loads it in fresh child processes so that neither the generator's
// memory nor an earlier run counts, and reports the best speed and the peak
// resident memory of a load against the file size.
//
//   bench_dataset_load [--groups G] [--samples S] [--compounds C]
//                      [--traces T] [--points P] [--runs N]
//                      [--file PATH] [--keep]
//
// --file names the dataset file (default: a file in $TMPDIR); with --keep an
// existing file is reused and the file is left in place.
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

bool measure(const std::string& path, LoadFigures& figures) {
    std::string line;
    if (!qr::bench::RunSelf({"bench_dataset_load", "--load-once", path}, line)) {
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
    std::string path = defaultPath();
    std::vector<std::string> generatorArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--keep") {
            keep = true;
        } else if (a == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (a == "--file" && hasValue) {
            path = args[++i];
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
    if (!reuse) {
        std::printf("generating %d groups x %d samples, %d compounds, %d traces, %d points\n",
                    options.groups, options.samples, options.compounds, options.traces,
                    options.points);
        std::fflush(stdout);
        if (!qr::demo::GenerateDatasetFile(options, path, error)) {
            std::fprintf(stderr, "bench_dataset_load: %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<LoadFigures> all;
    for (int r = 0; r < runs; ++r) {
        LoadFigures f;
        if (!measure(path, f)) {
            std::fprintf(stderr, "bench_dataset_load: loading %s failed\n", path.c_str());
            return 1;
        }
        all.push_back(f);
        std::printf("run %d: %.3f s, %.1f MB/s, peak %.1f MiB\n", r + 1, f.seconds,
                    static_cast<double>(f.bytes) / 1e6 / f.seconds, f.maxRssKiB / 1024.0);
        std::fflush(stdout);
    }
    const auto best = std::min_element(all.begin(), all.end(),
                                       [](auto& a, auto& b) { return a.seconds < b.seconds; });
    const long peak = std::max_element(all.begin(), all.end(), [](auto& a, auto& b) {
                          return a.maxRssKiB < b.maxRssKiB;
                      })->maxRssKiB;
    const double fileMiB = static_cast<double>(best->bytes) / (1024.0 * 1024.0);
    std::printf("file: %s, %.1f MiB\n", path.c_str(), fileMiB);
    std::printf("load: best %.3f s, %.1f MB/s\n", best->seconds,
                static_cast<double>(best->bytes) / 1e6 / best->seconds);
    std::printf("peak memory: %.1f MiB (%.2f x file size); program alone %.1f MiB\n", peak / 1024.0,
                peak / 1024.0 / fileMiB, baselineKiB() / 1024.0);
    if (!keep) {
        std::remove(path.c_str());
    }
    return 0;
}
