/*
 * Drives a translation engine made by EngineBench and checks state it keeps between calls: the DSC
 * sentence held back for its expansion, and the send stamps of its schedulers. The DSC tests pass
 * sentences in as received text and read the hold straight from the engine's parser. One scheduler
 * test sets the process-wide tick itself, before the bench is made, because the stamps it expects
 * count from set-up. The other gives the bench a database without an NMEA 2000 section and checks
 * that a pass still ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineBench.h"
#include "common/ticks/TickCounter.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBSections.h"
#include "standards/tables/LibN2KBinding.h"

namespace translation_engine_test_cases {

using trtest::EngineBench;

namespace {

// Puts the process-wide tick back when a test that drives it ends.
class TickGuard {
public:
    TickGuard()
        : m_saved(tickCount())
    {
    }
    // Runs also when a failed ASSERT leaves the test early, so a driven tick does not reach the
    // tests that follow.
    ~TickGuard() { tickSet(m_saved); }

private:
    std::uint32_t m_saved;
};

void input(TranslationEngine* engine, const std::string& text)
{
    // The two sizes are the length without and with the terminator. The text is not copied here:
    // the pointer is into the caller's string.
    const ReceivedSentence s { tickCount(), text.size(), text.size() + 1, text.c_str() };
    TranslationEngine_inputSentence(engine, &s);
}

std::string held(const TranslationEngine* engine)
{
    const DscHold& hold = engine->parser.dscHold;
    return std::string(hold.text, hold.length);
}

TEST(TranslationEngineDsc, ADscAnnouncingAnExpansionWaitsForItsDse)
{
    EngineBench bench;
    TranslationEngine* engine = bench.engine.get();
    const std::string dsc = "$CDDSC,20,3380210040,00,21,26,1394807410,2231,,,B,E*73";
    input(engine, dsc);
    EXPECT_EQ(held(engine), dsc);
    // Another sentence in between does not lose the held DSC.
    input(engine, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    EXPECT_EQ(held(engine), dsc);
    input(engine, "$CDDSE,1,1,A,3380210040,00,45894494*1B");
    EXPECT_EQ(held(engine), "");
}

TEST(TranslationEngineDsc, OnlyDscsThatFitTheHoldAreHeld)
{
    EngineBench bench;
    TranslationEngine* engine = bench.engine.get();
    // 81 characters fit the 82-byte hold with its terminator; 82 do not.
    for (const std::size_t length : { 81u, 82u }) {
        const std::string head = "$CDDSC,20,3380210040,00,21,26,1394807410,2231,";
        const std::string tail = ",,B,E";
        // Head and tail take 46 and 5 characters, so 30 zeros make the 81-character sentence and
        // 31 the 82-character one. The tail keeps the final E that announces an expansion.
        const std::string dsc = head + std::string(length - head.size() - tail.size(), '0') + tail;
        ASSERT_EQ(dsc.size(), length);
        input(engine, dsc);
        EXPECT_EQ(held(engine), length < kDscHoldCapacity ? dsc : "") << length;
        // Empties the hold between rounds, so that the sentence of 81 characters cannot be what
        // the round of 82 finds there.
        input(engine, "$CDDSE,1,1,A,3380210040,00,45894494");
    }
    // A DSC without expansion is processed at once and releases a held one.
    input(engine, "$CDDSC,20,3380210040,00,21,26,1394807410,2231,,,B,E");
    EXPECT_NE(held(engine), "");
    input(engine, "$CDDSC,20,3380210040,00,21,26,1394807410,2231,,,B,");
    EXPECT_EQ(held(engine), "");
}

TEST(TranslationEngineSchedulers, AfterSetUpEverySentenceButTheFirstIsDueAndNoPgnIs)
{
    // Declared ahead of tickSet so that it saves the real tick, and ahead of the bench so that the
    // bench is destroyed before the tick goes back.
    TickGuard guard;
    tickSet(1000000);
    EngineBench bench;
    TranslationEngine* engine = bench.engine.get();
    // Gives the depth PGN, 128267, a value to send later in the test.
    bench.store(RD_WaterDepth, 0, 0, 4.0);
    const std::uint32_t setUp = tickCount();
    tickSet(setUp + 1);

    N183Scheduler* sentences = &engine->n183Scheduler;
    ASSERT_GT(sentences->recordCount, 2u);
    // A step returns true when the pass is over; the bound of 10000 steps makes a pass that never
    // ends fail the checks below instead of hanging the test.
    for (int guardSteps = 0; guardSteps < 10000 && !N183Scheduler_step(sentences); ++guardSteps) { }
    const DBN183View* section = bench.db->n183Section();
    for (std::uint32_t k = 0; k < sentences->recordCount; ++k) {
        const std::uint8_t* record = N183Section_sentenceAt(section, k);
        const bool eligible = N183Record_txEnabled(record) && !N183Record_isEncapsulated(record)
            && !N183Record_isEvent(record);
        // Set-up stamps the sentences 10 ticks apart: with setUp at 1000000, sentence 3 has
        // 1000030. The pass at setUp + 1 must restamp the eligible ones after the first and leave
        // the others as they were.
        const std::uint32_t untouched = setUp + 10 * k;
        if (k == 0 || !eligible)
            EXPECT_EQ(sentences->lastSent[k], untouched) << k;
        else
            EXPECT_EQ(sentences->lastSent[k], setUp + 1) << k;
    }

    // PGNs wait for their first period; depth (1000 ms) then goes out.
    bench.runPgnPass(false);
    EXPECT_TRUE(bench.pgns.empty());
    tickSet(setUp + 1000);
    bench.runPgnPass(false);
    EXPECT_EQ(bench.pgnsOf(128267).size(), 1u);
    // A second pass at the same tick: the bench keeps what it collected, so the count stays 1
    // unless the PGN is sent again.
    bench.runPgnPass(false);
    EXPECT_EQ(bench.pgnsOf(128267).size(), 1u); // not due again yet
}

// A database with sentences but no NMEA 2000 part: the PGN scheduler ends its passes at once
// instead of never ending one.
TEST(TranslationEngineSchedulers, WithoutAnNmea2000SectionPassesStillEnd)
{
    TestImage image;
    image.beginBlock(StandardsLib::kDBTypeGateway, false);
    image.writeName("sentences only");
    image.writeStamp();
    image.writeEntries(StandardsLib::kDBKeyN183Sentences, 2, StandardsLib::kDBN183SentenceEntrySize, false);
    image.writeEntries(StandardsLib::kDBKeyN183Fields, 3, StandardsLib::kDBN183FieldEntrySize, false);
    image.endBlock(1);
    const std::vector<std::uint8_t> bytes = image.bytes();
    auto access = std::make_unique<StandardsLib::DBAccess>();
    access->load(bytes.data(), bytes.size());
    ASSERT_FALSE(access->n2kSection()->valid);
    EngineBench bench(std::move(access));
    EXPECT_TRUE(N2KScheduler_step(&bench.engine->n2kScheduler));
    // A forced pass has to end at once too, and still send nothing.
    bench.engine->n2kScheduler.force = 1;
    EXPECT_TRUE(N2KScheduler_step(&bench.engine->n2kScheduler));
    EXPECT_TRUE(bench.pgns.empty());
}

} // namespace

} // namespace translation_engine_test_cases
