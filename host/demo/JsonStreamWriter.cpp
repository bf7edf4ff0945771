/*
 * Turns a sequence of calls into JSON text, deriving commas, line breaks and indentation from a
 * stack of open containers. Each key or value first passes through beforeValue, which writes the
 * separator, and its text then joins a shared buffer that goes to the sink once it reaches the
 * size limit. The first failure is kept and later text dropped, so a caller may go on writing and
 * learn the outcome from Finish. Begin and End calls must pair up, and inside an object each value
 * needs a Key before it.
 */
#include "host/demo/JsonStreamWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qr::demo {

namespace {

// Formats into buf; a negative number that rounds to zero loses its sign.
std::string_view formatNumber(char (&buf)[64], double value, bool fixed, int precision) {
    const auto format = fixed ? std::chars_format::fixed : std::chars_format::general;
    const auto result = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    // With one decimal, -0.04 is formatted as "-0.0" and leaves here as "0.0"; -0.06 holds a
    // nonzero digit and stays "-0.1".
    if (!text.empty() && text[0] == '-' &&
        text.find_first_not_of("-0.") == std::string_view::npos) {
        text.remove_prefix(1);
    }
    return text;
}

double parseBack(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

JsonStreamWriter::JsonStreamWriter(Sink sink, size_t bufferSize)
    : m_sink(std::move(sink)), m_bufferSize(bufferSize) {
    // append checks the size only after adding, so the slack lets short texts overrun the limit
    // without a reallocation.
    m_buffer.reserve(bufferSize + 4096);
}

double JsonStreamWriter::RoundFixed(double value, int decimals) {
    char buf[64];
    return parseBack(formatNumber(buf, value, true, decimals));
}

double JsonStreamWriter::RoundSignificant(double value, int digits) {
    char buf[64];
    return parseBack(formatNumber(buf, value, false, digits));
}

void JsonStreamWriter::append(std::string_view text) {
    m_buffer.append(text);
    if (m_buffer.size() >= m_bufferSize) {
        flush();
    }
}

void JsonStreamWriter::flush() {
    if (!m_failed && !m_buffer.empty() && !m_sink(m_buffer, m_error)) {
        m_failed = true;
    }
    // Emptied after a failure too, so memory stays bounded while the caller keeps writing.
    m_buffer.clear();
}

void JsonStreamWriter::newline() {
    m_buffer.push_back('\n');
    m_buffer.append(2 * m_levels.size(), ' ');
}

void JsonStreamWriter::beforeValue() {
    // The value belongs to the key just written, which already took the comma and indentation for
    // the pair.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) {
        return;
    }
    Level& level = m_levels.back();
    if (!level.first) {
        m_buffer.push_back(',');
        if (level.compact) {
            m_buffer.push_back(' ');
        }
    }
    if (!level.compact) {
        newline();
    }
    level.first = false;
}

void JsonStreamWriter::BeginObject(bool compact) {
    beforeValue();
    // Compactness is inherited: a container opened inside a compact one stays on the same line
    // even if its caller didn't ask for it.
    const bool inCompact = !m_levels.empty() && m_levels.back().compact;
    m_buffer.push_back('{');
    m_levels.push_back({true, compact || inCompact, true});
}

void JsonStreamWriter::BeginArray(bool compact) {
    beforeValue();
    const bool inCompact = !m_levels.empty() && m_levels.back().compact;
    m_buffer.push_back('[');
    m_levels.push_back({false, compact || inCompact, true});
}

void JsonStreamWriter::EndObject() {
    const Level level = m_levels.back();
    // Popped before newline so the closing brace is indented at the parent's depth. An empty
    // object skips the line break and comes out as "{}".
    m_levels.pop_back();
    if (!level.compact && !level.first) {
        newline();
    }
    append("}");
}

void JsonStreamWriter::EndArray() {
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (!level.compact && !level.first) {
        newline();
    }
    append("]");
}

void JsonStreamWriter::Key(std::string_view key) {
    beforeValue();
    quoted(key);
    m_buffer.append(": ");
    m_afterKey = true;
}

void JsonStreamWriter::String(std::string_view value) {
    beforeValue();
    quoted(value);
}

void JsonStreamWriter::quoted(std::string_view value) {
    m_buffer.push_back('"');
    for (const char ch : value) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters below; unsigned, they are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            m_buffer.append("\\\"");
            break;
        case '\\':
            m_buffer.append("\\\\");
            break;
        case '\n':
            m_buffer.append("\\n");
            break;
        case '\r':
            m_buffer.append("\\r");
            break;
        case '\t':
            m_buffer.append("\\t");
            break;
        default:
            if (c < 0x20) {
                static const char kHex[] = "0123456789abcdef";
                m_buffer.append("\\u00");
                m_buffer.push_back(kHex[c >> 4]);
                m_buffer.push_back(kHex[c & 15]);
            } else {
                m_buffer.push_back(ch);
            }
        }
    }
    append("\"");
}

void JsonStreamWriter::Int(int64_t value) {
    beforeValue();
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    append(std::string_view(buf, static_cast<size_t>(result.ptr - buf)));
}

void JsonStreamWriter::Bool(bool value) {
    beforeValue();
    append(value ? "true" : "false");
}

void JsonStreamWriter::number(double value, bool fixed, int precision) {
    beforeValue();
    // JSON has no NaN or infinity. The error surfaces in Finish, and an earlier one is not
    // overwritten.
    if (!std::isfinite(value)) {
        if (!m_failed) {
            m_failed = true;
            m_error = "a number to write is not finite";
        }
        append("0");
        return;
    }
    char buf[64];
    append(formatNumber(buf, value, fixed, precision));
}

void JsonStreamWriter::Fixed(double value, int decimals) {
    number(value, true, decimals);
}

void JsonStreamWriter::Significant(double value, int digits) {
    number(value, false, digits);
}

bool JsonStreamWriter::Finish(std::string& error) {
    m_buffer.push_back('\n');
    flush();
    // Tested after the last flush, since the sink may fail on that final piece.
    if (m_failed) {
        error = m_error;
        return false;
    }
    return true;
}

} // namespace qr::demo
