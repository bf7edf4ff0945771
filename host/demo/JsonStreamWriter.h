// Writes JSON text piece by piece into a buffer that is handed to a sink
// whenever it fills, so a multi-gigabyte document never sits in memory.
// Objects and arrays are indented one level per depth; a container opened
// as compact (numeric arrays, small objects) stays on one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qr::demo {

class JsonStreamWriter {
public:
    // Receives the text in order; returns false with error set to stop writing.
    using Sink = std::function<bool(std::string_view text, std::string& error)>;

    explicit JsonStreamWriter(Sink sink, size_t bufferSize = 1 << 20);

    void BeginObject(bool compact = false);
    void EndObject();
    void BeginArray(bool compact = false);
    void EndArray();
    void Key(std::string_view key);

    void String(std::string_view value);
    void Int(int64_t value);
    void Bool(bool value);
    // A number with a fixed number of decimals, or with up to `digits`
    // significant digits. A value that is not finite is an error.
    void Fixed(double value, int decimals);
    void Significant(double value, int digits);

    // Hands the rest of the buffer to the sink; false with the first error.
    bool Finish(std::string& error);

    // The value a number is written as, so callers compute with exactly
    // what the file holds.
    static double RoundFixed(double value, int decimals);
    static double RoundSignificant(double value, int digits);

private:
    struct Level {
        bool object;
        bool compact;
        bool first;
    };

    void beforeValue();
    void quoted(std::string_view value);
    void newline();
    void append(std::string_view text);
    void number(double value, bool fixed, int precision);
    void flush();

    Sink m_sink;
    size_t m_bufferSize;
    std::string m_buffer;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
    bool m_failed = false;
    std::string m_error;
};

} // namespace qr::demo
