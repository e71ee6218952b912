/*
 * Exercises the sink that carries decoded items to callbacks, and a small table of reference
 * values. A stream is opened by one of the begin calls, takes its items and is closed by the end
 * call; its events go to the callback of its channel and to the general one. The fixture gives
 * these callbacks separate vectors, so a test sees where an event went.
 */
#include <gtest/gtest.h>

#include "TranslationTestSupport.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/decoder/RefTable.h"

namespace decoded_item_sink_test_cases {

namespace {

class SinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sink_init(&sink);
        Sink_setChannelCallback(&sink, 0, trtest::recordEvent, &channel0);
        Sink_setChannelCallback(&sink, 1, trtest::recordEvent, &channel1);
        Sink_setGeneralCallback(&sink, trtest::recordEvent, &general);
    }

    DecodedItemSink sink {};
    std::vector<trtest::SinkEvent> channel0;
    std::vector<trtest::SinkEvent> channel1;
    std::vector<trtest::SinkEvent> general;
};

TEST_F(SinkTest, AStreamReachesItsOwnChannelAndTheGeneralCallback)
{
    Sink_beginGroup(&sink, 1, kSinkGroupGST);
    EXPECT_EQ(Sink_kind(&sink), SINK_KIND_GROUP);
    FieldValue v { 42, 0, 1, FIELD_VALID };
    Sink_emitValue(&sink, 145, &v);
    Sink_end(&sink);
    ASSERT_EQ(channel1.size(), 3u);
    EXPECT_EQ(channel1[0].event, SINK_EVENT_BEGIN);
    EXPECT_EQ(channel1[1].event, SINK_EVENT_VALUE);
    EXPECT_EQ(channel1[1].type, 145u);
    EXPECT_EQ(channel1[1].value, 42);
    EXPECT_EQ(channel1[2].event, SINK_EVENT_END);
    EXPECT_TRUE(channel0.empty());
    EXPECT_EQ(general.size(), 3u);
    // Ending the stream returns the sink to no channel and state 0, so items that follow belong to
    // no stream.
    EXPECT_EQ(sink.channel, kSinkNoChannel);
    EXPECT_EQ(sink.state, 0);
}

TEST_F(SinkTest, AStreamWithoutItemsEndsSilently)
{
    Sink_beginProprietary(&sink, 0, 1);
    Sink_end(&sink);
    // The begin event goes out at once, but the end event is held back when the stream carried no
    // item.
    ASSERT_EQ(channel0.size(), 1u);
    EXPECT_EQ(channel0[0].event, SINK_EVENT_BEGIN);
}

TEST_F(SinkTest, ItemsOutsideAStreamAreDropped)
{
    FieldValue v { 1, 0, 1, FIELD_VALID };
    Sink_emitValue(&sink, 145, &v);
    Sink_end(&sink);
    // An unknown AIS message opens no stream either.
    Sink_beginAISMessage(&sink, 0, 63, 0, 0);
    Sink_emitValue(&sink, 220, &v);
    Sink_end(&sink);
    EXPECT_TRUE(general.empty());
    // A known one does.
    Sink_beginAISMessage(&sink, 0, 1, 0, 0);
    EXPECT_EQ(Sink_kind(&sink), SINK_KIND_AIS);
    Sink_emitValue(&sink, 220, &v);
    Sink_end(&sink);
    // Begin, value and end make three events; the dropped values above added none.
    EXPECT_EQ(channel0.size(), 3u);
}

TEST(RefTable, KeepsFourKindsAndTheInstance)
{
    RefTable table;
    RefTable_clear(&table);
    RefTable_setReference(&table, 0, 9); // kind 0 has no reference
    for (std::int32_t kind = 1; kind <= 5; ++kind)
        RefTable_setReference(&table, kind, static_cast<std::uint8_t>(10 + kind));
    // The loop stored 11 to 15 for kinds 1 to 5; setting kind 2 again replaces its 12 with 7.
    RefTable_setReference(&table, 2, 7);
    EXPECT_EQ(RefTable_reference(&table, 0), 0);
    EXPECT_EQ(RefTable_reference(&table, 1), 11);
    EXPECT_EQ(RefTable_reference(&table, 2), 7);
    EXPECT_EQ(RefTable_reference(&table, 5), 255); // a fifth kind is not kept
    // Without a table the answer is 255, the same as for a kind that is not held.
    EXPECT_EQ(RefTable_reference(nullptr, 1), 255);
    // The seen flag tells an instance that was set from one that was not, which the number alone
    // could not do for instance 0.
    EXPECT_EQ(RefTable_instanceSeen(&table), 0);
    RefTable_setInstance(&table, 3);
    EXPECT_EQ(RefTable_instance(&table), 3);
    EXPECT_EQ(RefTable_instanceSeen(&table), 1);
}

} // namespace

} // namespace decoded_item_sink_test_cases
