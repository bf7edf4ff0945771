// mzTab-M import speed and peak memory. Writes an mzTab-M file (by default
// 2 000 assays x 5 000 small molecules, 10 million abundances, with one
// feature per molecule), then imports it in fresh child processes so that
// neither the writer's memory nor an earlier run counts: once reading the
// file into the import's records (what print and text do before the
// report), once the whole `quanreport import` (reading, then writing the
// dataset file sample by sample). Reports the best speed over the file's
// bytes and the peak resident memory against the file size.
//
//   bench_mztab_import [--assays A] [--molecules M] [--runs N] [--file PATH] [--keep]
#include "bench/support/ChildProcess.h"
#include "host/import/MzTabDataset.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Holds one child's output line, in the order importOnce prints it and measure scans it. maxRssKiB
// relies on Linux reporting ru_maxrss in kibibytes, and bytes is the size the import itself
// counted.
struct Figures {
    double seconds = 0;
    long maxRssKiB = 0;
    unsigned long long bytes = 0;
};

// A small deterministic generator: the same file every time.
struct Lcg {
    unsigned long long state = 88172645463325252ull;
    // The multiplication wraps modulo 2^64, which unsigned arithmetic defines, so the sequence is
    // the same on every platform. The shift keeps the top 31 bits, because the low bits of such a
    // generator repeat after short periods.
    unsigned Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    }
};

bool writeFile(const std::string& path, int assays, int molecules) {
    // The deleter closes the file on each return path, and unique_ptr does not call it for a null
    // pointer, so a failed open needs no cleanup.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) {
        return false;
    }
    FILE* out = f.get();
    std::fprintf(out, "MTD\tmzTab-version\t2.0.0-M\nMTD\tmzTab-ID\tbench\n"
                      "MTD\tsoftware[1]\t[MS, MS:1003082, MS-DIAL, 5.5]\n"
                      "MTD\tsmall_molecule-quantification_unit\t[MS, MS:1001844, MS1 feature "
                      "area, ]\n");
    // Assay n refers to run n, so the six arguments are all the same number.
    for (int a = 1; a <= assays; ++a) {
        std::fprintf(out,
                     "MTD\tms_run[%d]-location\tfile:///data/run_%04d.mzML\nMTD\tassay[%d]\t"
                     "Assay %d\nMTD\tassay[%d]-ms_run_ref\tms_run[%d]\n",
                     a, a, a, a, a, a);
    }
    // The column order here must match the SML rows below: six fixed columns, then one abundance
    // for each assay in ascending order. A change to one needs the same change to the other.
    std::fputs("SMH\tSML_ID\tSMF_ID_REFS\tchemical_name\tchemical_formula\t"
               "theoretical_neutral_mass\treliability",
               out);
    for (int a = 1; a <= assays; ++a) {
        std::fprintf(out, "\tabundance_assay[%d]", a);
    }
    std::fputc('\n', out);
    Lcg random;
    // The molecule number serves as both SML_ID and the feature reference, so it must match the
    // SMF rows written later. For m = 1 the row starts with the name PC 31:1_17:1 and the mass
    // 700.0100.
    for (int m = 1; m <= molecules; ++m) {
        std::fprintf(out, "SML\t%d\t%d\tPC %d:%d_%d:%d\tC42H82NO8P\t%.4f\t2", m, m, 30 + m % 12,
                     m % 7, 16 + m % 6, m % 4, 700.0 + m * 0.01);
        for (int a = 1; a <= assays; ++a) {
            const unsigned r = random.Next();
            // About one value in fifty is missing, so the import meets null cells too. Otherwise r
            // = 1234567 gives 334667.7, and values run from 100 to just over 900 000.
            if (r % 50 == 0) {
                std::fputs("\tnull", out);
            } else {
                std::fprintf(out, "\t%u.%u", r % 900000 + 100, r % 10);
            }
        }
        std::fputc('\n', out);
    }
    std::fputs("SFH\tSMF_ID\tSME_ID_REFS\tadduct_ion\texp_mass_to_charge\tcharge\t"
               "retention_time_in_seconds\n",
               out);
    // Runs over the same 1 to molecules range as the SML rows, so each reference there finds its
    // feature. Retention times cycle between 60 and 959 seconds.
    for (int m = 1; m <= molecules; ++m) {
        std::fprintf(out, "SMF\t%d\tnull\t[M+H]1+\t%.4f\t1\t%.2f\n", m, 701.0 + m * 0.01,
                     60.0 + m % 900);
    }
    return std::ferror(out) == 0;
}

// Child mode: import once, print "seconds maxrss_kib bytes".
int importOnce(const std::string& path, const std::string& output) {
    const auto start = std::chrono::steady_clock::now();
    qr::import::MzTabResults results;
    std::string error;
    // An empty output skips the dataset step and times the reading alone. The writer runs only
    // after a successful read, and both share one error text.
    if (!qr::import::ReadMzTab(path, path, results, error) ||
        (!output.empty() && !qr::import::WriteMzTabDataset(results, 0, output, error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The peak covers the whole life of the process, which is why each import needs a process of
    // its own.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // measure scans these three fields by position and type, while errors go to stderr, apart from
    // the figures.
    std::printf("%.6f %ld %llu\n", seconds, usage.ru_maxrss,
                static_cast<unsigned long long>(results.bytes));
    return 0;
}

// Keeps the fastest time but the largest peak over the runs, so the two may come from different
// children. Stops at the first failure. runs must be at least 1, which main ensures, since the
// summary divides by the best time.
bool measure(const std::string& path, const std::string& output, int runs, const char* what) {
    Figures best;
    long peak = 0;
    for (int r = 0; r < runs; ++r) {
        std::string line;
        Figures f;
        // The first string stands for the program name, which main drops, leaving the three
        // arguments that select child mode. An empty output must still be passed, or the count
        // would not match.
        if (!qr::bench::RunSelf({"bench_mztab_import", "--import-once", path, output}, line) ||
            std::sscanf(line.c_str(), "%lf %ld %llu", &f.seconds, &f.maxRssKiB, &f.bytes) != 3) {
            std::fprintf(stderr, "bench_mztab_import: importing %s failed\n", path.c_str());
            return false;
        }
        std::printf("%s run %d: %.3f s, %.1f MB/s, peak %.1f MiB\n", what, r + 1, f.seconds,
                    static_cast<double>(f.bytes) / 1e6 / f.seconds, f.maxRssKiB / 1024.0);
        std::fflush(stdout);
        // best.seconds starts at 0, which no run could beat, so the first run is taken
        // unconditionally.
        if (r == 0 || f.seconds < best.seconds) {
            best = f;
        }
        peak = std::max(peak, f.maxRssKiB);
    }
    // Converted to MiB so that the ratio compares like units: a peak of 204800 KiB is 200 MiB, and
    // against a file of 104857600 bytes (100 MiB) it prints 2.00.
    const double fileMiB = static_cast<double>(best.bytes) / (1024.0 * 1024.0);
    std::printf("%s: best %.3f s, %.1f MB/s; peak %.1f MiB = %.2f x the file\n", what, best.seconds,
                static_cast<double>(best.bytes) / 1e6 / best.seconds, peak / 1024.0,
                peak / 1024.0 / fileMiB);
    return true;
}

std::string tmpFile(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Must come before the option loop, which would reject --import-once as unknown.
    if (args.size() == 3 && args[0] == "--import-once") {
        return importOnce(args[1], args[2]);
    }
    int assays = 2000, molecules = 5000, runs = 3;
    bool keep = false;
    std::string path = tmpFile("quanreport-bench.mztab");
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--keep") {
            keep = true;
        } else if (args[i] == "--assays" && hasValue) {
            // atoi gives 0 for text that is not a number, so such a value, like zero or a negative
            // one, becomes 1.
            assays = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i] == "--molecules" && hasValue) {
            molecules = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i] == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i] == "--file" && hasValue) {
            path = args[++i];
        } else {
            std::fprintf(stderr, "bench_mztab_import: unknown or incomplete argument %s\n",
                         args[i].c_str());
            return 2;
        }
    }
    struct stat info {};
    // With --keep an existing file is used as it is, and --assays and --molecules then have no
    // effect.
    if (!(keep && stat(path.c_str(), &info) == 0)) {
        std::printf("writing %d assays x %d small molecules\n", assays, molecules);
        std::fflush(stdout);
        if (!writeFile(path, assays, molecules)) {
            std::fprintf(stderr, "bench_mztab_import: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string dataset = tmpFile("quanreport-bench-mztab.json");
    // The full import is measured once, and only if all the plain reads succeeded.
    const bool ok = measure(path, "", runs, "read") && measure(path, dataset, 1, "import -o");
    std::remove(dataset.c_str());
    // Without --keep the input is removed even when --file named it.
    if (!keep) {
        std::remove(path.c_str());
    }
    return ok ? 0 : 1;
}
