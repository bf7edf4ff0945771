// The memo of content checks: an outcome is found again only for the same
// file, unchanged, against the same hash, and only when the file had
// settled before its check began.
#include "host/security/ContentCheckMemo.h"

#include <gtest/gtest.h>

namespace {

using qr::security::ContentCheckMemo;
using qr::security::FileIdentity;
using qr::security::SignatureContent;

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kCheck = 1'766'412'000 * kSecond;
const std::string kHash(64, 'a');

TEST(ContentCheckMemo, KeepsAnOutcomeOnlyForTheSameSettledFile) {
    ContentCheckMemo memo;
    const FileIdentity file{1, 42, 1000, kCheck - 60 * kSecond, kCheck - 60 * kSecond};
    memo.Keep(file, kHash, 500, SignatureContent::Matches, kCheck);
    EXPECT_EQ(memo.Find(file, kHash, 500), SignatureContent::Matches);

    struct Case {
        const char* what;
        FileIdentity file;
        std::string hash;
        size_t hashEnd;
    };
    const Case others[] = {
        {"written in place", {1, 42, 1000, kCheck + kSecond, kCheck + kSecond}, kHash, 500},
        {"its times set back", {1, 42, 1000, kCheck - 60 * kSecond, kCheck + kSecond}, kHash, 500},
        {"grown", {1, 42, 1001, kCheck - 60 * kSecond, kCheck - 60 * kSecond}, kHash, 500},
        {"replaced", {1, 43, 1000, kCheck - 60 * kSecond, kCheck - 60 * kSecond}, kHash, 500},
        {"another hash", file, std::string(64, 'b'), 500},
        {"the hash elsewhere", file, kHash, 501},
    };
    for (const Case& c : others) {
        EXPECT_FALSE(memo.Find(c.file, c.hash, c.hashEnd)) << c.what;
    }
}

TEST(ContentCheckMemo, KeepsNothingOfAFreshFileAndOneOutcomePerFile) {
    ContentCheckMemo memo;
    // Changed a second before the check: the same tick as an edit may be.
    const FileIdentity fresh{1, 7, 10, kCheck - kSecond, kCheck - kSecond};
    memo.Keep(fresh, kHash, 80, SignatureContent::Matches, kCheck);
    EXPECT_FALSE(memo.Find(fresh, kHash, 80));

    const FileIdentity before{1, 7, 10, kCheck - 90 * kSecond, kCheck - 90 * kSecond};
    const FileIdentity after{1, 7, 10, kCheck - 30 * kSecond, kCheck - 30 * kSecond};
    memo.Keep(before, kHash, 80, SignatureContent::Matches, kCheck);
    memo.Keep(after, kHash, 80, SignatureContent::Changed, kCheck);
    EXPECT_FALSE(memo.Find(before, kHash, 80));
    EXPECT_EQ(memo.Find(after, kHash, 80), SignatureContent::Changed);

    for (std::uint64_t inode = 100; inode < 140; ++inode) {
        memo.Keep({1, inode, 10, kCheck - 90 * kSecond, kCheck - 90 * kSecond}, kHash, 80,
                  SignatureContent::Matches, kCheck);
    }
    EXPECT_FALSE(memo.Find(after, kHash, 80)); // the oldest made room
    EXPECT_TRUE(memo.Find({1, 139, 10, kCheck - 90 * kSecond, kCheck - 90 * kSecond}, kHash, 80));
}

} // namespace
