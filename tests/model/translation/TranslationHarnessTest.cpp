// The translation test harness over a gateway database from the builder: sentences in give
// PGNs, PGNs in give sentences, everything the translation makes is kept.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/N183Msg.h"
#include "model/messages/N183Sentence.h"
#include "model/messages/N2KMsg.h"
#include "model/translation/TranslateN183N2KTest.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"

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
