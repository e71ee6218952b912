// Random texts for names and random bytes for keys.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "common/crypto/Random.h"
#include "common/errors/QVNErrorCode.h"

namespace random_test_cases {

using DeviceLib::Random;

TEST(Random, TextsHoldSizeMinusOneAlphanumericsAndANul)
{
    Random random;
    struct Case {
        int size;
        int expected;
    };
    for (const Case c : { Case { 16, 15 }, Case { 1, 0 }, Case { 2, 1 } }) {
        // Larger than the largest size tried, so buffer[c.size] is a readable marker even for size
        // 16.
        char buffer[20];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(random.randomText(buffer, c.size), c.expected) << c.size;
        EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(c.expected)) << c.size;
        EXPECT_EQ(buffer[c.size], '#') << c.size; // nothing past the buffer
    }
    char untouched = '#';
    // With size 0 there is no room even for the NUL. The result is 0 as it is for size 1, so only
    // the untouched character tells the two apart.
    EXPECT_EQ(random.randomText(&untouched, 0), 0);
    EXPECT_EQ(untouched, '#');

    // Every one of the 62 characters turns up, and nothing else.
    std::set<char> seen;
    // 100 texts of 63 characters make 6300 draws, about 100 for each of the 62 characters if they
    // are drawn evenly, so one missing by chance is practically ruled out.
    for (int i = 0; i < 100; ++i) {
        char text[64];
        random.randomText(text, sizeof text);
        // Stops before text[63], the NUL, which would otherwise count as a 63rd character.
        seen.insert(text, text + 63);
    }
    const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(seen, std::set<char>(alphabet.begin(), alphabet.end()));
}

TEST(Random, BytesAndWordsComeFromTheSystemSource)
{
    Random random;
    std::array<std::uint8_t, 32> first {};
    std::array<std::uint8_t, 32> second {};
    ASSERT_EQ(random.randomBytes(first.data(), first.size()), QVN_SUCCESS);
    ASSERT_EQ(random.randomBytes(second.data(), second.size()), QVN_SUCCESS);
    EXPECT_NE(first, second);
    EXPECT_NE(first, (std::array<std::uint8_t, 32> {}));
    // A null pointer is accepted when no bytes are asked for and refused as soon as some are.
    EXPECT_EQ(random.randomBytes(nullptr, 0), QVN_SUCCESS);
    EXPECT_EQ(random.randomBytes(nullptr, 4), QVN_ERR_RANDOM_UNAVAILABLE);
    // A log reader tells the failed source from the memory image's and the translation's -1384.
    EXPECT_NE(QVN_ERR_RANDOM_UNAVAILABLE, QVN_ERR_MEM_ACCESS);
    EXPECT_NE(QVN_ERR_RANDOM_UNAVAILABLE, QVN_ERR_TR_EXPANSION_FULL);

    std::set<std::uint32_t> words;
    for (int i = 0; i < 8; ++i)
        words.insert(random.randomWord());
    // Asks only that the eight words are not all equal, so a chance repeat does not fail the test.
    EXPECT_GT(words.size(), 1u);
}

} // namespace random_test_cases
