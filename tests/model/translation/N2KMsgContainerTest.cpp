// The container of the PGNs a translation produced: counting duplicates, sending in order with
// the GNSS error statistics last, decoding again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/translation/N2KMsgContainer.h"
#include "model/translation/TranslateN183N2KTest.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/repository/Repository.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"
#include "../messages/N2KTestMessages.h"

namespace n2_k_msg_container_test_cases {

using QuorKitLib::N2KMsgContainer;
using QuorKitLib::TranslateN183N2KTest;

namespace {

const std::vector<std::uint8_t> kDepth3m { 0x01, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF };
const std::vector<std::uint8_t> kDepth5m { 0x01, 0xF4, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF };

TEST(N2KMsgContainer, CountsEveryMessageThatHasATwin)
{
    N2KMsgContainer container;
    EXPECT_EQ(container.duplicateCount(), 0u);
    container.append(n2ktest::message(128267, kDepth3m));
    container.append(n2ktest::message(128267, kDepth5m));
    EXPECT_EQ(container.duplicateCount(), 0u);
    container.append(n2ktest::message(128267, kDepth3m));
    EXPECT_EQ(container.duplicateCount(), 2u); // both copies of the 3 m depth
    container.append(n2ktest::message(128267, kDepth3m));
    EXPECT_EQ(container.duplicateCount(), 3u);
}

TEST(N2KMsgContainer, SendsInOrderWithTheErrorStatisticsLast)
{
    N2KMsgContainer container;
    container.append(n2ktest::message(129547, { 1, 2, 3, 4, 5, 6, 7, 8 }));
    container.append(n2ktest::message(128267, kDepth3m));
    container.append(n2ktest::message(129547, { 9, 9, 9, 9, 9, 9, 9, 9 }));
    container.append(n2ktest::message(130306, { 0, 1, 2, 3, 4, 5, 6, 7 }));
    std::vector<std::uint32_t> sent;
    std::vector<std::uint8_t> firstBytes;
    std::vector<std::string> lines;
    container.sendAll(
        [&](const N2KMsg_s& m) {
            sent.push_back(m.PGN);
            firstBytes.push_back(m.data[0]);
        },
        [&](const std::string& text) { lines.push_back(text); });
    EXPECT_EQ(sent, (std::vector<std::uint32_t> { 128267, 130306, 129547, 129547 }));
    EXPECT_EQ(firstBytes[2], 1);
    EXPECT_EQ(firstBytes[3], 9);
    // A text and a line of dashes per message.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], container.at(1).oneLineText());
    EXPECT_EQ(lines[1], std::string(40, '-'));
    // Without a text callback the messages still go to the sink.
    sent.clear();
    container.sendAll([&](const N2KMsg_s& m) { sent.push_back(m.PGN); });
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_STREQ(container.endpoint().nameText(), "Null");
}

double storedDepth(TranslateN183N2KTest& harness)
{
    FieldValue v {};
    Repos_fetch(&harness.engine().n2k, RD_WaterDepth, 0, 0, false, &v);
    if (!FieldValue_isUsable(&v))
        return -1;
    FieldValue_rescale(&v, -2);
    return static_cast<double>(v.value) / 100.0;
}

// The harness keeps what it produced; decoding the kept PGNs feeds its own "n2k" repository.
TEST(N2KMsgContainer, DecodesAllOrTheLastIntoTheDecoder)
{
    const std::vector<std::uint8_t> image = gatewaydb::image();
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    TranslateN183N2KTest harness(access.access());
    N2KMsgContainer& kept = harness.container();
    harness.inputSentenceText("$SDDPT,3.0,0.0");
    harness.runN2KTest(true);
    ASSERT_GE(kept.size(), 1u);
    EXPECT_EQ(kept.size(), harness.pgns().size());
    EXPECT_EQ(storedDepth(harness), -1); // made, not yet received

    kept.decodeAll(&harness.engine().decoder);
    EXPECT_EQ(storedDepth(harness), 3.0);
    kept.append(n2ktest::message(128267, kDepth5m, 0)); // from the address the made ones carry
    kept.decodeLast(&harness.engine().decoder);
    EXPECT_EQ(storedDepth(harness), 5.0);
    harness.clearProduced();
    EXPECT_EQ(kept.size(), 0u);
}

} // namespace

} // namespace n2_k_msg_container_test_cases
