// Malformed datasets and report format files made from valid ones, the same
// every run: truncations, byte flips, deep nesting, huge numbers, wrong
// types, bad UTF-8 and broken structure. Some mutations leave a file that is
// still good; the program may print those.
#pragma once

#include <string>
#include <vector>

namespace qr::test {

struct MalformedInput {
    std::string name; // a file name: the family and a number
    std::string content;
};

// count datasets made from the valid dataset text.
std::vector<MalformedInput> MalformedDatasets(const std::string& valid, size_t count);
// count report format files made from the valid format text.
std::vector<MalformedInput> MalformedFormats(const std::string& valid, size_t count);

} // namespace qr::test
