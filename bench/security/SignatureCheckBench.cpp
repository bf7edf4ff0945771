// The cost of a signature record's content check. Generates a demo dataset
// (by default 2 groups of 50 samples, 40 compounds with 2 traces of 2000
// points each), signs it, lets its file times settle, then in a fresh child
// process asks for the file's signature as often as the page header of a
// long report would (one call a page): the first call hashes the whole
// file, the others find its outcome kept. Prints the file size, the first
// call's time and hashing speed, and the mean time of the later calls.
//
//   bench_signature_check [--calls N] [generator options: --samples S ...]
//                         [-o PATH]
#include "bench/support/ChildProcess.h"
#include "host/demo/DatasetGenerator.h"
#include "host/security/CFileAccess.h"
#include "host/security/SignatureWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Child mode: "first_seconds later_mean_seconds", or exit 1 when a call
// does not find the file signed.
int callMany(const std::string& path, int calls) {
    SIGNATUREClass signature;
    const auto start = std::chrono::steady_clock::now();
    if (!CFileAccess::GetFileSignature(path.c_str(), signature) || !signature.IsSigned()) {
        return 1;
    }
    const double first = secondsSince(start);
    const auto later = std::chrono::steady_clock::now();
    for (int i = 1; i < calls; ++i) {
        if (!CFileAccess::GetFileSignature(path.c_str(), signature) || !signature.IsSigned()) {
            return 1;
        }
    }
    std::printf("%.6f %.9f\n", first, calls > 1 ? secondsSince(later) / (calls - 1) : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--calls-once") {
        return callMany(args[1], std::atoi(args[2].c_str()));
    }
    qr::demo::GeneratorOptions options;
    options.samples = 50;
    options.compounds = 40;
    options.points = 2000;
    int calls = 400;
    const char* tmp = std::getenv("TMPDIR");
    const std::string defaultPath =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/quanreport-bench-signed.json";
    std::string path = defaultPath;
    std::vector<std::string> generatorArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--calls" && i + 1 < args.size()) {
            calls = std::max(1, std::atoi(args[++i].c_str()));
        } else {
            generatorArgs.push_back(args[i]);
        }
    }
    std::string error;
    // The generator's own options, and -o for the file.
    if (!generatorArgs.empty() &&
        !qr::demo::ParseGeneratorArguments(generatorArgs, options, path, error)) {
        std::fprintf(stderr, "bench_signature_check: %s\n", error.c_str());
        return 2;
    }
    if (path.empty()) {
        path = defaultPath;
    }
    qr::dataset::Signature record;
    record.isSigned = true;
    record.user = "slindqvist";
    record.domain = "QUANLAB";
    record.reason = "Approved for release";
    if (!qr::demo::GenerateDatasetFile(options, path, error) ||
        !qr::security::WriteFileSignature(path, record, error)) {
        std::fprintf(stderr, "bench_signature_check: %s\n", error.c_str());
        return 1;
    }
    struct stat info {};
    stat(path.c_str(), &info);
    // Outcomes are kept only for files that settled before their check.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::string line;
    double first = 0;
    double later = 0;
    if (!qr::bench::RunSelf({"bench_signature_check", "--calls-once", path, std::to_string(calls)},
                            line) ||
        std::sscanf(line.c_str(), "%lf %lf", &first, &later) != 2) {
        std::fprintf(stderr, "bench_signature_check: the signed file did not read as signed\n");
        return 1;
    }
    const double megabytes = static_cast<double>(info.st_size) / 1e6;
    std::printf("file %.1f MB; first call %.3f s (%.0f MB/s); %d later calls %.1f us each\n",
                megabytes, first, megabytes / first, calls - 1, later * 1e6);
    std::remove(path.c_str());
    return 0;
}
