// mzML chromatogram reading speed and peak memory. Writes a 1.1 GB mzML file
// of 500 SRM chromatograms of 20 000 points (64-bit times and intensities,
// uncompressed, and eight non-standard 64-bit arrays a chromatogram, which
// the reader decodes and keeps as well: 2.1 MB a chromatogram), then reads it
// and reports the best speed and the peak resident memory of the process.
// The file is written a chromatogram at a time, so writing it costs little
// memory of its own; what the figure shows is the reader's.
//
//   bench_mzml_read [--chromatograms N] [--points P] [--extra-arrays E]
//                   [--runs R] [--file PATH] [--keep]
//
// --file names the file (default: a file in $TMPDIR or /tmp); with --keep an
// existing file is reused and the file is left in place.
#include "host/import/mzml/Base64.h"
#include "host/import/mzml/MzmlReader.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Sets the file size: chromatograms x (2 + extraArrays) x points x 8 bytes, times 4/3 for Base64.
// The defaults give 500 x 10 x 160 000 x 4/3, about 1.07 GB.
struct Shape {
    int chromatograms = 500;
    int points = 20000;
    int extraArrays = 8;
};

// Encodes first because encodedLength, which counts Base64 characters and not raw bytes, stands
// before the data. 20 000 values are 160 000 bytes and become 213 336 characters. The doubles are
// encoded as they lie in memory, and mzML prescribes little-endian, so this relies on a
// little-endian host.
void writeArray(std::FILE* out, const char* params, const std::vector<double>& values) {
    const std::string text = qr::mzml::EncodeBase64(values.data(), values.size() * sizeof(double));
    std::fprintf(out,
                 "<binaryDataArray encodedLength=\"%zu\">\n"
                 "<cvParam cvRef=\"MS\" accession=\"MS:1000523\" name=\"64-bit float\"/>\n"
                 "<cvParam cvRef=\"MS\" accession=\"MS:1000576\" name=\"no compression\"/>\n"
                 "%s\n<binary>",
                 text.size(), params);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputs("</binary>\n</binaryDataArray>\n", out);
}

bool generate(const std::string& path, const Shape& shape) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mzML "
                 "xmlns=\"http://psi.hupo.org/ms/mzml\" version=\"1.1.0\">\n<run id=\"bench\">\n"
                 "<chromatogramList count=\"%d\">\n",
                 shape.chromatograms);
    // Allocated once and overwritten for each chromatogram, so the memory needed to write does not
    // grow with their number.
    std::vector<double> times(static_cast<std::size_t>(shape.points));
    std::vector<double> intensities(times.size());
    std::vector<double> extra(times.size());
    for (int c = 0; c < shape.chromatograms; ++c) {
        // The apex moves through 2 to 18 minutes: chromatogram 20 peaks at 5 minutes, which is
        // point 500. The default 20 000 points reach 199.99 minutes, so each peak lies inside its
        // trace.
        const double apex = 2 + c % 17;
        for (std::size_t i = 0; i < times.size(); ++i) {
            times[i] = 0.6 * static_cast<double>(i) / 60; // 0.6 s a point, in minutes
            // The distance from the apex in standard deviations of 0.05 minutes, or five points.
            // One deviation away the peak has fallen from 100 000 to about 60 653, and the second
            // term adds a repeatable ripple of 0 to 96.
            const double d = (times[i] - apex) / 0.05;
            intensities[i] = 1e5 * std::exp(-d * d / 2) + static_cast<double>((i * 7919 + c) % 97);
            // Dividing by 7 gives mostly non-terminating fractions between 0 and 144, so the
            // encoded doubles are not just round numbers.
            extra[i] = static_cast<double>((i * 31 + c) % 1009) / 7;
        }
        // Q1 and Q3 are passed twice, for the id and for the isolation windows, and must agree:
        // chromatogram 3 has 101.500 and 50.750 in both places. The list count must equal the
        // number of writeArray calls that follow, two plus the extra arrays.
        std::fprintf(out,
                     "<chromatogram index=\"%d\" id=\"SRM SIC Q1=%.3f Q3=%.3f\" "
                     "defaultArrayLength=\"%d\">\n"
                     "<cvParam cvRef=\"MS\" accession=\"MS:1001473\"/>\n"
                     "<precursor><isolationWindow><cvParam cvRef=\"MS\" accession=\"MS:1000827\" "
                     "value=\"%.3f\"/></isolationWindow></precursor>\n"
                     "<product><isolationWindow><cvParam cvRef=\"MS\" accession=\"MS:1000827\" "
                     "value=\"%.3f\"/></isolationWindow></product>\n"
                     "<binaryDataArrayList count=\"%d\">\n",
                     c, 100 + c * 0.5, 50 + c * 0.25, shape.points, 100 + c * 0.5, 50 + c * 0.25,
                     2 + shape.extraArrays);
        // The unit accession declares minutes, matching how times was filled; a change to seconds
        // there needs a change here.
        writeArray(out,
                   "<cvParam cvRef=\"MS\" accession=\"MS:1000595\" unitAccession=\"UO:0000031\"/>",
                   times);
        writeArray(out, "<cvParam cvRef=\"MS\" accession=\"MS:1000515\"/>", intensities);
        // The extra arrays of a chromatogram share the same values and differ only in the name
        // given in the value attribute.
        for (int e = 0; e < shape.extraArrays; ++e) {
            const std::string param =
                "<cvParam cvRef=\"MS\" accession=\"MS:1000786\" value=\"extra " +
                std::to_string(e) + "\"/>";
            writeArray(out, param.c_str(), extra);
        }
        std::fputs("</binaryDataArrayList>\n</chromatogram>\n", out);
    }
    std::fputs("</chromatogramList>\n</run>\n</mzML>\n", out);
    // fclose writes out what is still buffered, so a failure at that point also makes the
    // generation fail.
    return std::fclose(out) == 0;
}

// Returns -1 when the file cannot be examined, so the caller's test for a size above zero turns
// down both a missing and an empty file.
long long fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::string defaultPath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/quanreport-bench.mzML";
}

} // namespace

int main(int argc, char** argv) {
    Shape shape;
    int runs = 3;
    bool keep = false;
    std::string path = defaultPath();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches no branch that needs one and ends in
        // the usage message with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--chromatograms" && hasValue) {
            shape.chromatograms = std::atoi(argv[++i]);
        } else if (arg == "--points" && hasValue) {
            shape.points = std::atoi(argv[++i]);
        } else if (arg == "--extra-arrays" && hasValue) {
            shape.extraArrays = std::atoi(argv[++i]);
        } else if (arg == "--runs" && hasValue) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--file" && hasValue) {
            path = argv[++i];
        } else if (arg == "--keep") {
            keep = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--chromatograms N] [--points P] [--extra-arrays E] "
                         "[--runs R] [--file PATH] [--keep]\n",
                         argv[0]);
            return 2;
        }
    }
    // Reusing a file under --keep leaves the shape options without effect; the counts printed at
    // the end come from what was read.
    if (!(keep && fileSize(path) > 0) && !generate(path, shape)) {
        return 1;
    }
    const long long bytes = fileSize(path);
    // Larger than any real run time, so the first run replaces it.
    double best = 1e300;
    std::size_t chromatograms = 0;
    std::size_t points = 0;
    for (int run = 0; run < runs; ++run) {
        // Reset for each run, so the totals describe one pass over the file and not the sum of all
        // runs.
        chromatograms = 0;
        points = 0;
        const auto start = std::chrono::steady_clock::now();
        // The callback only counts and stores nothing, so the benchmark adds no chromatogram data
        // of its own to the peak. Points are counted from the time array alone: the default file
        // gives 500 x 20 000 = 10 000 000, whatever the number of extra arrays.
        const qr::mzml::MzmlReadResult result =
            qr::mzml::ReadMzml(path, [&](qr::mzml::MzmlChromatogram&& c, std::string&) {
                ++chromatograms;
                points += c.times.size();
                return true;
            });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            return 1;
        }
        best = std::min(best, seconds);
    }
    // One peak for the whole process, covering all runs and any generation before them. At the
    // default shape the three value buffers and one encoded text in generate take under 1 MB
    // together.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("file %s: %.1f MB, %zu chromatograms, %zu points\n", path.c_str(), bytes / 1e6,
                chromatograms, points);
    std::printf("read: best of %d %.3f s, %.0f MB/s; peak memory of the process %.1f MB\n", runs,
                best, bytes / 1e6 / best, usage.ru_maxrss / 1024.0);
    // As the file is removed unless --keep is given, a file named with --file needs that option to
    // survive.
    if (!keep) {
        std::remove(path.c_str());
    }
    return 0;
}
