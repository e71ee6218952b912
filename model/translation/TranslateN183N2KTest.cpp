/*
 * Drives a translation by hand: sentences go in as text or marked bytes, a scheduler is stepped
 * until its pass ends, and the object observes its own output. NMEA 2000 messages arriving in
 * onN2KMessage are collected until clearProduced empties the lists.
 */
#include "model/translation/TranslateN183N2KTest.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "model/messages/N183Sentence.h"
#include "standards/translation/engine/TranslationEngine.h"

namespace QuorKitLib {

namespace {

// Steps after which a scheduler that has not ended its pass counts as frozen.
constexpr int kWatchdogSteps = 502;

template <typename Scheduler, typename Step>
bool runPass(Scheduler* scheduler, Step step)
{
    // The first step to report the end stops the loop, so a pass ending on step 502 still
    // succeeds; one needing 503 counts as frozen.
    for (int calls = 0; calls < kWatchdogSteps; ++calls) {
        if (step(scheduler))
            return true;
    }
    return false;
}

} // namespace

TranslateN183N2KTest::TranslateN183N2KTest(const StandardsLib::IDBAccess& access)
    : TranslateN183N2K_Using_KTR_c(access)
    , m_n183("n183", &engine().n183)
    , m_n2k("n2k", &engine().n2k)
{
    addObserver(this);
}

TranslateN183N2KTest::~TranslateN183N2KTest() = default;

void TranslateN183N2KTest::inputSentenceText(const std::string& text)
{
    N183SentenceRecord record {};
    // Text beyond kN183MaxSentence is cut off, so the copy below stays within that limit.
    record.length = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), kN183MaxSentence));
    std::memcpy(record.text, text.data(), record.length);
    inputSentence(record);
}

void TranslateN183N2KTest::inputBytes(const std::uint8_t* bytes, std::size_t length)
{
    // The first byte must be the mark; the second is skipped unchecked. Other input is dropped
    // silently, and a length of exactly 2 passes on an empty sentence.
    if (bytes == nullptr || length < 2 || bytes[0] != kSentenceBufferMark)
        return;
    inputSentenceText(std::string(reinterpret_cast<const char*>(bytes + 2), length - 2));
}

void TranslateN183N2KTest::runN183Test(bool force)
{
    N183Scheduler& scheduler = engine().n183Scheduler;
    scheduler.force = force ? 1 : 0;
    if (!runPass(&scheduler, N183Scheduler_step))
        throw CommonLib::QuorErr(QVN_ERR_TR_NOT_ENABLED, "N183Controller frozen", "KTR::runN183Test");
    scheduler.force = 0;
}

void TranslateN183N2KTest::runN2KTest(bool force)
{
    N2KScheduler& scheduler = engine().n2kScheduler;
    scheduler.force = force ? 1 : 0;
    // A frozen pass throws std::runtime_error here but QuorErr in runN183Test, so callers of both
    // must expect either type.
    if (!runPass(&scheduler, N2KScheduler_step))
        throw std::runtime_error("N2KController frozen");
    scheduler.force = 0;
}

void TranslateN183N2KTest::onN2KMessage(const std::shared_ptr<N2KMsg>& message)
{
    // The list shares the message and also keeps a null one, while the container copies and skips
    // null, so their sizes and indexes can differ.
    m_pgns.push_back(message);
    if (message != nullptr)
        m_container.append(*message);
}

void TranslateN183N2KTest::clearProduced()
{
    m_sentences.clear();
    m_pgns.clear();
    m_container.clear();
}

} // namespace QuorKitLib
