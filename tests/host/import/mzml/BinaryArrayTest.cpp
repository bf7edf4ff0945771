// Base64, zlib and MS-Numpress decoding of binary arrays, on codes built by
// hand from the encodings' descriptions.
#include "host/import/mzml/BinaryArray.h"

#include "host/import/mzml/Base64.h"
#include "host/import/mzml/Numpress.h"
#include "tests/host/import/mzml/MzmlTestFiles.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qr::mzml::test {
namespace {

// Feeds hand-made byte codes and base64 text to the decoders and checks the returned flag, the
// decoded values and the words of the error. A decoder reports failure by returning false and
// filling the error string, so the values are compared after a success and the message after a
// refusal. The last two tests run the whole chain: ApplyEncodingTerm collects the value type and
// compression in an ArrayEncoding, and DecodeBinaryArray then takes base64 text to doubles.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (const int b : list) {
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return out;
}

TEST(Base64, DecodesPaddedUnpaddedAndWrappedTextAndRefusesTheRest) {
    // Missing padding and white space are accepted: "TWE" still gives "Ma", and "TW Fu\nTQ==" is
    // the groups TWFu and TQ==, so "ManM". A lone "T" carries six bits, too few for a byte, with
    // or without padding. Also refused are data after a padding sign, a character outside the
    // alphabet, and padding after a complete group.
    struct Case {
        const char* text;
        const char* decoded; // null: refused
    } cases[] = {
        {"", ""},          {"TQ==", "M"},           {"TWE=", "Ma"},     {"TWFu", "Man"},
        {"TWE", "Ma"},     {"TW Fu\nTQ==", "ManM"}, {"TQ", "M"},        {"T", nullptr},
        {"TQ=a", nullptr}, {"TW!u", nullptr},       {"TWFu=", nullptr}, {"T===", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        std::string error;
        const bool ok = DecodeBase64(c.text, out, error);
        EXPECT_EQ(ok, c.decoded != nullptr) << c.text;
        if (ok && c.decoded) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.decoded) << c.text;
        } else {
            EXPECT_NE(error.find("base64"), std::string::npos);
        }
    }
}

TEST(Base64, EncodesWithPaddingAndDecodesBackByteForByte) {
    EXPECT_EQ(EncodeBase64("Man", 3), "TWFu");
    EXPECT_EQ(EncodeBase64("Ma", 2), "TWE=");
    EXPECT_EQ(EncodeBase64("M", 1), "TQ==");
    EXPECT_EQ(EncodeBase64("", 0), "");
    std::vector<std::uint8_t> all(256);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint8_t>(255 - i);
    }
    // The sizes leave remainders 2, 0 and 1 when divided by three, so each padding length is
    // decoded back once.
    for (const std::size_t size : {254, 255, 256}) {
        std::vector<std::uint8_t> out;
        std::string error;
        ASSERT_TRUE(DecodeBase64(EncodeBase64(all.data(), size), out, error)) << error;
        EXPECT_EQ(out, std::vector<std::uint8_t>(all.begin(), all.begin() + size));
    }
}

TEST(Numpress, LinearPredictionAddsEachDifferenceToTheExtrapolation) {
    // Fixed point 10 (big-endian 40 24 00..), first values 110 and 210
    // (11.0 and 21.0), then half-byte codes: "8" (difference 0: 31.0),
    // "7 5" (+5: 41.5), "f f" (-1: 51.9), padded with a zero nibble.
    const auto code =
        bytes({0x40, 0x24, 0, 0, 0, 0, 0, 0, 0x6e, 0, 0, 0, 0xd2, 0, 0, 0, 0x87, 0x5f, 0xf0});
    std::vector<double> values;
    std::string error;
    ASSERT_TRUE(DecodeNumpress(NumpressKind::Linear, code, 100, values, error)) << error;
    // Each step extrapolates the last two integers: 2*210-110+0 = 310, 2*310-210+5 = 415,
    // 2*415-310-1 = 519. The comparison is exact; dividing 519 by 10 gives the very double that
    // 51.9 is written as.
    EXPECT_EQ(values, (std::vector<double>{11.0, 21.0, 31.0, 41.5, 51.9}));
}

TEST(Numpress, PositiveIntegersAndShortLoggedFloats) {
    // "8" 0, "7 3" 3, "6 2 1" 0x12, padded.
    std::vector<double> values;
    std::string error;
    ASSERT_TRUE(DecodeNumpress(NumpressKind::Pic, bytes({0x87, 0x36, 0x21}), 100, values, error));
    // The head 6 stands for six leading zero half-bytes, and the other two come lowest first, so 2
    // then 1 is 0x12, 18.
    EXPECT_EQ(values, (std::vector<double>{0, 3, 18}));
    // Fixed point 1000 (40 8f 40 00 ..), codes 0 and 693 little-endian.
    ASSERT_TRUE(DecodeNumpress(NumpressKind::Slof,
                               bytes({0x40, 0x8f, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xb5, 0x02}), 100,
                               values, error));
    // The vector still held the three integers of the first decoding, so a size of 2 shows that
    // the decoder replaces its contents and does not append.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 0);
    EXPECT_DOUBLE_EQ(values[1], std::exp(0.693) - 1);
}

TEST(Numpress, CodesThatEndInsideAValueOrLieAreRefused) {
    // The "end inside" cases stop within a first value, within a half-byte code or within a
    // two-byte code. In 0x01 0x23 the head 0 promises eight half-bytes and three follow. The fixed
    // points 0 and NaN are both refused as not positive. Three bytes 0x88 hold six zeros, one more
    // than the limit of 5 passed below.
    struct Case {
        NumpressKind kind;
        std::vector<std::uint8_t> code;
        const char* says;
    } cases[] = {
        {NumpressKind::Linear, bytes({0x40, 0x24, 0, 0}), "too few for the fixed point"},
        {NumpressKind::Linear, bytes({0x40, 0x24, 0, 0, 0, 0, 0, 0, 0x6e, 0}), "end inside"},
        {NumpressKind::Linear,
         bytes({0x40, 0x24, 0, 0, 0, 0, 0, 0, 0x6e, 0, 0, 0, 0xd2, 0, 0, 0, 0x02, 0x11}),
         "end inside"},
        {NumpressKind::Linear, bytes({0, 0, 0, 0, 0, 0, 0, 0}), "not a positive number"},
        {NumpressKind::Linear, bytes({0xff, 0xf8, 0, 0, 0, 0, 0, 0}), "not a positive number"},
        {NumpressKind::Pic, bytes({0x01, 0x23}), "end inside"},
        {NumpressKind::Pic, bytes({0x88, 0x88, 0x88}), "more than 5 values"},
        {NumpressKind::Slof, bytes({0x40, 0x8f, 0x40, 0, 0, 0, 0, 0, 0}), "end inside"},
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        std::string error;
        EXPECT_FALSE(DecodeNumpress(c.kind, c.code, 5, values, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(Numpress, LinearValuesThatRunOutOfRangeAreRefused) {
    // Every step adds the largest difference, 0x7fffffff (head 0, then
    // f f f f f f f 7): the integers grow with the square of the steps and
    // pass 2^60 after about 33 000 of them.
    std::vector<std::uint8_t> code = bytes({0x3f, 0xf0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < 50000; ++i) {
        // Nine bytes are eighteen half-bytes, which is two codes of nine. The loop therefore adds
        // 100 000 steps, about three times what is needed to pass 2^60.
        code.insert(code.end(), {0x0f, 0xff, 0xff, 0xff, 0x70, 0xff, 0xff, 0xff, 0xf7});
    }
    std::vector<double> values;
    std::string error;
    // The limit is the number of half-bytes, far above the number of coded values, so the refusal
    // must come from the range and not from the count.
    EXPECT_FALSE(DecodeNumpress(NumpressKind::Linear, code, code.size() * 2, values, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(BinaryArray, ZlibMayNotInflatePastTheDeclaredLength) {
    const std::vector<double> zeros(1 << 17, 0.0);
    const std::string text = Base64Of(Zlib(BytesOf<double>(zeros)));
    ArrayEncoding encoding;
    ASSERT_TRUE(ApplyEncodingTerm("MS:1000523", encoding));
    ASSERT_TRUE(ApplyEncodingTerm("MS:1000574", encoding));
    std::vector<double> values;
    std::string error;
    ASSERT_TRUE(DecodeBinaryArray(text, encoding, zeros.size(), values, error)) << error;
    EXPECT_EQ(values, zeros);
    // The same text that decoded under its true length of 131072 values is refused once only 10
    // are declared.
    EXPECT_FALSE(DecodeBinaryArray(text, encoding, 10, values, error));
    EXPECT_NE(error.find("inflate to more than"), std::string::npos) << error;
}

TEST(BinaryArray, ValueTypesWidenExactlyAndPartialValuesAreRefused) {
    struct Case {
        const char* accession;
        std::vector<std::uint8_t> raw;
        std::vector<double> values;
    } cases[] = {
        {"MS:1000521", BytesOf<float>({1.5, -2}), {1.5, -2}},
        {"MS:1000523", BytesOf<double>({0.1, 1e300}), {0.1, 1e300}},
        {"MS:1000519", BytesOf<std::int32_t>({-7, 2147483647}), {-7, 2147483647}},
        {"MS:1000522", BytesOf<std::int64_t>({-7, 4e15}), {-7, 4e15}},
    };
    for (const Case& c : cases) {
        ArrayEncoding encoding;
        ASSERT_TRUE(ApplyEncodingTerm(c.accession, encoding));
        std::vector<double> values;
        std::string error;
        ASSERT_TRUE(DecodeBinaryArray(Base64Of(c.raw), encoding, 2, values, error)) << error;
        EXPECT_EQ(values, c.values) << c.accession;
        // Dropping one byte leaves the last value incomplete for each of the four types, since
        // none is one byte wide.
        std::vector<std::uint8_t> partial = c.raw;
        partial.pop_back();
        EXPECT_FALSE(DecodeBinaryArray(Base64Of(partial), encoding, 2, values, error));
        EXPECT_NE(error.find("not a whole number"), std::string::npos) << error;
    }
}

} // namespace
} // namespace qr::mzml::test
