#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pty_pair_test_cases {

// Tests end their pairs at any moment, also the moment the links appear, while socat is still
// setting up; a pair that did not end there would hold its test until the test runner's limit.
TEST(PtyPair, EndsAtOnceAfterItsLinksAppearAndTakesThemAway)
{
    if (!PtyPair::socatAvailable())
        GTEST_SKIP() << "socat is not installed";
    TempFolder folder;
    for (int round = 0; round < 30; ++round) {
        PtyPair pair(folder.path(), "ttyGW0", "far");
        ASSERT_TRUE(pair.ready()) << "round " << round;
        pair.end();
        EXPECT_FALSE(std::filesystem::exists(pair.nearPath())) << "round " << round;
        EXPECT_FALSE(std::filesystem::is_symlink(pair.farPath())) << "round " << round;
    }
}

} // namespace pty_pair_test_cases
