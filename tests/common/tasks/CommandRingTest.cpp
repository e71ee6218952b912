/*
 * Tests a fixed-size first-in, first-out queue of command pointers, first through wrapping,
 * filling and emptying, then through its destruction. Nothing is executed here; the commands serve
 * as distinct addresses and report their own deletion through a shared counter.
 */
#include "common/tasks/CommandRing.h"
#include "common/tasks/TaskCommands.h"

#include <gtest/gtest.h>

namespace command_ring_test_cases {

using CommonLib::CommandRing;
using TestSupport::RecordingCommand;

namespace {

TEST(CommandRing, FirstInFirstOutAcrossTheEndOfTheArray)
{
    TestSupport::EventRecorder record;
    std::atomic<int> deleted { 0 };
    RecordingCommand a("a", record, deleted), b("b", record, deleted), c("c", record, deleted), d("d", record, deleted),
        e("e", record, deleted);

    // The commands live on the stack, so the ring must not own them.
    CommandRing ring(3, false);
    ASSERT_TRUE(ring.push(&a));
    ASSERT_TRUE(ring.push(&b));
    ASSERT_TRUE(ring.pop());
    ASSERT_TRUE(ring.pop());
    // The read position is now the last slot: c takes it, d and e wrap to the front.
    ASSERT_TRUE(ring.push(&c));
    ASSERT_TRUE(ring.push(&d));
    ASSERT_TRUE(ring.push(&e));
    EXPECT_TRUE(ring.isFull());
    // A refused push changes nothing: 5 pushed less 2 popped leaves 3 pending, and a, popped
    // earlier, is still not found.
    EXPECT_FALSE(ring.push(&a));
    EXPECT_EQ(ring.pendingCount(), 3u);
    EXPECT_EQ(ring.pushedCount(), 5u);
    EXPECT_EQ(ring.poppedCount(), 2u);

    EXPECT_TRUE(ring.contains(&c));
    EXPECT_TRUE(ring.contains(&e));
    EXPECT_FALSE(ring.contains(&a));

    CommonLib::ITaskCommand* front = nullptr;
    for (CommonLib::ITaskCommand* expected : { &c, &d, &e }) {
        // Reading the front does not remove it, so each turn needs its own pop.
        ASSERT_TRUE(ring.front(front));
        EXPECT_EQ(front, expected);
        ASSERT_TRUE(ring.pop());
    }
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_FALSE(ring.front(front));
    EXPECT_FALSE(ring.pop());
    EXPECT_FALSE(ring.contains(&e));
}

TEST(CommandRing, DeletesWhatIsStillQueuedOnlyWhenItOwnsIt)
{
    TestSupport::EventRecorder record;
    std::atomic<int> deleted { 0 };
    {
        CommandRing owning(4, true);
        owning.push(new RecordingCommand("x", record, deleted));
        owning.push(new RecordingCommand("y", record, deleted));
    }
    // The inner scope has ended, so the owning ring's destructor has already freed both.
    EXPECT_EQ(deleted.load(), 2);

    RecordingCommand kept("kept", record, deleted);
    {
        CommandRing borrowing(4, false);
        borrowing.push(&kept);
    }
    EXPECT_EQ(deleted.load(), 2);
}

} // namespace

} // namespace command_ring_test_cases
