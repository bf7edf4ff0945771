// qr_generate_dataset: writes a deterministic demo dataset file.
#include "host/demo/DatasetGenerator.h"

#include <cstdio>

// The exit status tells the caller which stage stopped: 2 when the arguments don't parse, with the
// usage text after the error, 1 when generation fails, 0 on success. Both failures print to
// stderr.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    qr::demo::GeneratorOptions options;
    std::string path;
    std::string error;
    if (!qr::demo::ParseGeneratorArguments(args, options, path, error)) {
        std::fprintf(stderr, "qr_generate_dataset: %s\n%s", error.c_str(),
                     qr::demo::kGeneratorUsage);
        return 2;
    }
    if (!qr::demo::GenerateDatasetFile(options, path, error)) {
        std::fprintf(stderr, "qr_generate_dataset: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
