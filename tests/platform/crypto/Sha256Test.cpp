/*
 * Checks the SHA-256 code against known digests, then uses the one-call form Sha256Of as the
 * yardstick for the other ways in: feeding the bytes in pieces and reading them from a file. The
 * last test covers which strings count as a digest in hex.
 */
#include "platform/crypto/Sha256.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using qr::crypto::Sha256;
using qr::crypto::Sha256Of;
using qr::crypto::ToHex;

// The standard's own examples, and runs around the padding's block borders
// (55 bytes still fit the length in one block, 56 do not).
TEST(Sha256, GivesTheKnownDigests) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    // Padding adds at least nine bytes, a marker and the eight-byte length. So 119 bytes fill two
    // 64-byte blocks exactly, and 120 need a third.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHex(Sha256Of(c.bytes)), c.digest) << c.bytes.size() << " bytes";
    }
}

TEST(Sha256, GivesTheSameDigestHoweverTheBytesArrive) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        // The cast wraps, so the values run through all 256 bytes before they repeat, those with
        // the top bit set included.
        bytes += static_cast<char>(i * 7 + 3);
    }
    const std::string whole = ToHex(Sha256Of(bytes));
    // The sizes 63, 64 and 65 fall just around the 64-byte block, so pieces end before, on and
    // after its border. A size of 999 leaves a last piece of one byte.
    for (const size_t piece : {1u, 3u, 63u, 64u, 65u, 999u}) {
        Sha256 hash;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // substr shortens the last piece to what is left, so the size need not divide 1000.
            hash.Update(std::string_view(bytes).substr(at, piece));
        }
        EXPECT_EQ(ToHex(hash.Final()), whole) << "pieces of " << piece;
    }
}

TEST(Sha256, HashesAFileAndNamesOneItCannotOpen) {
    qr::test::TempDir dir;
    // 200000 is 3125 whole blocks, so the padding needs a block of its own.
    const std::string bytes(200000, 'q');
    const std::string path = dir.file("data.bin");
    qr::test::WriteFile(path, bytes);
    std::string error;
    const auto digest = qr::crypto::Sha256File(path, error);
    ASSERT_TRUE(digest) << error;
    EXPECT_EQ(ToHex(*digest), ToHex(Sha256Of(bytes)));

    const std::string absent = dir.file("absent.bin");
    EXPECT_FALSE(qr::crypto::Sha256File(absent, error));
    // The message starts with the path and ends with the system's own text for a missing file, so
    // it depends on an English or C locale.
    EXPECT_EQ(error, absent + ": cannot be opened: No such file or directory");
}

TEST(Sha256, KnowsItsHexFormOnly) {
    const std::string hex = ToHex(Sha256Of("abc"));
    EXPECT_TRUE(qr::crypto::IsSha256Hex(hex));
    // The refused forms are empty, one digit short, one digit long, an upper-case digit and a
    // letter beyond f. That leaves exactly 64 lower-case digits as the accepted form.
    for (const std::string& text : {std::string(), hex.substr(1), hex + "0",
                                    std::string(63, 'a') + "A", std::string(63, 'a') + "g"}) {
        EXPECT_FALSE(qr::crypto::IsSha256Hex(text)) << text;
    }
}

} // namespace
