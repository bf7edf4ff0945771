// The cost of what every PDF now goes through and of what verify reads: the
// finishing step (libqpdf reads cairo's file, adds information, XMP and the
// record, and writes it with the derived identifier) and the page digests,
// on a PDF given (bench_report's 401 pages, say). Medians of --runs.
#include "platform/pdf/PdfFinisher.h"
#include "platform/pdf/PdfReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class F>
double seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pdf_finish FILE.pdf [--runs N]\n");
        return 2;
    }
    const int runs = argc > 3 && std::strcmp(argv[2], "--runs") == 0 ? std::atoi(argv[3]) : 5;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), {});
    qr::pdf::DocumentInfo info;
    info.title = "bench";
    info.creator = "quanreport";
    info.provenance = std::string(600, 'x');
    std::vector<double> finish, digest;
    size_t pages = 0;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        std::string bytes = original;
        std::string error;
        finish.push_back(seconds([&] {
            if (!qr::pdf::FinishPdf(bytes, info, {}, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
            }
        }));
        qr::pdf::PdfContent content;
        digest.push_back(
            seconds([&] { qr::pdf::ReadPdfContent("bench.pdf", bytes, content, error); }));
        pages = content.pageDigests.size();
    }
    std::printf("%s: %zu bytes, %zu pages, runs %d (medians)\n", argv[1], original.size(), pages,
                runs);
    std::printf("finish %.3f s, page digests %.3f s\n", median(finish), median(digest));
    return 0;
}
