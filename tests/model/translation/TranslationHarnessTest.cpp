// The translation test harness over a gateway database from the builder: sentences in give
// PGNs, PGNs in give sentences, everything the translation makes is kept.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/N183Msg.h"
#include "model/messages/N183Sentence.h"
#include "model/messages/N2KMsg.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "model/translation/TranslateN183N2KTest.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"

namespace translation_harness_test_cases {

using QuorKitLib::TranslateN183N2KTest;

namespace {

bool hasPgn(const TranslateN183N2KTest& harness, std::uint32_t pgn)
{
    for (const auto& m : harness.pgns()) {
        if (m->PGN == pgn)
            return true;
    }
    return false;
}

// A sentence line ends in a checksum that its characters give.
bool checksumHolds(const N183Msg& message)
{
    const N183SentenceRecord* record = message.record();
    const std::string text(record->text, record->length);
    const std::size_t star = text.find('*');
    if (star == std::string::npos || star + 3 > text.size())
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(text[i]);
    return std::stoul(text.substr(star + 1, 2), nullptr, 16) == sum;
}

TEST(TranslationHarness, SentencesInGivePgnsAndPgnsInGiveSentences)
{
    const std::vector<std::uint8_t> image = gatewaydb::image();
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    TranslateN183N2KTest harness(access.access());
    harness.inputSentenceText("$IIMWV,338,R,13.41,N,A*2C");
    harness.runN2KTest(true);
    EXPECT_TRUE(hasPgn(harness, 130306));
    EXPECT_EQ(harness.engine().n2kScheduler.force, 0);

    // The wind PGN it made, given back as received, comes out as sentences.
    std::shared_ptr<N2KMsg> wind;
    for (const auto& m : harness.pgns()) {
        if (m->PGN == 130306)
            wind = m;
    }
    ASSERT_NE(wind, nullptr);
    TranslateN183N2KTest other(access.access());
    other.inputN2KMessage(*wind);
    other.runN183Test(true);
    ASSERT_FALSE(other.sentences().empty());
    for (const auto& s : other.sentences())
        EXPECT_TRUE(checksumHolds(*s)) << std::string(s->record()->text, s->record()->length);
    EXPECT_GT(other.characterCount(), 0u);
}

TEST(TranslationHarness, OnlyBuffersMarkedAsSentencesAreTranslated)
{
    const std::vector<std::uint8_t> image = gatewaydb::image();
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    for (const std::uint8_t mark : { std::uint8_t { 157 }, std::uint8_t { 148 } }) {
        TranslateN183N2KTest harness(access.access());
        const std::string sentence = "$IIMWV,338,R,13.41,N,A*2C";
        std::vector<std::uint8_t> bytes { mark, 0 };
        bytes.insert(bytes.end(), sentence.begin(), sentence.end());
        harness.inputBytes(bytes.data(), bytes.size());
        harness.runN2KTest(true);
        EXPECT_EQ(hasPgn(harness, 130306), mark == TranslateN183N2KTest::kSentenceBufferMark) << int(mark);
    }
}

// The schedulers' watchdogs: a pass that has not ended after 502 steps counts as frozen, the
// force flag then stays as it was set. A scheduler given positions that hold no record takes one
// step for each, so 502 of them make the longest pass that still ends.
TEST(TranslationHarness, APassThatHasNotEndedAfter502StepsIsFrozen)
{
    const std::vector<std::uint8_t> junk(64, 0x5A);
    StandardsLib::DBAccess noSentences;
    noSentences.load(junk.data(), junk.size());
    struct Case {
        std::uint32_t positions;
        bool frozen;
    };
    for (const Case c : { Case { 1, false }, Case { 502, false }, Case { 503, true }, Case { 5000, true } }) {
        SCOPED_TRACE(c.positions);
        TranslateN183N2KTest harness(noSentences);
        N183Scheduler& scheduler = harness.engine().n183Scheduler;
        scheduler.recordCount = c.positions;
        try {
            harness.runN183Test(true);
            EXPECT_FALSE(c.frozen);
            EXPECT_EQ(scheduler.force, 0);
        } catch (const CommonLib::QuorErr& error) {
            EXPECT_TRUE(c.frozen);
            EXPECT_EQ(error.code(), QVN_ERR_TR_NOT_ENABLED);
            EXPECT_EQ(error.getMessage(), "N183Controller frozen");
            EXPECT_EQ(error.where(), "KTR::runN183Test");
            EXPECT_EQ(scheduler.force, 1);
        }
        scheduler.recordCount = 0; // its own table holds none
    }

    // NMEA 2000: the database's periodic PGNs followed by positions that name no record.
    const std::vector<std::uint8_t> image = gatewaydb::image();
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    TranslateN183N2KTest harness(access.access());
    N2KScheduler& scheduler = harness.engine().n2kScheduler;
    const std::uint32_t periodic = scheduler.count;
    ASSERT_GT(periodic, 0u);
    constexpr std::uint32_t kPositions = 600;
    auto* records = static_cast<std::uint32_t*>(std::realloc(scheduler.records, kPositions * sizeof(std::uint32_t)));
    ASSERT_NE(records, nullptr);
    for (std::uint32_t i = periodic; i < kPositions; ++i)
        records[i] = 0xFFFFFFFFu;
    scheduler.records = records;
    scheduler.count = kPositions;
    try {
        harness.runN2KTest(true);
        ADD_FAILURE() << "a pass of " << kPositions << " steps ended";
    } catch (const CommonLib::QuorErr&) {
        ADD_FAILURE() << "the NMEA 2000 watchdog throws the standard error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "N2KController frozen");
    }
    EXPECT_EQ(scheduler.force, 1);
    // With its own records again the scheduler ends its passes.
    scheduler.count = periodic;
    EXPECT_NO_THROW(harness.runN2KTest(true));
    EXPECT_NO_THROW(harness.runN2KTest(false));
    EXPECT_EQ(scheduler.force, 0);
}

// The wind speed a repository holds for the apparent wind, in metres per second; NaN for none.
double apparentWindSpeed(QuorKitLib::Repository& repository)
{
    constexpr int kApparent = 2;
    FieldValue v {};
    if (repository.fetch(v, RD_WindSpeed, kApparent, 0, false) != 0 || !FieldValue_isUsable(&v))
        return std::nan("");
    return DictionaryValue_number(&v);
}

TEST(TranslationHarness, ItsRepositoriesHoldWhatSentencesAndPgnsBrought)
{
    const std::vector<std::uint8_t> image = gatewaydb::image();
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    TranslateN183N2KTest harness(access.access());
    QuorKitLib::ITranslateN183N2KTest& test = harness;
    EXPECT_EQ(test.n183Repository().name(), "n183");
    EXPECT_EQ(test.n2kRepository().name(), "n2k");
    EXPECT_FALSE(test.n183Repository().ownsContext());

    const double knots = 1852.0 / 3600.0;
    test.inputSentenceText("$IIMWV,338,R,13.41,N,A*2C");
    EXPECT_NEAR(apparentWindSpeed(test.n183Repository()), 13.41 * knots, 0.01);
    EXPECT_TRUE(std::isnan(apparentWindSpeed(test.n2kRepository())));

    // The PGN made of it, received by another translation, lands in that one's "n2k".
    harness.runN2KTest(true);
    std::shared_ptr<N2KMsg> wind;
    for (const auto& m : harness.pgns()) {
        if (m->PGN == 130306)
            wind = m;
    }
    ASSERT_NE(wind, nullptr);
    TranslateN183N2KTest other(access.access());
    QuorKitLib::ITranslateN183N2KTest& otherTest = other;
    otherTest.inputN2KMessage(*wind);
    EXPECT_NEAR(apparentWindSpeed(otherTest.n2kRepository()), 13.41 * knots, 0.01);
    EXPECT_TRUE(std::isnan(apparentWindSpeed(otherTest.n183Repository())));
}

} // namespace

} // namespace translation_harness_test_cases
