/*
 * Replays recorded NMEA 2000 logs through a translation engine, then feeds the NMEA 0183 sentences
 * it writes to an independent parser and compares the values on both sides. SentenceEngine owns
 * the database and the engine, and its callback collects sentence text while the scheduler runs.
 * Messages have to go in first, because a forced scheduler pass writes from what the engine's
 * repository holds by then. The collected list is emptied before a pass, so the comparison covers
 * that pass alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GatewayDatabase.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/engine/TranslationEngine.h"
#include "standards/translation/ParserFixture.h"
#include "support/N2KLogReader.h"

namespace n2_k_to_sentence_test_cases {

namespace {

// The whole engine over a full gateway database, recording the sentences it writes.
class SentenceEngine {
public:
    explicit SentenceEngine(std::uint32_t product)
        : db(gatewaydb::access({}, product))
        , engine(std::make_unique<TranslationEngine>())
    {
        // The engine gets this object's address as the user pointer of both callbacks, so the
        // object must stay where it is; that is why copying is deleted.
        initResult = TranslationEngine_init(
            engine.get(), db->n183Section(), db->n2kSection(), &onSentence, this, &onPgn, this);
    }
    // The destructor body runs before the members go, so the engine is freed while its memory and
    // the database sections it was given still exist.
    ~SentenceEngine() { TranslationEngine_free(engine.get()); }
    SentenceEngine(const SentenceEngine&) = delete;
    SentenceEngine& operator=(const SentenceEngine&) = delete;

    void input(const n2klog::Message& m)
    {
        const N2KPayload payload { 0, m.pgn, m.priority, m.source, m.destination,
            static_cast<std::uint32_t>(m.data.size()), kN2KPayloadCapacity, m.data.data() };
        TranslationEngine_inputN2K(engine.get(), &payload);
    }

    // One forced pass of the sentence scheduler: every sentence with a value to write.
    void writeAll()
    {
        engine->n183Scheduler.force = 1;
        // The step count is capped so that a scheduler that never reports completion ends the loop
        // instead of hanging the test.
        for (int guard = 0; guard < 100000 && !N183Scheduler_step(&engine->n183Scheduler); ++guard) { }
    }

    // Declared before the engine, so it is destroyed after it.
    std::unique_ptr<StandardsLib::DBAccess> db;
    std::unique_ptr<TranslationEngine> engine;
    int initResult = -1;
    std::vector<std::string> sentences;

private:
    static void onSentence(void* user, N183Controller* c)
    {
        std::uint32_t length = 0;
        std::uint32_t stamp = 0;
        const char* text = N183Controller_sentence(c, &length, &stamp);
        static_cast<SentenceEngine*>(user)->sentences.emplace_back(text, length);
    }
    static void onPgn(void*, N2KController*) { }
};

double n2kNumber(SentenceEngine& e, std::int32_t type, std::uint8_t reference)
{
    FieldValue v {};
    if (Repos_fetch(&e.engine->n2k, type, reference, 0, false, &v) != 0 || !FieldValue_isUsable(&v))
        return std::nan("");
    return DictionaryValue_number(&v);
}

// NMEA 2000 logs through the engine: every sentence it writes parses again, and the values it
// carries are the ones the PGNs gave, within what the sentence's decimals keep.
TEST(N2KToSentence, SentencesFromRealPgnsReadBackAsTheirValues)
{
    struct Spot {
        std::int32_t type;
        double tolerance;
    };
    // Tolerances follow the written decimals: 2e-3 rad is about 0.11 degrees, enough for an angle
    // with one decimal, and 2e-6 degrees is 0.00012 minutes, enough for four decimals of a minute.
    const Spot spots[] = {
        { RD_LatitudeWGS84, 2e-6 },
        { RD_LongitudeWGS84, 2e-6 },
        { RD_SOG, 0.06 },
        { RD_COG, 2e-3 },
        { RD_HeadingSensor, 2e-3 },
        { RD_WaterDepth, 0.06 },
        { RD_WindSpeed, 0.06 },
        { RD_WindDirection, 2e-3 },
        { RD_SpeedWaterReferenced, 0.01 },
    };
    std::map<std::int32_t, int> compared;
    std::size_t written = 0;
    for (const char* name : { "candumpSample1.txt", "candumpSample3.txt", "candump-fast.txt", "susteranna2020.raw" }) {
        SentenceEngine e(StandardsLib::DBTT_KTR_STANDARD);
        ASSERT_EQ(e.initResult, 0);
        std::string path = QUOR_DATA_DIR;
        path.append("/logs/n2k/").append(name);
        std::size_t n = 0;
        for (const n2klog::Message& m : n2klog::readLog(path)) {
            e.input(m);
            // Comparing after every message would be slow, so one in 200 triggers a pass: a log of
            // 450 messages is compared after 200 and 400.
            if (++n % 200 != 0)
                continue;
            e.sentences.clear();
            e.writeAll();
            written += e.sentences.size();
            // A new parser for each pass keeps a value of an earlier pass from standing in for one
            // that was not written this time.
            ParserFixture in;
            for (const std::string& s : e.sentences)
                ASSERT_EQ(in.input(withChecksum(s)), 0) << name << ": " << s;
            for (const Spot& spot : spots) {
                for (std::uint8_t reference = 0; reference < 4; ++reference) {
                    const double parsed = in.number(spot.type, reference);
                    const double given = n2kNumber(e, spot.type, reference);
                    if (std::isnan(parsed) || std::isnan(given))
                        continue;
                    EXPECT_NEAR(parsed, given, spot.tolerance) << name << " type " << spot.type << " ref " << int(reference);
                    ++compared[spot.type];
                }
            }
        }
    }
    EXPECT_GT(written, 0u);
    // A value missing on either side is skipped above, so without these counts the test could pass
    // having compared nothing.
    for (const std::int32_t type : { RD_LatitudeWGS84, RD_LongitudeWGS84, RD_COG, RD_SOG })
        EXPECT_GT(compared[type], 0) << "type " << type;
}

} // namespace

} // namespace n2_k_to_sentence_test_cases
