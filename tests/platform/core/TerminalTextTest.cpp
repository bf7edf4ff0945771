/*
 * Checks that EscapeControls turns control characters and malformed UTF-8 into visible escapes, so
 * text from outside cannot steer a terminal, while valid text passes unchanged. One table pairs
 * each input with its expected output.
 */
#include "platform/core/TerminalText.h"

#include <gtest/gtest.h>

TEST(TerminalText, ControlsAreWrittenOutAndUtf8IsKept) {
    const struct {
        // A std::string, because one input contains a NUL that would end a C string. Some literals
        // are split since a hex escape would otherwise swallow the digits after it.
        std::string text;
        const char* shown;
    } cases[] = {
        {"plain text, 1-3 [x] = y", "plain text, 1-3 [x] = y"},
        {"C:\\data\\run.json", "C:\\data\\run.json"},
        {"Key\x1b]0;owned\x07", "Key\\x1B]0;owned\\x07"},
        {"\x1b[2J\x1b[31mred", "\\x1B[2J\\x1B[31mred"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7F"},
        {"Müller µg/L – 5 °C 日本 😀", "Müller µg/L – 5 °C 日本 😀"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\xC2\\x9B31m"},             // U+009B, C1 CSI
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"}, // U+00A0 is text
        {"bare\x9b"
         "31m",
         "bare\\x9B31m"},
        {"cut\xc3", "cut\\xC3"},
        {"overlong\xc0\xaf", "overlong\\xC0\\xAF"},
        {"surrogate\xed\xa0\x80", "surrogate\\xED\\xA0\\x80"},
        {"beyond\xf4\x90\x80\x80", "beyond\\xF4\\x90\\x80\\x80"},
        {"lone\x80tail", "lone\\x80tail"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qr::core::EscapeControls(c.text), c.shown) << c.shown;
    }
}
