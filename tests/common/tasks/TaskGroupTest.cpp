/*
 * Runs groups of commands to completion or first failure and checks what ran, what observers heard
 * and what was freed. Each test adds commands and observers, starts the group, waits on a recorder
 * for the closing notifications, and stops the group before looking at the results. One recorder
 * collects the commands that ran and another the observers' messages, so the two sequences can be
 * compared separately.
 */
#include "common/tasks/ITaskGroupObserver.h"
#include "common/tasks/TaskCommands.h"
#include "common/tasks/TaskGroup.h"

#include <gtest/gtest.h>
#include <memory>

namespace task_group_test_cases {

using CommonLib::TaskGroup;
using TestSupport::EventRecorder;
using TestSupport::RecordingCommand;

namespace {

// Writes how the run ended into a recorder shared by all observers of a test.
class GroupObserver : public CommonLib::ITaskGroupObserver {
public:
    GroupObserver(std::string name, EventRecorder& record)
        : m_name(std::move(name))
        , m_record(record)
    {
    }
    void onGroupComplete() override { m_record.add(m_name + " complete"); }
    void onTaskFailed(const char* taskName, int code) override
    {
        // Puts the command's name and its code in one entry, such as "A failed c1 -5".
        m_record.add(m_name + " failed " + taskName + " " + std::to_string(code));
    }

private:
    std::string m_name;
    EventRecorder& m_record;
};

struct GroupCase {
    const char* title;
    std::vector<int> codes; // one command per code, named "c0", "c1", ...
    std::vector<std::string> ran; // commands that must have run, in order
    std::vector<std::string> told; // what each of the two observers must hear
};

TEST(TaskGroup, RunsInOrderAndStopsAtTheFirstFailure)
{
    const std::vector<GroupCase> cases = {
        { "all succeed", { 0, 0, 0 }, { "c0", "c1", "c2" }, { "A complete", "B complete" } },
        { "second of three fails", { 0, -5, 0 }, { "c0", "c1" }, { "A failed c1 -5", "B failed c1 -5" } },
        { "first fails", { -7, 0 }, { "c0" }, { "A failed c0 -7", "B failed c0 -7" } },
        { "positive code is a failure too", { 0, 3 }, { "c0", "c1" }, { "A failed c1 3", "B failed c1 3" } },
        { "no commands", {}, {}, { "A complete", "B complete" } },
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case runs under both ownership rules, since the outcome of the run must not depend
        // on who frees the commands.
        for (const bool owns : { true, false }) {
            SCOPED_TRACE(owns ? "group owns its commands" : "caller owns the commands");
            EventRecorder ran;
            EventRecorder told;
            std::atomic<int> deleted { 0 };
            // Declared before the group, so the group is destroyed first and never outlives
            // commands it merely borrows. Their destructors still find the counter, which is
            // declared earlier still.
            std::vector<std::unique_ptr<RecordingCommand>> kept;
            GroupObserver a("A", told), b("B", told);
            TaskGroup group("Toolkit TaskGroup", owns);
            for (std::size_t i = 0; i < c.codes.size(); ++i) {
                auto* command = new RecordingCommand("c" + std::to_string(i), ran, deleted, c.codes[i]);
                ASSERT_TRUE(group.add(command));
                if (!owns)
                    kept.emplace_back(command);
            }
            group.addObserver(&a);
            group.addObserver(&b);
            group.start();
            // The run is awaited through its messages: one closing entry from each of the two
            // observers.
            ASSERT_TRUE(told.waitUntil([](const auto& entries) { return entries.size() == 2; }));
            group.stop();

            EXPECT_EQ(ran.entries(), c.ran);
            // In the case { 0, -5, 0 } c2 never runs, yet an owning group must bring the counter
            // to 3. The check is made while the group still exists, so the freeing cannot be left
            // to its destructor.
            EXPECT_EQ(told.entries(), c.told);
            // Run or abandoned, the group frees every command it owns and none it does not.
            EXPECT_EQ(deleted.load(), owns ? static_cast<int>(c.codes.size()) : 0);
        }
    }
}

TEST(TaskGroup, ObserversAreForgottenAfterEachRun)
{
    EventRecorder ran;
    EventRecorder told;
    std::atomic<int> deleted { 0 };
    GroupObserver first("first", told), second("second", told);
    TaskGroup group("group", true);
    group.add(new RecordingCommand("one", ran, deleted));
    group.addObserver(&first);
    group.start();
    ASSERT_TRUE(told.waitForCount("first complete", 1));
    group.stop();

    // The stopped group is used again with only a new command and a new observer. Had it kept the
    // old ones, "first complete" or "one" would appear twice in the final lists.
    group.add(new RecordingCommand("two", ran, deleted));
    group.addObserver(&second);
    group.start();
    ASSERT_TRUE(told.waitForCount("second complete", 1));
    group.stop();
    EXPECT_EQ(told.entries(), (std::vector<std::string> { "first complete", "second complete" }));
    EXPECT_EQ(ran.entries(), (std::vector<std::string> { "one", "two" }));
}

TEST(TaskGroup, HoldsTenObserversAndThirtyCommands)
{
    EventRecorder ran;
    EventRecorder told;
    std::atomic<int> deleted { 0 };
    std::vector<std::unique_ptr<GroupObserver>> observers;
    TaskGroup group("limits", true);
    // Eleven observers are offered, one more than fit; addObserver gives no sign here, so the loss
    // shows only in the messages.
    for (int i = 0; i < 11; ++i) {
        observers.push_back(std::make_unique<GroupObserver>("o" + std::to_string(i), told));
        group.addObserver(observers.back().get());
    }
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(group.add(new RecordingCommand("c", ran, deleted)));
    // This command is on the stack although the group owns what it accepts, so the refusal must
    // also leave ownership with the caller.
    RecordingCommand refused("refused", ran, deleted);
    EXPECT_FALSE(group.add(&refused));

    group.start();
    // Waiting for at least ten, not exactly ten, lets the later size check catch an eleventh
    // message.
    ASSERT_TRUE(told.waitUntil([](const auto& entries) { return entries.size() >= 10; }));
    group.stop();
    EXPECT_EQ(ran.count("c"), 30u);
    EXPECT_EQ(told.entries().size(), 10u);
    EXPECT_EQ(told.count("o10 complete"), 0u) << "the eleventh observer has no slot";
}

TEST(TaskGroup, DestructionDeletesCommandsThatNeverRan)
{
    EventRecorder ran;
    std::atomic<int> deleted { 0 };
    {
        TaskGroup group("never started", true);
        group.add(new RecordingCommand("a", ran, deleted));
        group.add(new RecordingCommand("b", ran, deleted));
    }
    // Leaving the scope destroys a group that was never started; both commands are freed without
    // being executed.
    EXPECT_EQ(deleted.load(), 2);
    EXPECT_TRUE(ran.entries().empty());
}

} // namespace

} // namespace task_group_test_cases
