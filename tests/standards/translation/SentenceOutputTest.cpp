/*
 * Checks the writing of NMEA 0183 sentences from two kinds of source: values held in a repository,
 * and events streamed through a sink on the NMEA 2000 channel. OutputFixture ties repository,
 * database view, sink and controller together and collects each sentence the controller hands to
 * its callback, without checksum. Repository tests call store and then write; stream tests connect
 * N183Stream_event to the sink, begin a message or group, emit its items and end it before looking
 * at the sentences. Many tests then add a checksum and feed the sentences to a ParserFixture, so
 * that writer and reader are checked against each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/errors/QVNErrorCode.h"
#include "common/support/SixBit.h"
#include "standards/database/DBSections.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"
#include "standards/translation/engine/InstanceSet.h"
#include "standards/translation/output/N183Controller.h"
#include "standards/translation/output/N183FieldEncode.h"
#include "standards/translation/output/N183StreamOutput.h"
#include "standards/translation/ParserFixture.h"

namespace sentence_output_test_cases {

namespace {

// Radians in one degree; rates of turn are given to the stream in radians a second.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kKnot = 1852.0 / 3600.0;

// A positive count of decimals is an upper limit, so 12.0 with 2 decimals gives "12". A negative
// count is a minimum width filled with zeros, so 42 with -4 gives "0042". Exact halves round away
// from zero: -0.25 gives "-0.3" and 0.5 gives "1", where printf with its usual rounding to even
// would give "-0.2" and "0". A negative number that rounds to zero loses its sign.
TEST(SentenceOutputNumbers, DecimalsAreAMaximumAndNegativeDecimalsAWidth)
{
    struct Case {
        double number;
        std::int32_t decimals;
        const char* text;
    };
    const Case cases[] = {
        { 12.5, 2, "12.5" },
        { 12.0, 2, "12" },
        { 12.345, 2, "12.35" },
        { -0.25, 1, "-0.3" },
        { -0.01, 1, "0" },
        { 0.5, 0, "1" },
        { 42, -4, "0042" },
        { 7, -2, "07" },
    };
    for (const Case& c : cases) {
        char text[32];
        ASSERT_TRUE(N183Text_formatNumber(c.number, c.decimals, text, sizeof(text)));
        EXPECT_STREQ(text, c.text) << c.number;
    }
    char text[32];
    // 1e11 needs only 12 digits and would fit in the 32 bytes, so the refusal comes from the size
    // of the number and not from the buffer.
    EXPECT_FALSE(N183Text_formatNumber(1e11, 0, text, sizeof(text)));
}

// An "n2k" repository as the payload decoder fills it, a controller writing from it over a
// database that transmits every sentence, and the sentences it wrote.
class OutputFixture {
public:
    // Slots are planned before they are allocated, and the repository is ready before the
    // controller gets its address. The controller is given pointers to the members and to the
    // fixture itself, so the fixture has to stay where it was built.
    OutputFixture()
    {
        Repos_init(&repos);
        Repos_planSlotsDefault(&repos);
        Repos_allocate(&repos, kSinkChannelN2K);
        Sink_init(&sink);
        N183Controller_init(&controller, &repos, &database.view, &sink, &OutputFixture::onSentence, this);
    }
    ~OutputFixture() { Repos_free(&repos); }
    // A copy would carry a controller that points into the first fixture, and both destructors
    // would free the same repository storage.
    OutputFixture(const OutputFixture&) = delete;
    OutputFixture& operator=(const OutputFixture&) = delete;

    // Puts one valid number in the repository under its type, reference and instance. The number
    // is in the unit the tests use for that type, such as degrees for a latitude and metres for a
    // depth; DictionaryValue_set turns it into the stored form.
    void store(std::int32_t type, std::uint8_t reference, std::uint8_t instance, double number)
    {
        FieldValue v {};
        v.multiplier = 1;
        DictionaryValue_set(&v, type, number);
        v.status = FIELD_VALID;
        Repos_store(&repos, static_cast<std::uint32_t>(type), reference, instance, &v, 1);
    }

    // Stores a short text at reference 0, instance 0. A failed ASSERT leaves only this helper, not
    // the test that called it, so the test goes on with the text unset.
    void storeText(std::int32_t type, const std::string& text)
    {
        RepositoryCursor c;
        ASSERT_EQ(RepositoryCursor_open(&c, &repos, type, false), 0);
        ASSERT_TRUE(RepositoryCursor_find(&c, 0, 0, true));
        // Zero filled, so a text shorter than the slot is followed by zeros: "W72" becomes three
        // letters and five zero bytes. At most 8 bytes of the text are copied.
        std::uint8_t bytes[8] = {};
        std::memcpy(bytes, text.data(), text.size() < sizeof(bytes) ? text.size() : sizeof(bytes));
        RepositoryCursor_resetRead(&c);
        RepositoryCursor_write(&c, bytes, RepositoryCursor_valueSize(&c), FIELD_VALID, 1, 0, 0);
    }

    // Every emission the instance set plans for the sentence.
    int write(const char* letters)
    {
        const std::uint8_t* record = N183Section_findSentence(&database.view, letters);
        InstanceSet set;
        InstanceSet_fillForSentence(&set, &repos, &database.view, record);
        // Holds the result of the latest emission only. An earlier error is replaced by a later
        // success, and a set that plans nothing gives 0, which is why the tests look at the
        // collected sentences as well.
        int rc = 0;
        while (InstanceSet_next(&set) == 0) {
            rc = N183Controller_writeRecord(&controller, record, &set);
            InstanceSet_advance(&set);
        }
        return rc;
    }

    ParserFixture database;
    RepositoryContext repos {};
    DecodedItemSink sink {};
    N183Controller controller {};
    // In the order written, each ending at its last field. A test that parses one has to pass it
    // through withChecksum first.
    std::vector<std::string> sentences;

private:
    // Static because the controller takes a plain function; the user pointer brings the fixture
    // back. The text is copied by its length into a string of its own, so later sentences can't
    // change it.
    static void onSentence(void* user, N183Controller* c)
    {
        std::uint32_t length = 0;
        std::uint32_t stamp = 0;
        const char* text = N183Controller_sentence(c, &length, &stamp);
        static_cast<OutputFixture*>(user)->sentences.emplace_back(text, length);
    }
};

// Stores values, writes eight kinds of sentence and reads them all into one parser, so a check may
// be met by whichever sentence carries the value. Tolerances follow the decimals a sentence keeps,
// while the date and the local time offset must return exactly.
TEST(SentenceOutput, ValuesWrittenFromNmea2000ReadBackAsTheSameValues)
{
    OutputFixture out;
    out.store(RD_LatitudeWGS84, 0, 0, 52.5);
    out.store(RD_LongitudeWGS84, 0, 0, -4.123456);
    out.store(RD_SOG, 0, 0, 3.2);
    out.store(RD_COG, 0, 0, 1.5);
    out.store(RD_UTC, 0, 0, 12 * 3600 + 34 * 60 + 56.5);
    out.store(RD_Date, 0, 0, 19796);
    out.store(RD_HeadingSensor, 0, 0, 2.5);
    out.store(RD_WaterDepth, 0, 0, 12.34);
    out.store(RD_WaterDepthOffset, 0, 0, -0.5);
    out.store(RD_WindDirection, 2, 0, 5.0);
    out.store(RD_WindSpeed, 2, 0, 7.5);
    out.store(RD_SpeedWaterReferenced, 0, 0, 2.5);
    out.store(RD_XTE, 0, 0, -120.0);
    out.store(RD_LocalTimeOffset, 0, 0, -330);
    for (const char* letters : { "RMC", "GLL", "DPT", "HDT", "MWV", "VHW", "XTE", "ZDA" })
        EXPECT_EQ(out.write(letters), 0) << letters;
    // At least eight, because the instance set may plan more than one emission for a sentence.
    ASSERT_GE(out.sentences.size(), 8u);
    ParserFixture in;
    for (const std::string& s : out.sentences)
        EXPECT_EQ(in.input(withChecksum(s)), 0) << s;

    // The reference is part of the lookup: the wind values were stored under reference 2 and must
    // be read back under 2.
    struct Check {
        std::int32_t type;
        std::uint8_t reference;
        double value;
        double tolerance;
    };
    // The cross track tolerance is half a hundredth of a nautical mile, 9.26 m. For example, -120
    // m is 0.0648 miles; written as 0.06 it reads back as -111.12 m, which is 8.88 m off and still
    // accepted.
    const Check checks[] = {
        { RD_LatitudeWGS84, 0, 52.5, 1e-6 },
        { RD_LongitudeWGS84, 0, -4.123456, 1e-6 },
        { RD_SOG, 0, 3.2, 0.05 },
        { RD_COG, 0, 1.5, 1e-3 },
        { RD_UTC, 0, 12 * 3600 + 34 * 60 + 56.5, 0.01 },
        { RD_Date, 0, 19796, 0 },
        { RD_HeadingSensor, 0, 2.5, 1e-3 },
        { RD_WaterDepth, 0, 12.34, 0.05 },
        { RD_WaterDepthOffset, 0, -0.5, 0.05 },
        { RD_WindDirection, 2, 5.0, 1e-3 },
        { RD_WindSpeed, 2, 7.5, 0.05 },
        { RD_SpeedWaterReferenced, 0, 2.5, 0.01 },
        { RD_XTE, 0, -120.0, 1852 * 0.005 },
        { RD_LocalTimeOffset, 0, -330, 0 },
    };
    for (const Check& c : checks)
        EXPECT_NEAR(in.number(c.type, c.reference), c.value, c.tolerance) << "type " << c.type;
}

TEST(SentenceOutput, LatitudeHasItsMinutesAndHemisphere)
{
    OutputFixture out;
    out.store(RD_LatitudeWGS84, 0, 0, 52.5);
    out.store(RD_LongitudeWGS84, 0, 0, 5.999999999);
    out.store(RD_UTC, 0, 0, 3600);
    ASSERT_EQ(out.write("GLL"), 0);
    ASSERT_EQ(out.sentences.size(), 1u);
    // Minutes that round up to 60 carry into the next degree.
    EXPECT_EQ(out.sentences[0].substr(0, 31), "$GPGLL,5230.0000,N,00600.0000,E");
}

// The same latitude delta is stored in all three cases, but it changes the result only where the
// local datum is W72 and the reference W84. With equal codes the stored latitude is written as it
// is. The comparison ends at the N, so the longitude plays no part.
TEST(SentenceOutput, PositionsInALocalDatumAreWrittenInWgs84)
{
    struct Case {
        const char* local;
        const char* reference;
        const char* written;
    };
    const Case cases[] = {
        { "W72", "W84", "$GPGLL,5230.0600,N" }, // 0.001 degrees = 0.06 minutes added
        { "W84", "W84", "$GPGLL,5230.0000,N" },
        { "W72", "W72", "$GPGLL,5230.0000,N" },
    };
    for (const Case& c : cases) {
        OutputFixture out;
        out.store(RD_LatitudeWGS84, 0, 0, 52.5);
        out.store(RD_LongitudeWGS84, 0, 0, 5.0);
        out.store(RD_DatumLatitudeDelta, 0, 0, 0.001);
        out.storeText(RD_DatumLocalCode, c.local);
        out.storeText(RD_DatumReferenceCode, c.reference);
        ASSERT_EQ(out.write("GLL"), 0);
        ASSERT_EQ(out.sentences.size(), 1u);
        EXPECT_EQ(out.sentences[0].substr(0, 18), c.written) << c.local << " " << c.reference;
    }
}

// The sign goes into the steering letter and not into the number: -463 m is a quarter of a
// nautical mile, written as 0.25 with R.
TEST(SentenceOutput, NegativeCrossTrackErrorIsWrittenAtItsValue)
{
    OutputFixture out;
    out.store(RD_XTE, 0, 0, -1852 * 0.25);
    ASSERT_EQ(out.write("XTE"), 0);
    ASSERT_EQ(out.sentences.size(), 1u);
    EXPECT_NE(out.sentences[0].find(",0.25,R,N"), std::string::npos) << out.sentences[0];
}

TEST(SentenceOutput, AFieldWithoutValueKeepsItsUnitLetter)
{
    OutputFixture out;
    out.store(RD_WaterDepth, 0, 0, 3.0);
    ASSERT_EQ(out.write("DBT"), 0);
    ASSERT_EQ(out.sentences.size(), 1u);
    EXPECT_EQ(out.sentences[0], "$SDDBT,9.8,f,3,M,1.6,F");
    // A sentence none of whose counted fields has a value is not sent.
    OutputFixture empty;
    // The refusal shows twice: as the error code, and as a callback that never ran.
    EXPECT_EQ(empty.write("DBT"), QVN_ERR_TR_NOTHING_TO_SEND);
    EXPECT_TRUE(empty.sentences.empty());
}

// A GSV sentence has room for four satellites, so ten need three sentences of 4, 4 and 2. The
// repository instance numbers the satellite, and each sentence has to go on where the one before
// it stopped.
TEST(SentenceOutput, SatellitesInViewAreSpreadOverNumberedSentences)
{
    OutputFixture out;
    out.store(RD_GNSSNumSVsInView, 0, 0, 10);
    for (int i = 0; i < 10; ++i) {
        out.store(RD_GNSS_SatPRN, 0, static_cast<std::uint8_t>(i), i + 1);
        out.store(RD_GNSS_SatSNR, 0, static_cast<std::uint8_t>(i), 40);
    }
    ASSERT_EQ(out.write("GSV"), 0);
    ASSERT_EQ(out.sentences.size(), 3u);
    EXPECT_EQ(out.sentences[0].substr(0, 14), "$GPGSV,3,1,10,");
    EXPECT_EQ(out.sentences[2].substr(0, 14), "$GPGSV,3,3,10,");
    ParserFixture in;
    for (const std::string& s : out.sentences)
        EXPECT_EQ(in.input(withChecksum(s)), 0) << s;
    EXPECT_EQ(in.number(RD_GNSSNumSVsInView), 10);
    // Instance 9 was stored with PRN 10 and travels in the third sentence. Finding it at instance
    // 9 again shows that the reader counts on across the sentences.
    EXPECT_EQ(in.number(RD_GNSS_SatPRN, 0, 9), 10);
}

} // namespace

namespace {

// Replays a stream recorded from sentence input as if the NMEA 2000 side had begun it.
void replayAsNmea2000(OutputFixture& out, const ParserFixture& in, std::uint8_t messageId, std::uint8_t part)
{
    // The callback has to be in place before the message begins, or the controller would miss the
    // start of the stream.
    Sink_setChannelCallback(&out.sink, kSinkChannelN2K, &N183Stream_event, &out.controller);
    Sink_beginAISMessage(&out.sink, kSinkChannelN2K, messageId, part, 0);
    // Only values and bytes are passed on. Other recorded events are dropped, because this
    // function makes its own begin and end around the items.
    for (const SinkEvent& e : in.events) {
        if (e.event == SINK_EVENT_VALUE) {
            Sink_emitValue(&out.sink, e.type, &e.value);
        } else if (e.event == SINK_EVENT_BYTES) {
            ByteZoz view;
            // The view points into the recorded event, which outlives the call, so nothing is
            // copied here.
            byteZozInitView(&view, e.bytes.data(), e.bytes.size());
            Sink_emitItem(&out.sink, SINK_EVENT_BYTES, e.type, &view);
        }
    }
    Sink_end(&out.sink);
}

TEST(AISOutput, AStreamIsWrittenAsSentencesThatDecodeToTheSameMessage)
{
    struct Case {
        const char* sentence;
        std::uint8_t messageId;
        std::size_t sentences;
        std::uint32_t fill;
        std::size_t characters; // of the armoured payload, over all sentences
    };
    // The lengths follow from six bits a character. Messages 1 and 18 have 168 bits, exactly 28
    // characters with no fill. Message 5 has 424 bits, which takes 71 characters, or 426 bits, and
    // so 2 fill bits; it arrives as one long sentence and has to leave as two.
    const Case cases[] = {
        { "!AIVDM,1,1,,A,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0*30", 1, 1, 0, 28 },
        { "!AIVDM,1,1,1,B,53eaFL02?;fwTPm7V219E@R1@PE8E<622222221@9hG1A7?@NCPSlm3kc5DhH8888888880,2*7F", 5, 2, 2, 71 },
        { "!AIVDM,1,1,,B,B5MiOp0006g4up6:EV403wr5oP06,0*38", 18, 1, 0, 28 },
    };
    for (const Case& c : cases) {
        ParserFixture in;
        ASSERT_EQ(in.input(c.sentence), 0) << c.sentence;
        OutputFixture out;
        replayAsNmea2000(out, in, c.messageId, 0);
        ASSERT_EQ(out.sentences.size(), c.sentences) << c.sentence;
        const std::string& last = out.sentences.back();
        // With no checksum behind it, the fill digit is the last character. Only the last sentence
        // is checked, since the padding comes at the end of the whole payload.
        EXPECT_EQ(last.back() - '0', static_cast<int>(c.fill)) << last;
        std::size_t characters = 0;
        for (const std::string& s : out.sentences) {
            // The payload is the field before the fill bits.
            const std::size_t end = s.rfind(',');
            characters += end - s.rfind(',', end - 1) - 1;
        }
        EXPECT_EQ(characters, c.characters) << c.sentence;
        // One parser takes all the sentences in order, so that the two parts of message 5 are
        // joined again.
        ParserFixture again;
        for (const std::string& s : out.sentences)
            EXPECT_EQ(again.input(withChecksum(s)), 0) << s;
        for (const std::uint32_t type : { RD_AIS_MessageID, RD_AIS_UserID, RD_AIS_LatitudeWGS84, RD_AIS_LongitudeWGS84,
                 RD_AIS_SOG, RD_AIS_COG, RD_AIS_HeadingTrue, RD_AIS_Length, RD_AIS_Beam, RD_AIS_Draft }) {
            const SinkEvent* before = in.item(type);
            const SinkEvent* after = again.item(type);
            // An item the first decoding did not give must not appear in the second either.
            if (before == nullptr) {
                EXPECT_EQ(after, nullptr) << c.sentence << " type " << type;
                continue;
            }
            ASSERT_NE(after, nullptr) << c.sentence << " type " << type;
            // The status is compared even for values that can't be used, so "not available" has to
            // survive the round trip; the number is compared only when it is usable.
            EXPECT_EQ(after->value.status, before->value.status) << c.sentence << " type " << type;
            if (FieldValue_isUsable(&before->value)) {
                EXPECT_NEAR(plainNumber(after->value), plainNumber(before->value), 1e-6) << c.sentence << " type " << type;
            }
        }
        for (const std::uint32_t type : { RD_AIS_Name, RD_AIS_CallSign, RD_AIS_Destination }) {
            if (in.item(type) != nullptr) {
                ASSERT_NE(again.item(type), nullptr);
                // Compared byte for byte, padding included.
                EXPECT_EQ(again.item(type)->bytes, in.item(type)->bytes);
            }
        }
    }
}

// Values 0 and 1 are written as VDM, 2 and above as VDO. Up to 3, an odd value means channel B and
// an even one channel A; for 4 only the VDO is checked.
TEST(AISOutput, OwnVesselReportsGoOutAsVdo)
{
    for (const int transceiver : { 0, 1, 2, 3, 4 }) {
        ParserFixture in;
        ASSERT_EQ(in.input("!AIVDM,1,1,,A,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0*30"), 0);
        SinkEvent info { SINK_EVENT_VALUE, RD_AIS_TransceiverInfo, {}, {} };
        info.value.multiplier = 1;
        DictionaryValue_set(&info.value, RD_AIS_TransceiverInfo, transceiver);
        // Added behind the recorded items, so it reaches the controller last, yet still before the
        // Sink_end of the replay. The sentence start and channel therefore can't be settled before
        // the message ends.
        in.events.push_back(info);
        OutputFixture out;
        replayAsNmea2000(out, in, 1, 0);
        ASSERT_EQ(out.sentences.size(), 1u);
        const bool vdo = transceiver >= 2;
        EXPECT_EQ(out.sentences[0].substr(0, 6), vdo ? "!AIVDO" : "!AIVDM") << transceiver;
        if (transceiver <= 3) {
            EXPECT_NE(out.sentences[0].find(transceiver % 2 ? ",B," : ",A,"), std::string::npos) << out.sentences[0];
        }
    }
}

// The rate of turn indicator of a message 1 payload: 8 signed bits at bit 42.
int rateOfTurnIndicator(const std::string& sentence)
{
    const std::size_t end = sentence.rfind(',');
    // The text also takes in the comma and fill digit after the payload, which does no harm: bits
    // 42 to 47 are the whole of character 7, and bits 48 and 49 the top two of character 8.
    const std::string payload = sentence.substr(sentence.rfind(',', end - 1) + 1);
    int raw = 0;
    for (int bit = 42; bit < 50; ++bit)
        raw = raw << 1 | ((sixBitFromChar(payload[bit / 6]) >> (5 - bit % 6)) & 1);
    // Turns the 8 bits into a signed number: 241 becomes -15 and 128 becomes -128.
    return raw >= 128 ? raw - 256 : raw;
}

TEST(AISOutput, ARateOfTurnIsWrittenAsItsIndicatorOfAtMost127)
{
    // The indicator is 4.733 x the square root of the rate in degrees a minute, signed; 127
    // (720 degrees a minute) is the largest, -128 tells no rate.
    const double fastTurn = std::pow(127 / 4.733, 2); // what a received 127 reads as
    struct Case {
        double degreesPerMinute;
        bool available;
        int indicator;
    };
    const Case cases[] = {
        { 10, true, 15 }, // 4.733 x the square root of 10
        { -10, true, -15 },
        { 708, true, 126 },
        { 720, true, 127 },
        { fastTurn, true, 127 }, // a fast turn passed on keeps its indicator
        { -fastTurn, true, -127 },
        { 2000, true, 127 },
        { -2000, true, -127 },
        { 0, false, -128 },
    };
    for (const Case& c : cases) {
        // No sentence is parsed into this one; it only carries the two events built by hand to the
        // replay.
        ParserFixture in;
        SinkEvent mmsi { SINK_EVENT_VALUE, RD_AIS_UserID, {}, {} };
        mmsi.value = { 244710820, 0, 1, FIELD_VALID };
        in.events.push_back(mmsi);
        SinkEvent turn { SINK_EVENT_VALUE, RD_AIS_RateOfTurn, {}, {} };
        turn.value.multiplier = 1;
        // Without a rate the number stays 0 and only the status tells it. A writer that looked at
        // the number alone would send indicator 0, no turn, in place of -128.
        turn.value.status = c.available ? FIELD_VALID : FIELD_NOT_AVAILABLE;
        // From degrees a minute to radians a second: 10 becomes about 0.00291.
        if (c.available)
            DictionaryValue_set(&turn.value, RD_AIS_RateOfTurn, c.degreesPerMinute * kDegree / 60.0);
        in.events.push_back(turn);
        OutputFixture out;
        replayAsNmea2000(out, in, 1, 0);
        ASSERT_EQ(out.sentences.size(), 1u) << c.degreesPerMinute;
        EXPECT_EQ(rateOfTurnIndicator(out.sentences[0]), c.indicator) << out.sentences[0];
    }
}

} // namespace

namespace {

// A DSC call with its expansion as the NMEA 2000 decoder streams it.
void streamDscCall(OutputFixture& out, int symbols)
{
    Sink_setChannelCallback(&out.sink, kSinkChannelN2K, &N183Stream_event, &out.controller);
    Sink_beginGroup(&out.sink, kSinkChannelN2K, kSinkGroupDSC);
    auto value = [&out](std::uint32_t type, double number) {
        FieldValue v {};
        v.multiplier = 1;
        v.status = FIELD_VALID;
        DictionaryValue_set(&v, static_cast<std::int32_t>(type), number);
        Sink_emitValue(&out.sink, type, &v);
    };
    // The view borrows the caller's string, often a temporary that lives just until this call
    // returns, so the receiver has to take what it needs during the call.
    auto bytes = [&out](std::uint32_t type, const std::string& text) {
        ByteZoz view;
        byteZozInitView(&view, text.data(), text.size());
        Sink_emitItem(&out.sink, SINK_EVENT_BYTES, type, &view);
    };
    value(RD_DSC_FormatSymbol, 120);
    // Each byte stands for two decimal digits, so 7 is written as 07 and the five bytes give
    // 3380400790.
    bytes(RD_DSC_MessageAddress, std::string { 33, 80, 40, 7, 90 });
    value(RD_DSC_CategorySymbol, 100);
    value(RD_DSC_NatureOfDistressOrFirstTelecommand, 121);
    // Position and time are packed into digits: 42.5 north and 83.25 west become 1423008315, which
    // is quadrant 1, 42 degrees 30 minutes and 083 degrees 15 minutes. The time 20:21 becomes
    // 2021.
    value(RD_DSC_LatitudeOfVesselReported, 42.5);
    value(RD_DSC_LongitudeOfVesselReported, -83.25);
    value(RD_DSC_UTCTimeOfPosition, 20 * 3600 + 21 * 60);
    value(RD_DSC_EosSymbol, 117);
    for (int k = 0; k < symbols; ++k) {
        // Symbols count up from 100 and are written by their last two digits, so 100 appears as 00
        // and 101 as 01.
        value(RD_DSC_ExpansionFieldSymbol, 100 + k);
        bytes(RD_DSC_ExpansionFieldData, "45894494");
    }
    Sink_end(&out.sink);
}

TEST(DscOutput, ACallWithItsExpansionIsWrittenAsDscThenDse)
{
    OutputFixture out;
    streamDscCall(out, 2);
    ASSERT_EQ(out.sentences.size(), 2u);
    EXPECT_EQ(out.sentences[0].substr(0, 6), "$CDDSC");
    EXPECT_NE(out.sentences[0].find(",3380400790,"), std::string::npos) << out.sentences[0];
    EXPECT_NE(out.sentences[0].find(",1423008315,2021,"), std::string::npos) << out.sentences[0];
    EXPECT_EQ(out.sentences[1], "$CDDSE,1,1,R,3380400790,00,45894494,01,45894494");
}

// Six expansion symbols still fit in one DSE after the DSC. A seventh stops both sentences, so the
// DSC can't go out before the expansion is known to fit.
TEST(DscOutput, MoreThanSixExpansionSymbolsRefuseTheCall)
{
    OutputFixture six;
    streamDscCall(six, 6);
    EXPECT_EQ(six.sentences.size(), 2u);
    OutputFixture seven;
    streamDscCall(seven, 7);
    EXPECT_TRUE(seven.sentences.empty());
}

} // namespace

namespace {

// Only two of the statistics are streamed, and the sentence is still written. The time comes last
// in the stream though it is the first field of a GST, so values have to be held until the group
// ends.
TEST(StreamOutput, GnssErrorStatisticsBecomeAGstSentence)
{
    OutputFixture out;
    Sink_setChannelCallback(&out.sink, kSinkChannelN2K, &N183Stream_event, &out.controller);
    Sink_beginGroup(&out.sink, kSinkChannelN2K, kSinkGroupGST);
    auto value = [&out](std::uint32_t type, double number) {
        FieldValue v {};
        v.multiplier = 1;
        v.status = FIELD_VALID;
        DictionaryValue_set(&v, static_cast<std::int32_t>(type), number);
        Sink_emitValue(&out.sink, type, &v);
    };
    value(RD_GNSSPRES_RMSStdDevRange, 1.5);
    value(RD_GNSSPRES_StdDevLatitudeError, 2.2);
    value(RD_UTC, 3600 + 120 + 3);
    Sink_end(&out.sink);
    ASSERT_EQ(out.sentences.size(), 1u);
    ParserFixture in;
    ASSERT_EQ(in.input(withChecksum(out.sentences[0])), 0) << out.sentences[0];
    EXPECT_NEAR(plainNumber(in.item(RD_GNSSPRES_RMSStdDevRange)->value), 1.5, 0.05);
    EXPECT_NEAR(plainNumber(in.item(RD_GNSSPRES_StdDevLatitudeError)->value), 2.2, 0.05);
    // 3723 seconds is 01:02:03.
    EXPECT_NEAR(plainNumber(in.item(RD_UTC)->value), 3723, 0.01);
}

TEST(StreamOutput, TheProprietaryStatusBecomesAPucgSentence)
{
    OutputFixture out;
    Sink_setChannelCallback(&out.sink, kSinkChannelN2K, &N183Stream_event, &out.controller);
    Sink_beginProprietary(&out.sink, kSinkChannelN2K, 1);
    // Pairs of field index and number, not in index order: index 4 comes last. The 42, 7, 8, 9 and
    // 123456 appear in the sentence as numbers; the 99 of index 4 does not.
    const std::pair<std::uint32_t, std::int64_t> fields[] = { { 3, 0 }, { 5, 1 }, { 6, 42 }, { 8, 7 }, { 9, 8 },
        { 11, 9 }, { 12, 123456 }, { 4, 99 } };
    for (const auto& [index, number] : fields) {
        FieldValue v { number, 0, 1, FIELD_VALID };
        Sink_emitItem(&out.sink, SINK_EVENT_PROPRIETARY_FIELD, index, &v);
    }
    Sink_end(&out.sink);
    ASSERT_EQ(out.sentences.size(), 1u);
    EXPECT_EQ(out.sentences[0], "$PUCG,STEDS,R,42,7,8,9,123456");
}

} // namespace

namespace {

// Forty satellites at four a sentence make ten sentences, so both the total and the last sentence
// number need two digits. The second comparison is one character longer for that reason.
TEST(SentenceOutput, SentenceCountsAboveNineAreWrittenWhole)
{
    OutputFixture out;
    out.store(RD_GNSSNumSVsInView, 0, 0, 40);
    for (int i = 0; i < 40; ++i)
        out.store(RD_GNSS_SatPRN, 0, static_cast<std::uint8_t>(i), i + 1);
    ASSERT_EQ(out.write("GSV"), 0);
    ASSERT_EQ(out.sentences.size(), 10u);
    EXPECT_EQ(out.sentences[0].substr(0, 15), "$GPGSV,10,1,40,");
    EXPECT_EQ(out.sentences[9].substr(0, 16), "$GPGSV,10,10,40,");
}

} // namespace

namespace {

// Message 21 has 20 characters for the name and up to 14 more in an extension, 34 in all. The
// short name fits in the first part. The long one has 37 characters and has to come back as "NORTH
// CARDINAL BUOY OF THE OUTER B". Its 20th character is a space, which must not be lost where the
// two parts join.
TEST(AISOutput, AnAidToNavigationNameGoesOnInItsExtension)
{
    for (const std::string& name : { std::string("SHORT NAME"), std::string("NORTH CARDINAL BUOY OF THE OUTER BANK") }) {
        ParserFixture in;
        in.events.push_back({ SINK_EVENT_BYTES, RD_AIS_AToNName, {}, name });
        SinkEvent mmsi { SINK_EVENT_VALUE, RD_AIS_UserID, {}, {} };
        mmsi.value = { 992351000, 0, 1, FIELD_VALID };
        // The name is streamed ahead of the MMSI, the reverse of their order in the message, so
        // the writer has to place items by type and not by arrival.
        in.events.push_back(mmsi);
        OutputFixture out;
        replayAsNmea2000(out, in, 21, 0);
        ParserFixture again;
        for (const std::string& s : out.sentences)
            ASSERT_EQ(again.input(withChecksum(s)), 0) << s;
        ASSERT_NE(again.item(RD_AIS_AToNName), nullptr);
        std::string decoded = again.item(RD_AIS_AToNName)->bytes;
        // The @ character pads six-bit text, so the name ends at the first one. If there is none,
        // find gives npos and substr keeps the whole text.
        decoded = decoded.substr(0, decoded.find('@'));
        while (!decoded.empty() && decoded.back() == ' ')
            decoded.pop_back();
        EXPECT_EQ(decoded, name.substr(0, 34));
        EXPECT_EQ(plainNumber(again.item(RD_AIS_UserID)->value), 992351000);
    }
}

} // namespace

} // namespace sentence_output_test_cases
