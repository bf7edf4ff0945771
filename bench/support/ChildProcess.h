// Benchmarks measure each run in a fresh child process of their own program,
// so that neither the set-up's memory nor an earlier run counts.
#pragma once

#include <string>
#include <vector>

namespace qr::bench {

// Runs this program again with args (args[0] is its name) and gives what it
// wrote to standard output; false when it could not start or did not exit 0.
bool RunSelf(const std::vector<std::string>& args, std::string& out);

// The same for another program, given by its path (an older build of the
// same benchmark, run alternately with this one).
bool RunProgram(const std::string& path, const std::vector<std::string>& args, std::string& out);

} // namespace qr::bench
