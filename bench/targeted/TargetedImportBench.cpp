// Targeted import speed and peak memory: writes a batch of mzML runs (SRM
// chromatograms of Gaussian peaks, one quantifier and one qualifier per
// compound, half the compounds with an internal standard), a targets and a
// samples table (a quarter of the runs standards), imports the batch with
// qr::targeted::ImportTargeted and reports the best time, the speed over
// the runs' bytes and the peak resident memory of the process. The
// dataset keeps every trace, so its memory grows with the traces matched.
//
//   bench_targeted_import [--runs N] [--compounds C] [--points P] [--repeat R]
//                         [--folder DIR]
#include "host/import/mzml/Base64.h"
#include "host/import/targeted/TargetedDataset.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct Shape {
    int runs = 40;
    int compounds = 100; // two ions each
    int points = 2000;
};

// param goes into the XML as it stands, so it must be complete elements. The values are written as
// their raw 8-byte doubles in base64, uncompressed.
void writeArray(std::FILE* out, const char* param, const std::vector<double>& values) {
    std::fprintf(out,
                 "<binaryDataArray><cvParam cvRef=\"MS\" accession=\"MS:1000523\"/>%s"
                 "<binary>%s</binary></binaryDataArray>\n",
                 param,
                 qr::mzml::EncodeBase64(values.data(), values.size() * sizeof(double)).c_str());
}

// The chromatograms and the targets table both take their precursor from here, which is what lets
// them match: compound 7 has precursor 107 and products 97 and 87.
double precursorOf(int compound) {
    return 100 + compound;
}

// Chromatogram k of a run: compound k / 2, quantifier (product - 10) or
// qualifier (product - 20).
bool writeRun(const std::string& path, const Shape& shape, double amount) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(out, "<?xml version=\"1.0\"?>\n<mzML xmlns=\"http://psi.hupo.org/ms/mzml\" "
                      "version=\"1.1.0\"><run id=\"r\"><chromatogramList>\n");
    // One pair of arrays serves the whole run and is overwritten for each chromatogram, so writing
    // needs memory for one trace, not for the file.
    std::vector<double> times(static_cast<std::size_t>(shape.points)), y(times.size());
    for (int k = 0; k < 2 * shape.compounds; ++k) {
        const int c = k / 2;
        // Apexes lie between 1 and 7 in steps of 0.5, repeating after 13 compounds, so each peak
        // lies well inside the time axis, which runs from 0 to just under 8.
        const double apex = 1 + (c % 13) * 0.5;
        for (std::size_t i = 0; i < times.size(); ++i) {
            times[i] = 8.0 * static_cast<double>(i) / static_cast<double>(times.size());
            // The distance from the apex in standard deviations of 0.04. With 2000 points the step
            // is 0.004, which puts ten points on one deviation; fewer points make the peaks
            // coarser.
            const double d = (times[i] - apex) / 0.04;
            // The quantifier's peak is 1000 times the amount high and the qualifier's 400 times, a
            // fixed ion ratio of 0.4. The last term is a repeatable baseline of 0 to 12 in place
            // of random noise, so two benchmark runs import the same data.
            y[i] = amount * (k % 2 ? 400 : 1000) * std::exp(-d * d / 2) +
                   static_cast<double>((i * 7919 + k) % 13);
        }
        std::fprintf(out,
                     "<chromatogram index=\"%d\" id=\"c%d\" defaultArrayLength=\"%d\">"
                     "<cvParam cvRef=\"MS\" accession=\"MS:1001473\"/><precursor><isolationWindow>"
                     "<cvParam cvRef=\"MS\" accession=\"MS:1000827\" value=\"%d\"/>"
                     "</isolationWindow></precursor><product><isolationWindow><cvParam "
                     "cvRef=\"MS\" accession=\"MS:1000827\" value=\"%d\"/></isolationWindow>"
                     "</product><binaryDataArrayList count=\"2\">\n",
                     k, k, shape.points, static_cast<int>(precursorOf(c)),
                     static_cast<int>(precursorOf(c)) - (k % 2 ? 20 : 10));
        writeArray(out,
                   "<cvParam cvRef=\"MS\" accession=\"MS:1000595\" unitAccession=\"UO:0000031\"/>",
                   times);
        writeArray(out, "<cvParam cvRef=\"MS\" accession=\"MS:1000515\"/>", y);
        std::fputs("</binaryDataArrayList></chromatogram>\n", out);
    }
    std::fputs("</chromatogramList></run></mzML>\n", out);
    // fclose writes the buffered tail, so a full disk may show only in its result.
    return std::fclose(out) == 0;
}

// Odd compounds take the even one before them as internal standard.
bool writeBatch(const std::string& folder, const Shape& shape, qr::targeted::TargetedRequest& r) {
    std::filesystem::create_directories(folder);
    std::string targets = "compound,ion,precursor_mz,product_mz,istd\n";
    for (int c = 0; c < shape.compounds; ++c) {
        const int q1 = static_cast<int>(precursorOf(c));
        // C1 names C0, C3 names C2, and so on; an even compound leaves the column empty. Only the
        // quantifier row carries the name, the qualifier row ends in an empty field.
        const std::string istd = c % 2 ? "C" + std::to_string(c - 1) : "";
        targets += "C" + std::to_string(c) + ",quantifier," + std::to_string(q1) + "," +
                   std::to_string(q1 - 10) + "," + istd + "\n";
        targets += "C" + std::to_string(c) + ",qualifier," + std::to_string(q1) + "," +
                   std::to_string(q1 - 20) + ",\n";
    }
    std::string samples = "file,type,concentration\n";
    for (int i = 0; i < shape.runs; ++i) {
        const std::string run = folder + "/run" + std::to_string(i) + ".mzML";
        // Runs 0, 4, 8 and so on are standards, so a batch has at least one however small it is.
        const bool standard = i % 4 == 0;
        // The integer division gives the standards the levels 1, 2, 3 and so on: run 8 has 3.
        // Unknowns cycle through 0.5 to 2.3; run 5 has 0.5 + 5 * 0.3 = 2.0.
        const double amount = standard ? 1 + i / 4 : 0.5 + (i % 7) * 0.3;
        if (!writeRun(run, shape, amount)) {
            return false;
        }
        // The samples table names the run without its folder, while the request gets the full
        // path. An unknown's concentration stays empty.
        samples += "run" + std::to_string(i) + ".mzML," + (standard ? "standard," : "unknown,") +
                   (standard ? std::to_string(amount) : "") + "\n";
        r.runs.push_back(run);
    }
    r.targets = folder + "/targets.csv";
    r.samples = folder + "/samples.csv";
    std::FILE* t = std::fopen(r.targets.c_str(), "wb");
    std::FILE* s = std::fopen(r.samples->c_str(), "wb");
    const bool ok =
        t && s && std::fputs(targets.c_str(), t) >= 0 && std::fputs(samples.c_str(), s) >= 0;
    // The close results count as well as the writes, since short tables may stay in the buffer
    // until then.
    return (t ? std::fclose(t) == 0 : false) && (s ? std::fclose(s) == 0 : false) && ok;
}

// The system's high-water mark for the whole process, in KiB on Linux. It does not fall again, so
// it covers the writing of the batch as well as the imports.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// The batch is written once, before the clock starts, and each repeat imports the same files. Exit
// code 2 stands for wrong arguments, 1 for a batch that could not be written or imported.
int main(int argc, char** argv) {
    Shape shape;
    int repeat = 3;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quanreport-bench-targeted";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option that comes last without its value matches none of these branches and ends in
        // the usage text.
        if (arg == "--runs" && hasValue) {
            shape.runs = std::atoi(argv[++i]);
        } else if (arg == "--compounds" && hasValue) {
            shape.compounds = std::atoi(argv[++i]);
        } else if (arg == "--points" && hasValue) {
            shape.points = std::atoi(argv[++i]);
        } else if (arg == "--repeat" && hasValue) {
            repeat = std::atoi(argv[++i]);
        } else if (arg == "--folder" && hasValue) {
            folder = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--compounds C] [--points P] [--repeat R] "
                         "[--folder DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    // atoi gives 0 for text that is no number, so such a value is refused here too. Two compounds
    // are the least that include one with an internal standard.
    if (shape.runs < 1 || shape.compounds < 2 || shape.points < 10 || repeat < 1) {
        std::fprintf(stderr, "runs, compounds (2 or more), points (10 or more) and repeat "
                             "must be positive\n");
        return 2;
    }
    qr::targeted::TargetedRequest request;
    if (!writeBatch(folder, shape, request)) {
        return 1;
    }
    double bytes = 0;
    for (const std::string& run : request.runs) {
        bytes += static_cast<double>(std::filesystem::file_size(run));
    }
    double best = 1e300;
    std::size_t peaks = 0, curves = 0;
    for (int r = 0; r < repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        // Declared inside the loop, the dataset of one repeat is freed before the next import
        // begins, so the peak memory holds one dataset. Its release comes after the time is taken
        // and is not counted.
        qr::targeted::TargetedImport imported;
        std::string error;
        if (!qr::targeted::ImportTargeted(request, imported, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Counted afresh in each repeat, outside the timed part; the report gives the peaks of one
        // import, not their sum.
        peaks = 0;
        for (const auto& g : imported.dataset.groups) {
            for (const auto& s : g.samples) {
                peaks += s.peaks.size();
            }
        }
        curves = imported.fittedCurves;
    }
    std::filesystem::remove_all(folder);
    std::printf("runs %d, compounds %d (%d chromatograms a run), points %d: %.1f MB of mzML\n",
                shape.runs, shape.compounds, 2 * shape.compounds, shape.points, bytes / 1e6);
    std::printf("imported in %.3f s (best of %d): %.0f MB/s, %zu peaks, %zu curves fitted\n", best,
                repeat, bytes / 1e6 / best, peaks, curves);
    std::printf("peak resident memory %.1f MB\n", static_cast<double>(peakResidentKb()) / 1024);
    return 0;
}
