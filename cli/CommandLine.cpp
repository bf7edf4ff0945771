/*
 * Sorts arguments into options and positionals in one pass from the left, writing option values
 * straight through the pointers in the specs. Targets filled before an error keep their values, so
 * a caller should not use them after false. Help does not end the pass: a later unknown option
 * still fails.
 */
#include "cli/CommandLine.h"

#include <cstring>

namespace qr::cli {
namespace {

const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const OptionSpec& spec : specs) {
        if ((spec.shortName && name == spec.shortName) ||
            (spec.longName && name == spec.longName)) {
            return &spec;
        }
    }
    return nullptr;
}

} // namespace

bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  std::vector<std::string>& positionals, bool& help, std::string& error) {
    help = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a positional, and so is everything after "--", even text that starts with
        // a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            help = true;
            continue;
        }
        std::string name = arg;
        std::string inlineValue;
        bool hasInline = false;
        // Only long options split at "=", and at the first one: "--prefix=a=b" gives the value
        // "a=b".
        if (const size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != arg.npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
            hasInline = true;
        }
        const OptionSpec* spec = findSpec(specs, name);
        if (!spec) {
            error = "unknown option \"" + name + "\"";
            return false;
        }
        if (spec->flag) {
            if (hasInline) {
                error = "option " + name + " takes no value";
                return false;
            }
            *spec->flag = true;
            continue;
        }
        // The next argument is taken as the value unseen, even if it looks like an option: "-o
        // --pdf" names a folder "--pdf".
        if (hasInline) {
            *spec->value = inlineValue;
        } else if (i + 1 < args.size()) {
            *spec->value = args[++i];
        } else {
            error = "option " + name + " needs a value";
            return false;
        }
    }
    return true;
}

} // namespace qr::cli
