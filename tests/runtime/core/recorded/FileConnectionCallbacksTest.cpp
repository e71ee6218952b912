#include "runtime/core/runtime/Runtime.h"

#include "runtime/core/ports/AskingCallback.h"
#include "runtime/core/recorded/IFileConnection.h"
#include "runtime/core/recorded/IReplayObserver.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace file_connection_callbacks_test_cases {

using namespace QCCompLib;

namespace {

const std::string kRecording = QUOR_SOURCE_DIR "/data/recordings/susteranna2020.ebl";

struct AskingReplayObserver : IReplayObserver {
    explicit AskingReplayObserver(AskingCallback& asking)
        : callback(asking)
    {
    }
    void onReplayStatus(const ReplayStatus*) override { callback.called(); }
    AskingCallback& callback;
};

} // namespace

// Callbacks of a recorded runtime, on the event-queue worker and on the replay thread, may ask
// the runtime what a program's view of the replay asks while the program stops the replay,
// opens the next log or takes an observer away: the change waits for the call under way, and
// holds nothing that the call needs meanwhile.
TEST(FileConnectionCallbacksTest, CallbacksMayAskTheRuntimeWhileTheProgramChangesTheReplay)
{
    enum class Where { TrafficObserver, ReplayObserver };
    const struct {
        const char* name;
        Where where;
        std::function<int(IFileConnection&, IReplayObserver&)> change;
    } cases[] = {
        { "a traffic observer while the program stops the replay", Where::TrafficObserver,
            [](IFileConnection& f, IReplayObserver&) { return f.stop(); } },
        { "a traffic observer while the program opens the next log", Where::TrafficObserver,
            [](IFileConnection& f, IReplayObserver&) { return f.open(kRecording.c_str()); } },
        { "a replay observer while the program takes it away", Where::ReplayObserver,
            [](IFileConnection& f, IReplayObserver& o) { return f.removeObserver(&o); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog(std::chrono::seconds(30), c.name);
        Runtime* asked = nullptr;
        AskingCallback asking([&] {
            asked->isLiveDevice();
            asked->getEndPoint();
            asked->getFileConnection()->setSpeed(1.0);
        });
        AskingTraffic traffic(asking);
        AskingReplayObserver replayObserver(asking);
        // Last, so that it goes first: the callbacks outlive it.
        Runtime runtime("Replay", Runtime::kRecorded, 0);
        asked = &runtime;
        IFileConnection& file = *runtime.getFileConnection();
        ASSERT_EQ(file.open(kRecording.c_str()), 0);
        if (c.where == Where::TrafficObserver)
            ASSERT_EQ(static_cast<INMEA2k&>(runtime).addObserver(&traffic), 0);
        else
            ASSERT_EQ(file.addObserver(&replayObserver), 0);
        ASSERT_EQ(file.start(), 0);
        ASSERT_TRUE(asking.waitUntilHeard());

        int result = -1;
        ASSERT_TRUE(asking.during([&] { result = c.change(file, replayObserver); }));
        EXPECT_EQ(result, 0);
        EXPECT_GT(asking.asked(), 0);
        file.stop();
        file.removeObserver(&replayObserver);
        static_cast<INMEA2k&>(runtime).removeObserver(&traffic);
    }
}

} // namespace file_connection_callbacks_test_cases
