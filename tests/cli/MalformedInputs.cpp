/*
 * Makes broken JSON datasets and INI format files out of one valid text. Both public functions
 * first map the text, recording the offsets where values, keys, strings or lines start, then pass
 * a list of mutation families to roundRobin, which calls them in turn. Every mutation starts again
 * from the valid text, so the mapped offsets hold for all inputs. The families share one Random by
 * reference: adding a family, reordering them or changing how often one draws changes the inputs
 * that follow. The valid text must not be empty and must hold at least one place of each mapped
 * kind.
 */
#include "tests/cli/MalformedInputs.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string_view>

namespace qr::test {
namespace {

// A fixed seed: the same inputs every run, on every machine (the engine's
// output is fixed by the standard; distributions are not, so none is used).
class Random {
public:
    // The result lies in 0 to n - 1. For n == 0 it is 0, and the engine does not advance.
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_engine() % n); }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        // Needs a non-empty list: Below(0) gives 0, and items[0] must exist. The reference points
        // into items.
        return items[Below(items.size())];
    }

private:
    // Both public functions make their own Random, so a call's inputs do not depend on earlier
    // calls.
    std::mt19937 m_engine{20251222u};
};

// Where the parts of a valid JSON text start: values after a key, numbers,
// string values and keys.
struct JsonMap {
    // All four lists hold offsets into the text. Array elements are not listed here, while a
    // number or string after a key stands both here and in its own list.
    std::vector<size_t> values;
    // Numbers in arrays count too, not just those after a key.
    std::vector<size_t> numbers;
    // Offset of the opening quote, as in keys; add 1 to get inside the string.
    std::vector<size_t> strings;
    std::vector<size_t> keys;
};

// text[at] is the opening quote; the result is one past the closing quote, or text.size() if the
// string never closes.
size_t stringEnd(const std::string& text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character, so that an escaped quote does not end the string:
            // in "a\"b" the quote at offset 3 is skipped and the result is 6.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Gives text.size() if nothing but blanks follows.
size_t skipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

// The end of the JSON value that starts at text[at].
size_t valueEnd(const std::string& text, size_t at) {
    if (text[at] == '"') {
        return stringEnd(text, at);
    }
    if (text[at] == '[' || text[at] == '{') {
        // Counts square and curly brackets alike, without checking that they pair up; that is
        // enough for the valid text this is used on.
        int depth = 0;
        for (size_t i = at; i < text.size(); ++i) {
            if (text[i] == '"') {
                // Brackets inside a string must not count. The - 1 makes up for the loop's ++i.
                i = stringEnd(text, i) - 1;
            } else if (text[i] == '[' || text[i] == '{') {
                ++depth;
            } else if ((text[i] == ']' || text[i] == '}') && --depth == 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    // A number, true, false or null runs up to a comma, a closing bracket or a blank: for 12.5}
    // the end is 4 characters on.
    size_t i = at;
    while (i < text.size() && std::string_view(",]}").find(text[i]) == std::string_view::npos &&
           !isBlank(text[i])) {
        ++i;
    }
    return i;
}

// One pass without a real parser: strings are jumped over whole, and the character before a digit
// tells whether a number starts there. The text must be valid JSON for the map to be right.
JsonMap mapJson(const std::string& text) {
    JsonMap map;
    char previous = 0; // the last character outside strings that is no blank
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = stringEnd(text, i);
            // A string with a colon after it, blanks aside, is a key; any other is a value or an
            // array element.
            const size_t next = skipBlanks(text, end);
            (next < text.size() && text[next] == ':' ? map.keys : map.strings).push_back(i);
            // Goes on after the closing quote, so colons, digits and brackets in the string are
            // not taken for structure.
            i = end - 1;
            previous = '"';
        } else if (c == ':') {
            // Leaves i at the colon, so the value itself is still scanned and whatever is nested
            // in it gets mapped too.
            map.values.push_back(skipBlanks(text, i + 1));
            previous = c;
        } else if ((c == '-' || (c >= '0' && c <= '9')) &&
                   (previous == ':' || previous == '[' || previous == ',')) {
            map.numbers.push_back(i);
            // Skips the rest of the number, sign, fraction and exponent included. In [1, -2.5] the
            // numbers found are at 1 and 4.
            i = valueEnd(text, i) - 1;
            previous = '0';
        } else if (!isBlank(c)) {
            previous = c;
        }
    }
    return map;
}

// With at = 6 and the value [], {"a": 12} becomes {"a": []}; what follows the old value stays as
// it was.
std::string replaceValue(const std::string& text, size_t at, const std::string& value) {
    return text.substr(0, at) + value + text.substr(valueEnd(text, at));
}

std::string truncated(const std::string& text, Random& random) {
    // The length kept is at most size - 1, so at least one byte goes; it can be 0, which gives an
    // empty file.
    return text.substr(0, random.Below(text.size()));
}

std::string flipped(const std::string& text, Random& random) {
    std::string out = text;
    // One to three bytes are changed. The mask is 1 to 255, never 0, so each step alters its byte,
    // though two steps at the same place can cancel out.
    for (size_t n = 1 + random.Below(3); n > 0; --n) {
        out[random.Below(out.size())] ^= static_cast<char>(1 + random.Below(255));
    }
    return out;
}

// Bytes and escapes that are no UTF-8 text or no character at all.
const std::vector<std::string> kBadText = {
    "\xff",    "\xfe\xfe",           "\xc0\xaf",     "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80",
    "\x80",    std::string(1, '\0'), "\x1b]0;x\x07", "\x1b[2J",      "\x7f",     "\xc2\x9b",
    "\\ud800", "\\udc00x",           "\\u0000",      "\\x41",        "\\",
};

// Numbers beyond what any field holds. Not here: long mantissas with huge
// exponents (6.666...e-400 with 150 digits), which the dataset loader's
// number reading does not take yet.
const std::vector<std::string> kHugeNumbers = {
    "1e400",
    "-1e400",
    "1e-400",
    "123456789012345678901234567890",
    std::string(400, '9'),
    "18446744073709551616",
    "-9223372036854775809",
    "2147483648",
    "-2147483649",
    "4294967297",
    "1.7976931348623157e308",
    "-0",
    "0.5",
    "1E+2",
    "1e99999999999",
    "0e-99999",
};

// Each entry is valid JSON by itself, so the text still parses and what is tested is how a field
// takes a value of another type. Now and then the type happens to suit the field.
const std::vector<std::string> kWrongTypes = {
    "\"x\"", "0", "-1", "[]", "{}", "null", "true", "[1, \"a\", null]", "{\"unknown\": 1}", "\"\"",
};

// i picks the depth by its remainder and the shape by its quotient: i = 3 gives 64 arrays, i = 11
// gives 64 objects. Sixteen values of i cover every pair; random chooses just the place.
std::string nested(const std::string& text, size_t i, const JsonMap& map, Random& random) {
    static const size_t depths[] = {8, 63, 64, 65, 200, 1000, 10000, 100000};
    const size_t depth = depths[i % std::size(depths)];
    std::string value;
    if ((i / std::size(depths)) % 2 == 0) {
        value = std::string(depth, '[') + std::string(depth, ']');
    } else {
        // Depth 2 gives {"a":{"a":1}}. As many braces close as open, so the depth is what makes
        // the text unusual, not its syntax.
        for (size_t d = 0; d < depth; ++d) {
            value += "{\"a\":";
        }
        value.append("1").append(depth, '}');
    }
    return replaceValue(text, random.Pick(map.values), value);
}

std::string renamedKey(const std::string& text, const JsonMap& map, Random& random) {
    std::string out = text;
    const size_t key = random.Pick(map.keys);
    // stringEnd counts both quotes, hence - 2: "name" spans 6 characters, and the Z lands on one
    // of the 4 between the quotes.
    const size_t length = stringEnd(text, key) - key - 2;
    out[key + 1 + random.Below(length)] = 'Z';
    return out;
}

// The pieces in one string, appended: GCC 12 falsely warns (-Wrestrict) on
// a literal + std::string in optimised builds.
std::string join(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    for (std::string_view piece : pieces) {
        // A piece may view a temporary such as std::to_string(i). It lives until the caller's full
        // expression ends, and by then its bytes are copied.
        joined.append(piece);
    }
    return joined;
}

// Line ends of old Macintosh files: CR alone.
std::string crLineEnds(std::string text) {
    for (char& c : text) {
        // A CR LF pair becomes two CRs, since the CR already there stays.
        c = c == '\n' ? '\r' : c;
    }
    return text;
}

// Whole files of the wrong shape.
std::string brokenStructure(const std::string& text, size_t i) {
    // The offset of the brace that closes the dataset; shapes that cut here can add members or
    // stray text at the end of the object.
    const size_t last = text.rfind('}');
    const std::string_view rest = std::string_view(text).substr(1); // after the opening brace
    // Functions rather than strings, so that just the chosen shape is built; some take megabytes.
    const std::vector<std::function<std::string()>> shapes = {
        [] { return std::string(); },
        [] { return std::string(" \n\t"); },
        [&] {
            return join({"\xef\xbb\xbf", text});
        },
        [] { return std::string("null"); },
        [] { return std::string("[]"); },
        [] { return std::string("{}"); },
        [] { return std::string("\"quanreport-dataset\""); },
        [&] { return text + text; },
        [&] { return text + ","; },
        [&] { return text.substr(0, last); },
        [&] { return text.substr(0, last) + ",}"; },
        [&] {
            // The new member goes first, so a text with a format key of its own now has that key
            // twice.
            return join({"{\"format\": \"quanreport-dataset\", ", rest});
        },
        [&] {
            return join({"{\"version\": 2, ", rest});
        },
        [&] {
            // 3 MiB of blanks between a key and its value.
            return join({"{\"extra\": ", std::string(3 << 20, ' '), "1, ", rest});
        },
        [&] {
            return join({"{\"name\": \"", std::string(1 << 20, 'a'), "\", ", rest});
        },
        [&] {
            std::string many = "{\"many\": [";
            for (int n = 0; n < 200000; ++n) {
                // A comma goes before every element but the first, so the array itself is well
                // formed.
                many += n ? ",0" : "0";
            }
            return join({many, "], ", rest});
        },
        [&] { return crLineEnds(text); },
        [&] { return text.substr(0, last) + "// comment\n}"; },
        [&] { return std::string(text.size(), '\0'); },
        [&] { return "{'format': 'quanreport-dataset'}"; },
        [&] {
            return join({"[", text, "]"});
        },
        [&] { return text.substr(0, last) + ", \"audit\": []}"; },
        [] { return std::string("{\"format\": \"quanreport-dataset\", \"version\": 1}"); },
        [&] {
            // The opening brace becomes a bracket, so an array is closed by a brace.
            return join({"[", rest});
        },
        [&] { return text.substr(0, last) + "}}"; },
    };
    return shapes[i % shapes.size()]();
}

std::string insertedBadText(const std::string& text, const std::vector<size_t>& places,
                            Random& random) {
    // The bytes are inserted, not swapped in: everything from the chosen place on stays, moved
    // back.
    const size_t at = random.Pick(places);
    return text.substr(0, at) + random.Pick(kBadText) + text.substr(at);
}

// A family makes its i-th input.
struct Family {
    // Becomes the start of the file name, as in truncated-0.json, so names within one list must
    // differ.
    const char* name;
    std::function<std::string(size_t i)> make;
};

// Takes the families in turn, so a small count still mixes them. With 8 families, n = 9 gives
// family 1 and i = 1: flipped-1.json.
std::vector<MalformedInput> roundRobin(const std::vector<Family>& families, size_t count,
                                       const char* extension) {
    std::vector<MalformedInput> inputs;
    for (size_t n = 0; n < count; ++n) {
        const Family& family = families[n % families.size()];
        const size_t i = n / families.size();
        inputs.push_back({join({family.name, "-", std::to_string(i), extension}), family.make(i)});
    }
    return inputs;
}

// Where the lines of an INI text start, and where their values start.
struct IniMap {
    std::vector<size_t> lines;
    // One past the first = of a line; lines without one have no entry, so this list can be shorter
    // than lines.
    std::vector<size_t> values;
};

IniMap mapIni(const std::string& text) {
    IniMap map;
    for (size_t at = 0; at < text.size();) {
        map.lines.push_back(at);
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        const size_t equals = text.find('=', at);
        // The = found may belong to a later line, or be npos, the largest size_t; both fail this
        // test. In "[A]\nK=1\n" the first line ends at 3 and the = is at 5, so only the second
        // line has a value, at 6.
        if (equals < end) {
            map.values.push_back(equals + 1);
        }
        at = end + 1;
    }
    return map;
}

std::string replaceIniValue(const std::string& text, size_t at, const std::string& value) {
    // Stops at CR as well as LF, so the line keeps its own line end.
    size_t end = text.find_first_of("\r\n", at);
    end = end == std::string::npos ? text.size() : end;
    return text.substr(0, at) + value + text.substr(end);
}

std::string brokenIni(const std::string& text, size_t i) {
    const std::vector<std::function<std::string()>> shapes = {
        [] { return std::string(); },
        [] { return std::string("["); },
        [] { return std::string("[]\n=\n=x\nkey=1\n"); },
        [] { return std::string("ReportHeader=outside\n[(General)\nReportHeader=x\n"); },
        [&] { return crLineEnds(text); },
        [&] {
            return join({"\xef\xbb\xbf", text});
        },
        [&] {
            return join({"[(General)]\nReportHeader=", std::string(1 << 20, 'x'), "\n"});
        },
        [&] {
            std::string many;
            // 20000 small sections stand before the valid text, whose own sections come last.
            for (int n = 0; n < 20000; ++n) {
                many.append("[S").append(std::to_string(n)).append("]\nK=1\n");
            }
            return many + text;
        },
        [&] { return text + text; },
        [] {
            std::string columns = "[(Totals)(Columns)]\nVersion=1\nColumn1=";
            for (int n = 0; n < 5000; ++n) {
                columns += "\"a\",";
            }
            return columns + "\n";
        },
        [] {
            // 2147483648 is one more than a 32-bit int holds; columns 0 and -1 and an unclosed
            // quote follow.
            return std::string("[(Totals)(Columns)]\nVersion=99999999\nColumn2147483648=\"a\",1\n"
                               "Column0=\"b\"\nColumn-1=\"c\"\nColumn1=\"unclosed,1,1\n");
        },
        [&] { return std::string(text.size(), '\0'); },
        [] { return std::string("[(General)]\r\nReportHeader=\0x\r\n", 30); },
        [] {
            std::string again = "[(General)]\n";
            for (int n = 0; n < 10000; ++n) {
                again += "ReportHeader=x\n";
            }
            return again;
        },
    };
    return shapes[i % shapes.size()]();
}

} // namespace

std::vector<MalformedInput> MalformedDatasets(const std::string& valid, size_t count) {
    const JsonMap map = mapJson(valid);
    Random random;
    // The lambdas refer to locals of this function, which is sound because roundRobin calls them
    // all before it returns. Structure is one family of 8 and has 25 shapes, so a count of 200 is
    // needed to reach each shape once.
    const std::vector<Family> families = {
        {"truncated", [&](size_t) { return truncated(valid, random); }},
        {"flipped", [&](size_t) { return flipped(valid, random); }},
        {"nested", [&](size_t i) { return nested(valid, i, map, random); }},
        {"number",
         [&](size_t) {
             return replaceValue(valid, random.Pick(map.numbers), random.Pick(kHugeNumbers));
         }},
        {"type",
         [&](size_t) {
             return replaceValue(valid, random.Pick(map.values), random.Pick(kWrongTypes));
         }},
        {"utf8",
         [&](size_t) {
             std::vector<size_t> inside;
             for (size_t at : map.strings) {
                 // One past the opening quote, so the bad bytes land inside the string and not
                 // before it.
                 inside.push_back(at + 1);
             }
             return insertedBadText(valid, inside, random);
         }},
        {"key", [&](size_t) { return renamedKey(valid, map, random); }},
        {"structure", [&](size_t i) { return brokenStructure(valid, i); }},
    };
    return roundRobin(families, count, ".json");
}

std::vector<MalformedInput> MalformedFormats(const std::string& valid, size_t count) {
    const IniMap map = mapIni(valid);
    Random random;
    static const std::vector<std::string> wrongValues = {
        "maybe", "", "\"unclosed", "TRUE,FALSE", "-", "0x10", "1.5", "\"a\"\"b\"", "=", "[x]",
    };
    // With 7 families and 14 shapes in brokenIni, a count of 98 reaches each shape once.
    const std::vector<Family> families = {
        {"truncated", [&](size_t) { return truncated(valid, random); }},
        {"flipped", [&](size_t) { return flipped(valid, random); }},
        {"utf8", [&](size_t) { return insertedBadText(valid, map.values, random); }},
        {"number",
         [&](size_t) {
             return replaceIniValue(valid, random.Pick(map.values), random.Pick(kHugeNumbers));
         }},
        {"type",
         [&](size_t) {
             return replaceIniValue(valid, random.Pick(map.values), random.Pick(wrongValues));
         }},
        {"line",
         [&](size_t) {
             const size_t at = random.Pick(map.lines);
             // The line now starts with bad bytes and an open bracket, followed by its old
             // content.
             return join({std::string_view(valid).substr(0, at), random.Pick(kBadText), "[",
                          std::string_view(valid).substr(at)});
         }},
        {"structure", [&](size_t i) { return brokenIni(valid, i); }},
    };
    return roundRobin(families, count, ".ini");
}

} // namespace qr::test
