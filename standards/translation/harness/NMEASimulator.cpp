#include "standards/translation/harness/NMEASimulator.h"

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "standards/translation/access/IDBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"

namespace StandardsLib {

namespace {

// Steps after which a scheduler that has not completed a pass counts as frozen.
constexpr int kWatchdogSteps = 502;
constexpr std::uint32_t kDrawInterval = 2048;
// The asterisk, two checksum digits, CR and LF the message form adds to a sentence.
constexpr std::uint32_t kSentenceFrame = 5;

template <typename Scheduler, typename Step>
int runPass(Scheduler* scheduler, Step step)
{
    for (int calls = 0; calls < kWatchdogSteps; ++calls) {
        if (step(scheduler))
            return 0;
    }
    return QVN_ERR_TR_NOT_ENABLED;
}

} // namespace

NMEASimulator::NMEASimulator(const IDBAccess& db, std::uint32_t seed)
    : engine_(std::make_unique<TranslationEngine>())
{
    // The schedulers stamp their first sends with the tick of their init; every run starts
    // from that tick again, so that the time until the run (long on a busy machine) does not
    // make sentences due early and change the estimate.
    const TickSimulation frozen(TickSimulation::thisThread);
    startTick_ = tickCount();
    TranslationEngine_init(
        engine_.get(), db.n183Section(), db.n2kSection(),
        [](void* user, N183Controller* c) {
            auto* self = static_cast<NMEASimulator*>(user);
            std::uint32_t length = 0;
            std::uint32_t stamp = 0;
            N183Controller_sentence(c, &length, &stamp);
            self->characters_ += length + kSentenceFrame;
            ++self->sentences_;
        },
        this, [](void* user, N2KController*) { ++static_cast<NMEASimulator*>(user)->pgns_; }, this);
    n183_ = std::make_unique<RepositorySimulator>(&engine_->n183, seed);
    n2k_ = std::make_unique<RepositorySimulator>(&engine_->n2k, seed);
}

NMEASimulator::~NMEASimulator()
{
    n2k_.reset();
    n183_.reset();
    TranslationEngine_free(engine_.get());
}

// Both schedulers judge what is due by now - last sent: moving every last-sent stamp one tick
// back is one tick of simulated time, and leaves the process's tick counter alone. The tick
// stands still on this thread meanwhile (see run).
void NMEASimulator::advanceOneTick()
{
    N183Scheduler& sentences = engine_->n183Scheduler;
    for (std::uint32_t i = 0; i < sentences.recordCount; ++i)
        --sentences.lastSent[i];
    N2KScheduler& pgns = engine_->n2kScheduler;
    for (std::uint32_t i = 0; i < pgns.count; ++i)
        --pgns.lastSent[i];
}

int NMEASimulator::run(std::uint32_t count)
{
    // Real milliseconds passing during the run must not add to the simulated ones; the rest of
    // the process keeps real time.
    const TickSimulation frozen(TickSimulation::thisThread);
    tickSet(startTick_);
    n183_->store();
    n2k_->store();
    n183_->draw();
    n2k_->draw();
    engine_->n183Scheduler.force = 0;
    engine_->n2kScheduler.force = 0;
    for (std::uint32_t i = 0;; ++i) {
        int rc = runPass(&engine_->n183Scheduler, N183Scheduler_step);
        if (rc == 0)
            rc = runPass(&engine_->n2kScheduler, N2KScheduler_step);
        if (rc != 0)
            return rc;
        if (i == count)
            return 0;
        advanceOneTick();
        if (i % kDrawInterval == kDrawInterval - 1) {
            n183_->store();
            n2k_->store();
            n183_->draw();
            n2k_->draw();
        }
    }
}

double NMEASimulator::loadPercent(std::uint32_t characters, double baudRate)
{
    return baudRate > 0 ? static_cast<double>(characters) * 100.0 / baudRate : 0.0;
}

} // namespace StandardsLib
