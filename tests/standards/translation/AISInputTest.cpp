/*
 * Feeds AIS sentences through ParserFixture and checks the events its sink records. Each test
 * hands sentences to a fixture's input(), then looks items up with item(), itemNumber() or
 * messagesOf(), so the order of inputs to one fixture matters: parts waiting to be joined and the
 * tracked date carry over from one sentence to the next. Expected values come from reference JSON,
 * from a recorded log, or from payloads the helpers build bit by bit. The cases cover field
 * decoding, joining messages sent in parts, rate of turn, arrival dates without a year, and binary
 * messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors/QVNErrorCode.h"
#include "common/support/SixBit.h"
#include "standards/tables/AISCursor.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/ais/AISReassembly.h"
#include "standards/translation/ParserFixture.h"

namespace ais_input_test_cases {

namespace {

// Decoded angles are compared in radians and speeds in metres per second, while the references
// give degrees and knots. One knot is 1852 / 3600, about 0.514 m/s. Latitude and longitude are
// compared in degrees and need no factor.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kKnot = 1852.0 / 3600.0;

// The value of "key" in one line of the reference JSON: a number, or a string's characters.
bool jsonField(const std::string& line, const std::string& key, std::string* out)
{
    // The pattern includes both quotes, so looking for "name" cannot match inside "shipname". It
    // also expects exactly one space after the colon; a file written without that space would make
    // every key look absent.
    const std::string pattern = "\"" + key + "\": ";
    const std::size_t at = line.find(pattern);
    // A missing key leaves *out as it was, so callers must test the result before they use the
    // text.
    if (at == std::string::npos)
        return false;
    std::size_t start = at + pattern.size();
    if (line[start] == '"') {
        const std::size_t end = line.find('"', start + 1);
        *out = line.substr(start + 1, end - start - 1);
        return true;
    }
    // A bare value ends at the next comma or closing brace. If neither follows, find_first_of
    // gives npos and substr takes the rest of the line.
    const std::size_t end = line.find_first_of(",}", start);
    *out = line.substr(start, end - start);
    return true;
}

bool jsonNumber(const std::string& line, const std::string& key, double* out)
{
    std::string text;
    // A JSON null counts as absent here, just like a missing key. A caller that must tell the two
    // apart, as the rate of turn check does, uses jsonField and compares the text itself.
    if (!jsonField(line, key, &text) || text == "null")
        return false;
    *out = std::strtod(text.c_str(), nullptr);
    return true;
}

// What a parse handed the sink, one line an event, for comparing two parses.
std::vector<std::string> eventTexts(const ParserFixture& f)
{
    std::vector<std::string> texts;
    // Event kind, item type, value, status and bytes all go into the text, so two parses compare
    // equal only if they agree in each of these and in the order of events.
    for (const SinkEvent& e : f.events)
        texts.push_back(std::to_string(e.event) + " " + std::to_string(e.type) + " " + std::to_string(e.value.value)
            + " " + std::to_string(e.value.status) + " " + e.bytes);
    return texts;
}

// A text item without the padding ("@") and the trailing spaces of six-bit text.
std::string trimmed(const std::string& text)
{
    // Without an '@', find gives npos and the whole text is kept. The cut comes before the
    // trailing spaces are removed, so "ABC  @@@" becomes "ABC".
    std::string s = text.substr(0, text.find('@'));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// A missing item reads as NaN, which equals nothing and lies near nothing, so EXPECT_EQ and
// EXPECT_NEAR fail on it without a separate null check. A check with isnan alone therefore cannot
// tell a missing item from one without a usable number.
double itemNumber(const ParserFixture& f, std::uint32_t type)
{
    const SinkEvent* e = f.item(type);
    return e != nullptr ? plainNumber(e->value) : std::nan("");
}

// The not-available value is tested first because it differs by field: 360 for a course, 511 for a
// heading. A heading of 360 to 510 thus falls through to the last branch and must give no number.
// The ASSERT ends only this helper; the calling test goes on.
void expectAngle(const ParserFixture& f, std::uint32_t type, double degrees, double notAvailable, const std::string& what)
{
    if (degrees == notAvailable) {
        ASSERT_NE(f.item(type), nullptr) << what;
        EXPECT_EQ(f.item(type)->value.status, FIELD_NOT_AVAILABLE) << what;
    } else if (degrees < 360) {
        EXPECT_NEAR(itemNumber(f, type), degrees * kDegree, 1e-3) << what;
    } else {
        EXPECT_TRUE(std::isnan(itemNumber(f, type))) << what; // outside the field's range
    }
}

TEST(AISInput, EveryTypeExampleDecodesToItsReferenceValues)
{
    const std::string dir = QUOR_DATA_DIR;
    std::ifstream nmea(dir + "/ais/typeexamples.nmea");
    std::ifstream json(dir + "/ais/typeexamples.json");
    // Without this check a missing data file would just end the loop below before its first pass.
    ASSERT_TRUE(nmea.good() && json.good());
    std::string line;
    std::string reference;
    int described = 0;
    // The two files are paired by line number alone, so line n of the JSON must describe line n of
    // the sentences. Reading stops at the end of the shorter file.
    while (std::getline(nmea, line) && std::getline(json, reference)) {
        // Each line as the receiver wrote it, its own fields after the checksum.
        ParserFixture f;
        ASSERT_EQ(f.input(line), 0) << line;
        // The same sentence behind a receiver's backslash-led block reads alike.
        ParserFixture tagged;
        // Adding 3 to the position of '*' keeps the star and its two checksum digits and cuts the
        // receiver's own trailing fields, so the block follows the checksum directly.
        ASSERT_EQ(tagged.input(line.substr(0, line.find('*') + 3) + "\\s:r003669946,c:1325394060*1C\\"), 0)
            << line;
        EXPECT_EQ(eventTexts(tagged), eventTexts(f)) << line;
        double type = 0;
        ASSERT_TRUE(jsonNumber(reference, "type", &type));
        AISCursor cursor;
        AISCursor_reset(&cursor);
        // The tables themselves decide which expectations apply: a type for which the cursor finds
        // no fields must give no user ID, and the remaining checks are skipped for it.
        AISCursor_findMessage(&cursor, static_cast<std::uint8_t>(type), 0);
        const std::string what = "type " + std::to_string(static_cast<int>(type));
        if (AISCursor_fieldCount(&cursor) == 0) {
            // A message whose fields the AIS tables do not describe yields none of them.
            EXPECT_EQ(f.item(RD_AIS_UserID), nullptr) << what;
            continue;
        }
        ++described;
        EXPECT_EQ(f.count(SINK_EVENT_BEGIN), 1u) << what;
        EXPECT_EQ(f.count(SINK_EVENT_END), 1u) << what;
        EXPECT_EQ(itemNumber(f, RD_AIS_MessageID), type) << what;
        double mmsi = 0;
        ASSERT_TRUE(jsonNumber(reference, "mmsi", &mmsi));
        // An MMSI has at most nine digits, so a larger number in the 30-bit field must not come
        // out as a user ID.
        if (mmsi <= 999999999)
            EXPECT_EQ(itemNumber(f, RD_AIS_UserID), mmsi) << what;
        else
            EXPECT_TRUE(std::isnan(itemNumber(f, RD_AIS_UserID))) << what;
        double lat = 0;
        double lon = 0;
        // The item is tested as well as the reference, since the position is compared only where
        // the decoded message carries one.
        if (jsonNumber(reference, "lat", &lat) && jsonNumber(reference, "lon", &lon) && f.item(RD_AIS_LatitudeWGS84)) {
            // A latitude of 91 degrees is the code for no position, and both coordinates must then
            // be marked not available. Other values beyond 90 or 180 degrees are merely out of
            // range, where it is enough that one of the two gives no number.
            if (lat == 91.0) {
                EXPECT_EQ(f.item(RD_AIS_LatitudeWGS84)->value.status, FIELD_NOT_AVAILABLE) << what;
                EXPECT_EQ(f.item(RD_AIS_LongitudeWGS84)->value.status, FIELD_NOT_AVAILABLE) << what;
            } else if (std::fabs(lat) <= 90 && std::fabs(lon) <= 180) {
                EXPECT_NEAR(itemNumber(f, RD_AIS_LatitudeWGS84), lat, 1e-5) << what;
                EXPECT_NEAR(itemNumber(f, RD_AIS_LongitudeWGS84), lon, 1e-5) << what;
            } else {
                EXPECT_TRUE(std::isnan(itemNumber(f, RD_AIS_LatitudeWGS84))
                    || std::isnan(itemNumber(f, RD_AIS_LongitudeWGS84)))
                    << what;
            }
        }
        double speed = 0;
        if (jsonNumber(reference, "speed", &speed) && f.item(RD_AIS_SOG)) {
            // The aircraft's speed (message 9) counts whole knots; the reference reads it in tenths.
            const double knots = type == 9 ? speed * 10 : speed;
            EXPECT_NEAR(itemNumber(f, RD_AIS_SOG), knots * kKnot, 0.01) << what;
        }
        double course = 0;
        if (jsonNumber(reference, "course", &course) && f.item(RD_AIS_COG))
            expectAngle(f, RD_AIS_COG, course, 360, what + " course");
        // The rate of turn: the indicator is 4.733 x the square root of degrees per minute.
        std::string turn;
        // The text is read with jsonField rather than jsonNumber because null is a case of its own
        // here: the item must be present and marked not available, not left out.
        if (jsonField(reference, "turn", &turn)) {
            ASSERT_NE(f.item(RD_AIS_RateOfTurn), nullptr) << what;
            if (turn == "null") {
                EXPECT_EQ(f.item(RD_AIS_RateOfTurn)->value.status, FIELD_NOT_AVAILABLE) << what;
            } else {
                const double degreesPerMinute = std::strtod(turn.c_str(), nullptr);
                // Within one step (1/32000 rad/s) of the rate of turn resolution.
                EXPECT_NEAR(itemNumber(f, RD_AIS_RateOfTurn), degreesPerMinute * kDegree / 60.0, 3.2e-5) << what;
            }
        }
        double heading = 0;
        if (jsonNumber(reference, "heading", &heading))
            expectAngle(f, RD_AIS_HeadingTrue, heading, 511, what + " heading");
        std::string text;
        if (jsonField(reference, "shipname", &text)) {
            ASSERT_NE(f.item(RD_AIS_Name), nullptr) << what;
            EXPECT_EQ(trimmed(f.item(RD_AIS_Name)->bytes), text) << what;
        }
        if (jsonField(reference, "callsign", &text)) {
            ASSERT_NE(f.item(RD_AIS_CallSign), nullptr) << what;
            EXPECT_EQ(trimmed(f.item(RD_AIS_CallSign)->bytes), text) << what;
        }
        if (jsonField(reference, "name", &text)) {
            ASSERT_NE(f.item(RD_AIS_AToNName), nullptr) << what;
            // The reference writes the six-bit characters 31 and 39 as '-' and '`', which the
            // ITU table gives as '_' and the apostrophe.
            for (char& c : text)
                c = c == '-' ? '_' : (c == '`' ? '\'' : c);
            EXPECT_EQ(trimmed(f.item(RD_AIS_AToNName)->bytes), text) << what;
        }
        double bow = 0;
        double stern = 0;
        double port = 0;
        double starboard = 0;
        // The message gives distances from the antenna to bow and stern, while the items hold the
        // overall length and the distance from the stern. With 70 to the bow and 30 to the stern,
        // the length is 100 and the reference point lies 30 from aft. Beam and starboard distance
        // below work the same way.
        if (jsonNumber(reference, "to_bow", &bow) && jsonNumber(reference, "to_stern", &stern)) {
            EXPECT_NEAR(itemNumber(f, RD_AIS_Length), bow + stern, 0.1) << what;
            EXPECT_NEAR(itemNumber(f, RD_AIS_PositionRefAft), stern, 0.1) << what;
        }
        if (jsonNumber(reference, "to_port", &port) && jsonNumber(reference, "to_starboard", &starboard)) {
            EXPECT_NEAR(itemNumber(f, RD_AIS_Beam), port + starboard, 0.1) << what;
            EXPECT_NEAR(itemNumber(f, RD_AIS_PositionRefStarboard), starboard, 0.1) << what;
        }
    }
    // Keeps the test from passing with most examples skipped, should the tables stop describing
    // their types.
    EXPECT_GE(described, 16);
}

// Message 5 of the reference examples cut into two sentences.
const char* const kStaticPart1 = "!AIVDM,2,1,1,B,53eaFL02?;fwTPm7V219E@R1@PE8E<622222221@9hG1A7?@NCP,0";
// Both parts repeat the total of 2, the sequential ID 1 and channel B, which is what ties them
// together. The last field, 2, counts the fill bits that end the final character. Neither has a
// checksum, so the tests add one with withChecksum.
const char* const kStaticPart2 = "!AIVDM,2,2,1,B,Slm3kc5DhH8888888880,2";

TEST(AISInputReassembly, PartsWithOtherSentencesBetweenThemMakeOneMessage)
{
    ParserFixture f;
    EXPECT_EQ(f.input(withChecksum(kStaticPart1)), 0);
    EXPECT_EQ(f.input("$IIMWV,338,R,13.41,N,A*2C"), 0);
    EXPECT_EQ(f.input("$GPGGA,200255.00,5310.81257,N,00525.70577,E,2,09,1.12,3.5,M,45.7,M,,0000*5A"), 0);
    // The first part is accepted but held back, so nothing may reach the sink until the second
    // part completes the message.
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.input(withChecksum(kStaticPart2)), 0);
    ASSERT_EQ(f.count(SINK_EVENT_BEGIN), 1u);
    EXPECT_EQ(f.count(SINK_EVENT_END), 1u);
    ASSERT_NE(f.item(RD_AIS_Name), nullptr);
    EXPECT_EQ(trimmed(f.item(RD_AIS_Name)->bytes), "RUTH THERESA");
    EXPECT_EQ(trimmed(f.item(RD_AIS_Destination)->bytes), "BOSTON,USA");
    EXPECT_EQ(itemNumber(f, RD_AIS_UserID), 249190000);
    EXPECT_NEAR(itemNumber(f, RD_AIS_Length), 101, 0.1);
    EXPECT_NEAR(itemNumber(f, RD_AIS_Beam), 18, 0.1);
    EXPECT_NEAR(itemNumber(f, RD_AIS_Draft), 7.8, 0.01);
}

TEST(AISInputReassembly, TheChannelAndSentenceGiveTheTransceiverInformation)
{
    struct Case {
        const char* sentence;
        double transceiver;
    };
    // The payload is the same in each case, so only the sentence type and the channel field can
    // change the result. VDM gives 0 or 1 by channel and VDO gives 2 or 3, with '2' read as the
    // second channel; VDO with an empty channel field gives 4.
    const Case cases[] = {
        { "!AIVDM,1,1,,A,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0", 0 },
        { "!AIVDM,1,1,,B,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0", 1 },
        { "!AIVDO,1,1,,A,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0", 2 },
        { "!AIVDO,1,1,,2,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0", 3 },
        { "!AIVDO,1,1,,,15N1u<PP1FJuvSRHOE6QIwwh0HQ6,0", 4 },
    };
    for (const Case& c : cases) {
        ParserFixture f;
        ASSERT_EQ(f.input(withChecksum(c.sentence)), 0) << c.sentence;
        EXPECT_EQ(itemNumber(f, RD_AIS_TransceiverInfo), c.transceiver) << c.sentence;
    }
}

TEST(AISInputReassembly, ASecondPartWithoutItsFirstIsDropped)
{
    ParserFixture f;
    // An orphan part is reported as a sequence error rather than ignored, and it must not leave a
    // half-open message in the sink.
    EXPECT_EQ(f.input(withChecksum(kStaticPart2)), QVN_ERR_TR_SEQUENCE);
    EXPECT_TRUE(f.events.empty());
}

// Static reports in two sentences and a position report, as the receiver of the recorded AIS
// log sent them.
const char* const kHighwayA1 = "!AIVDM,2,1,5,A,56LWib02@5TGL`A22204A8T5@T>0PTLQL5V222162Rk8H58c0CA1ACAH8888,0*20";
const char* const kHighwayA2 = "!AIVDM,2,2,5,A,88888888880,2*21";
const char* const kElisabethB1 = "!AIVDM,2,1,6,B,53aN1ET000010S?7?N0DSCB0DhU<48E@R04h8E8N28314t0Ht3h000000000,0*72";
const char* const kElisabethB2 = "!AIVDM,2,2,6,B,00000000000,2*21";
const char* const kKoegelwieckA1 = "!AIVDM,2,1,2,A,53aGE04000010C;7CV0dtDLDiLTD<f222222220`0hN4540Ht3U1DThj1C2C,0*17";
const char* const kKoegelwieckA2 = "!AIVDM,2,2,2,A,Qp888888880,2*07";
const char* const kZeehondA1 = "!AIVDM,2,1,3,A,53aJJND000010CSW3<1`DDPtpB2222200000001510I44ujC008000000000,0*6F";
const char* const kZeehondA2 = "!AIVDM,2,2,3,A,00000000008,2*2F";
const char* const kPositionB = "!AIVDM,1,1,,B,13aGua?P00PHfERNFruh0?vN289E,0*35";

// What the reassembly tests compare of a message. The name stays empty for one that carries none,
// such as a position report. An MMSI of NaN equals nothing, not even itself, so a message without
// a user ID can never match an expected one.
struct DecodedMessage {
    double mmsi;
    std::string name;
    bool operator==(const DecodedMessage& o) const { return mmsi == o.mmsi && name == o.name; }
};

std::ostream& operator<<(std::ostream& os, const DecodedMessage& m)
{
    return os << m.mmsi << " '" << m.name << "'";
}

// The messages the streams carried, in the order they were sent.
std::vector<DecodedMessage> messagesOf(const ParserFixture& f)
{
    std::vector<DecodedMessage> out;
    for (const SinkEvent& e : f.events) {
        // Each BEGIN opens an entry, and later user ID and name events fill the newest one. This
        // relies on the sink receiving messages one after another, even when their sentences were
        // interleaved.
        if (e.event == SINK_EVENT_BEGIN)
            out.push_back({ std::nan(""), "" });
        else if (!out.empty() && e.event == SINK_EVENT_VALUE && e.type == RD_AIS_UserID)
            out.back().mmsi = plainNumber(e.value);
        else if (!out.empty() && e.event == SINK_EVENT_BYTES && e.type == RD_AIS_Name)
            out.back().name = trimmed(e.bytes);
    }
    return out;
}

TEST(AISInputReassembly, MessagesOfTwoChannelsAndSingleSentencesMayInterleave)
{
    const DecodedMessage highway { 432665000, "ADRIATIC HIGHWAY" };
    const DecodedMessage elisabeth { 244810070, "EH44 ELISABETH ALBER" };
    const DecodedMessage koegelwieck { 244700416, "KOEGELWIECK" };
    const DecodedMessage zeehond { 244750969, "ZEEHOND" };
    const DecodedMessage position { 244710820, "" };
    struct Case {
        const char* what;
        std::vector<const char*> sentences;
        std::vector<DecodedMessage> messages;
    };
    // Messages are expected in the order they are completed, not begun: with B inside A, the last
    // part of B arrives first, so elisabeth comes before highway. The case on one channel shows
    // that the sequential ID must also separate messages, as ids 2 and 3 are open on channel A
    // together.
    const Case cases[] = {
        { "channels A and B", { kHighwayA1, kElisabethB1, kHighwayA2, kElisabethB2 }, { highway, elisabeth } },
        { "B inside A", { kHighwayA1, kElisabethB1, kElisabethB2, kHighwayA2 }, { elisabeth, highway } },
        { "a single sentence between parts", { kHighwayA1, kPositionB, kHighwayA2 }, { position, highway } },
        { "one channel, two sequential ids", { kKoegelwieckA1, kZeehondA1, kKoegelwieckA2, kZeehondA2 },
            { koegelwieck, zeehond } },
        { "both channels and a single sentence", { kHighwayA1, kElisabethB1, kPositionB, kElisabethB2, kHighwayA2 },
            { position, elisabeth, highway } },
    };
    for (const Case& c : cases) {
        ParserFixture f;
        for (const char* sentence : c.sentences)
            EXPECT_EQ(f.input(sentence), 0) << c.what << ": " << sentence;
        EXPECT_EQ(messagesOf(f), c.messages) << c.what;
        EXPECT_EQ(f.count(SINK_EVENT_END), c.messages.size()) << c.what;
    }
}

TEST(AISInputReassembly, APartOnAnotherChannelOrWithAnotherIdJoinsNoMessage)
{
    // The part waiting has ID 5 on channel A. The first stray matches its ID but not its channel,
    // the second its channel but not its ID, so each proves that one of the two is checked.
    for (const char* stray : { "!AIVDM,2,2,5,B,88888888880,2", "!AIVDM,2,2,4,A,88888888880,2" }) {
        ParserFixture f;
        ASSERT_EQ(f.input(kHighwayA1), 0);
        EXPECT_EQ(f.input(withChecksum(stray)), QVN_ERR_TR_SEQUENCE) << stray;
        EXPECT_TRUE(f.events.empty()) << stray;
        // The message it did not belong to is still whole with its own part.
        ASSERT_EQ(f.input(kHighwayA2), 0);
        const std::vector<DecodedMessage> expected { { 432665000, "ADRIATIC HIGHWAY" } };
        EXPECT_EQ(messagesOf(f), expected) << stray;
    }
}

// The lines of a recorded log.
std::vector<std::string> logLines(const std::string& name)
{
    // A file that cannot be opened gives an empty list, not an error, so a test must check for
    // lines or for an expected count.
    std::ifstream in(std::string(QUOR_DATA_DIR) + "/logs/n0183/" + name);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The comma-separated fields of a sentence, the address field first.
std::vector<std::string> fieldsOf(const std::string& sentence)
{
    std::vector<std::string> fields;
    std::stringstream in(sentence);
    std::string field;
    // Empty fields between commas are kept, so positions hold: "!AIVDM,1,1,,B,payload,0*35" gives
    // seven fields with the channel at index 4 and the payload at index 5. An empty field after a
    // final comma is not returned.
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

bool isSingleVdm(const std::string& line)
{
    // rfind with position 0 can match only at the start, so this is a prefix test. Own ship's
    // !AIVDO sentences do not match.
    return line.rfind("!AIVDM,1,1,", 0) == 0;
}

bool isFirstOfTwoVdm(const std::string& line)
{
    return line.rfind("!AIVDM,2,1,", 0) == 0;
}

// Runs the lines through one fixture, so parts can find each other, and returns the messages as
// text. A multiset ignores order but keeps duplicates: moving a single sentence between two parts
// changes which message completes first, yet a lost or doubled message still shows.
std::multiset<std::string> decodedOf(const std::vector<std::string>& lines)
{
    ParserFixture f;
    for (const std::string& line : lines)
        f.input(line);
    std::multiset<std::string> out;
    for (const DecodedMessage& m : messagesOf(f)) {
        std::ostringstream text;
        text << m;
        out.insert(text.str());
    }
    return out;
}

TEST(AISInputRecordedLog, ASingleSentenceBetweenTheTwoPartsOfEveryMessageLosesNone)
{
    const std::vector<std::string> lines = logLines("ais-gps-merrimac.log");
    ASSERT_FALSE(lines.empty());
    // Each message in two sentences that a single-sentence message follows gets it between
    // its parts, as a receiver interleaving its channels sends them.
    std::vector<std::string> interleaved = lines;
    int moved = 0;
    // Lines A1, A2, S become A1, S, A2. Adding 2, plus the loop's own step, moves past the three
    // lines so that a swapped line is not moved again. Writing the bound as i + 2 < size avoids
    // the unsigned wrap of size - 2 on a short list.
    for (std::size_t i = 0; i + 2 < interleaved.size(); ++i) {
        if (isFirstOfTwoVdm(interleaved[i]) && isSingleVdm(interleaved[i + 2])) {
            std::swap(interleaved[i + 1], interleaved[i + 2]);
            ++moved;
            i += 2;
        }
    }
    // Without enough swaps the comparison below would hardly test interleaving.
    EXPECT_GE(moved, 10);
    const std::multiset<std::string> inOrder = decodedOf(lines);
    EXPECT_EQ(decodedOf(interleaved), inOrder);
    // Every message of a type the AIS tables describe, single or in parts, own ship's too.
    std::size_t described = 0;
    std::uint32_t type = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 6 || (f[0] != "!AIVDM" && f[0] != "!AIVDO"))
            continue;
        // Only the first sentence of a message starts with its type, so later parts keep the type
        // found before. A message is counted at its last sentence, where the part number equals
        // the total, and so counts once however many parts it has.
        if (f[2] == "1")
            type = sixBitFromChar(f[5][0]);
        AISCursor cursor;
        AISCursor_reset(&cursor);
        AISCursor_findMessage(&cursor, static_cast<std::uint8_t>(type), 0);
        if (f[1] == f[2] && AISCursor_fieldCount(&cursor) > 0)
            ++described;
    }
    std::size_t decoded = 0;
    // A message that began but gave no user ID prints as "nan" and is left out, so only messages
    // with decoded fields are set against the count from the tables.
    for (const std::string& m : inOrder)
        decoded += m.rfind("nan", 0) == 0 ? 0 : 1;
    EXPECT_EQ(decoded, described);
}

} // namespace

namespace {

constexpr double kRateOfTurnFactor = 4.733;

// The rate in radians per second that a rate of turn indicator tells (its square over 4.733
// squared, in degrees a minute, the sign kept).
double rateOfIndicator(int indicator)
{
    // An indicator of 127 gives 127 / 4.733 = 26.83, whose square is 720 degrees a minute, or
    // about 0.209 rad/s. Squaring loses the sign, so the negative branch puts it back.
    const double root = indicator / kRateOfTurnFactor;
    return (indicator < 0 ? -root * root : root * root) * kDegree / 60.0;
}

int indicatorOf(const std::string& payload)
{
    int raw = 0;
    // The indicator follows the type (6 bits), repeat (2), MMSI (30) and status (4), hence bit 42.
    // It fills character 7 and the top two bits of character 8, so the payload needs at least nine
    // characters.
    for (int bit = 42; bit < 50; ++bit)
        raw = raw << 1 | ((sixBitFromChar(payload[bit / 6]) >> (5 - bit % 6)) & 1);
    // The eight bits are a two's complement number: 129 reads as -127 and 128 as -128.
    return raw >= 128 ? raw - 256 : raw;
}

// The reference examples' position report (message 1) with another rate of turn indicator.
std::string positionReportTurning(int indicator)
{
    std::string payload = "15N1u<PP1FJuvSRHOE6QIwwh0HQ6";
    // The cast gives the two's complement bits, so -127 becomes 129, or 10000001. The loop writes
    // them highest bit first: 100000 into character 7 and 01 into the top of character 8, whose
    // other four bits stay as they were.
    const auto raw = static_cast<std::uint8_t>(indicator);
    for (int i = 0; i < 8; ++i) {
        const int bit = 42 + i;
        std::uint8_t value = sixBitFromChar(payload[bit / 6]);
        const auto mask = static_cast<std::uint8_t>(1 << (5 - bit % 6));
        value = (raw >> (7 - i)) & 1 ? value | mask : value & ~mask;
        payload[bit / 6] = sixBitToChar(value);
    }
    return withChecksum("!AIVDM,1,1,,A," + payload + ",0");
}

TEST(AISInputRateOfTurn, AFastTurnWithoutTurnIndicatorKeepsItsDirection)
{
    struct Case {
        int indicator;
        bool rate; // false: not available
    };
    const Case cases[] = {
        // Turning right (left) at more than 5 degrees in 30 s, no turn indicator: the sign
        // of the formula's 720 degrees a minute tells the side.
        { 127, true },
        { -127, true },
        { -128, false }, // no turn information
        { 126, true }, // 708 degrees a minute or more
        { -126, true },
        { 5, true },
        { 0, true },
    };
    for (const Case& c : cases) {
        const std::string sentence = positionReportTurning(c.indicator);
        // Checks the built sentence on its own first, so that a failure further down points to the
        // parser and not to the helper.
        ASSERT_EQ(indicatorOf(fieldsOf(sentence)[5]), c.indicator);
        ParserFixture f;
        ASSERT_EQ(f.input(sentence), 0) << sentence;
        const SinkEvent* turn = f.item(RD_AIS_RateOfTurn);
        ASSERT_NE(turn, nullptr) << c.indicator;
        if (!c.rate) {
            EXPECT_EQ(turn->value.status, FIELD_NOT_AVAILABLE) << c.indicator;
            continue;
        }
        EXPECT_EQ(turn->value.status, FIELD_VALID) << c.indicator;
        EXPECT_NEAR(plainNumber(turn->value), rateOfIndicator(c.indicator), 3.2e-5) << c.indicator;
    }
}

TEST(AISInputRateOfTurn, EveryPositionReportOfARecordedLogReadsAsItsIndicator)
{
    ParserFixture f;
    int fast = 0;
    int reports = 0;
    for (const std::string& line : logLines("ais-gps-merrimac.log")) {
        // Cleared before each line so that item() finds only this line's rate of turn. The fixture
        // itself is kept, and with it whatever the parser remembers between sentences.
        f.events.clear();
        f.input(line);
        const std::vector<std::string> fields = fieldsOf(line);
        // Position reports with a rate of turn are types 1 to 3, and the first payload character
        // holds the type.
        if (!isSingleVdm(line) || fields.size() < 6 || sixBitFromChar(fields[5][0]) > 3)
            continue;
        ++reports;
        const int indicator = indicatorOf(fields[5]);
        const SinkEvent* turn = f.item(RD_AIS_RateOfTurn);
        ASSERT_NE(turn, nullptr) << line;
        fast += indicator == 127 || indicator == -127 ? 1 : 0;
        if (indicator == -128) {
            EXPECT_EQ(turn->value.status, FIELD_NOT_AVAILABLE) << line;
        } else {
            EXPECT_NEAR(plainNumber(turn->value), rateOfIndicator(indicator), 3.2e-5) << line;
        }
    }
    // Exact counts, so a missing log or a filter that skips reports fails here instead of passing
    // with fewer comparisons.
    EXPECT_EQ(reports, 542);
    EXPECT_EQ(fast, 20); // the log's reports turning fast without a turn indicator
}

// A binary broadcast (message 8) of the longest length the AIS standard allows, five slots,
// over three sentences; and one armour character more.
std::string binaryBroadcastPayload(std::size_t characters)
{
    std::string payload = "803Ovrh0EP"; // message 8, MMSI, spare and the first data bits
    // The filler depends only on the position, so the payload is the same on every run: the
    // character at index 10 has the value 10, and after 63 the values start again at 0 to stay
    // within six bits. Asking for fewer than the ten starting characters still gives ten.
    while (payload.size() < characters)
        payload += static_cast<char>(sixBitToChar(static_cast<std::uint8_t>(payload.size() % 64)));
    return payload;
}

void inputInSentences(ParserFixture& f, const std::string& payload, std::size_t perSentence)
{
    // Rounds up, so 121 characters at 60 a sentence make (121 + 59) / 60 = 3 sentences; substr
    // shortens the last chunk. The parts share ID 7 and channel A. Results of input() are not
    // checked here because a message that is too long goes through this helper too.
    const std::size_t total = (payload.size() + perSentence - 1) / perSentence;
    for (std::size_t i = 0; i < total; ++i) {
        const std::string chunk = payload.substr(i * perSentence, perSentence);
        f.input(withChecksum("!AIVDM," + std::to_string(total) + "," + std::to_string(i + 1) + ",7,A," + chunk + ","
            + "0"));
    }
}

TEST(AISInputReassembly, TheLongestMessageIsKeptWholeAndALongerOneDropped)
{
    {
        ParserFixture f;
        inputInSentences(f, binaryBroadcastPayload(kAISMaxPayloadCharacters), 60);
        ASSERT_EQ(f.count(SINK_EVENT_BEGIN), 1u);
        EXPECT_EQ(itemNumber(f, RD_AIS_MessageID), 8);
        // The data starts after 40 bits: type (6), repeat (2), MMSI (30) and spare (2). The size
        // item counts bits, while the field itself is stored as bytes, hence the division by 8
        // below.
        EXPECT_EQ(itemNumber(f, RD_AIS_BinaryDataFieldSize1), kAISMaxPayloadBits - 40);
        ASSERT_NE(f.item(RD_AIS_BinaryDataField1), nullptr);
        EXPECT_EQ(f.item(RD_AIS_BinaryDataField1)->bytes.size(), (kAISMaxPayloadBits - 40) / 8);
    }
    ParserFixture f;
    inputInSentences(f, binaryBroadcastPayload(kAISMaxPayloadCharacters + 1), 60);
    EXPECT_EQ(f.item(RD_AIS_BinaryDataField1), nullptr);
}

// Message 5 with an ETA of 14 March, 07:30, and the rest of it zero.
std::string staticMessageWithEta()
{
    std::uint8_t bits[54] = {}; // 424 bits and the 2 fill bits of the last character
    // Writes a value with its highest bit first, as AIS fields are laid out. put(0, 6, 5) sets
    // bits 3 and 5, making the first byte 0x14. Bits are only ever set, so each field must be
    // written once, over zeros.
    auto put = [&bits](int at, int width, std::uint32_t value) {
        for (int i = 0; i < width; ++i) {
            if ((value >> (width - 1 - i)) & 1)
                bits[(at + i) / 8] |= static_cast<std::uint8_t>(0x80 >> ((at + i) % 8));
        }
    };
    put(0, 6, 5);
    put(8, 30, 123456789);
    put(274, 4, 3); // month
    put(278, 5, 14); // day
    put(283, 5, 7); // hour
    put(288, 6, 30); // minute
    std::string payload;
    // 71 characters hold 426 bits, two more than the message, which is why the sentence ends with
    // a fill count of 2. The 54 bytes of the array hold 432 bits, so the last character still
    // reads within it.
    for (int c = 0; c < 71; ++c) {
        std::uint32_t value = 0;
        for (int i = 0; i < 6; ++i) {
            const int bit = c * 6 + i;
            value = value << 1 | ((bits[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        payload += sixBitToChar(static_cast<std::uint8_t>(value));
    }
    return withChecksum("!AIVDM,1,1,,A," + payload + ",2");
}

TEST(AISInputDates, AnEtaTakesItsYearFromTheTrackedDateOrHasNone)
{
    {
        // No date known: an ETA without a year is no date at all, not one of a fixed year.
        ParserFixture f;
        ASSERT_EQ(f.input(staticMessageWithEta()), 0);
        ASSERT_NE(f.item(RD_AIS_EstimatedArrivalDate), nullptr);
        EXPECT_EQ(f.item(RD_AIS_EstimatedArrivalDate)->value.status, FIELD_NOT_AVAILABLE);
        // The time of day needs no year, so 07:30 still arrives as 27000 seconds although the date
        // is not available.
        EXPECT_NEAR(itemNumber(f, RD_AIS_EstimatedArrivalTime), 7 * 3600 + 30 * 60, 0.01);
    }
    struct Case {
        const char* rmcDate; // ddmmyy
        double etaDays; // 14 March of the year expected
    };
    // Dates count days from 1 January 1970. 14 March 2024 is day 19723 + 73 = 19796, and a year
    // later is 365 more, 20161, as 29 February 2024 falls before both.
    const Case cases[] = {
        { "010224", 19796 }, // tracked 1 Feb 2024: March lies ahead, 2024
        { "010624", 20161 }, // tracked 1 Jun 2024: March has passed, 2025
    };
    for (const Case& c : cases) {
        ParserFixture f;
        // The RMC sentence has to come first and go to the same fixture, since it supplies the
        // date from which the ETA takes its year.
        f.input(withChecksum(std::string("$GPRMC,120000,A,5310.8,N,00525.7,E,0.0,0.0,") + c.rmcDate + ",,,A"));
        ASSERT_EQ(f.input(staticMessageWithEta()), 0);
        EXPECT_EQ(itemNumber(f, RD_AIS_EstimatedArrivalDate), c.etaDays) << c.rmcDate;
    }
}

} // namespace

namespace {

TEST(AISInputBinary, AddressedAndBroadcastSentencesCarryOnlyTheBinaryData)
{
    struct Case {
        const char* sentence;
        double messageId;
        double destinationIndicator;
        double binaryFlag;
    };
    // The addressed sentence has a destination MMSI before the channel that the broadcast ones
    // lack, so the payload sits one field later. The destination indicator is 1 only for the
    // addressed case.
    const Case cases[] = {
        { "!AIABM,1,1,0,123456789,1,6,0P00,2", 6, 1, 1 },
        { "!AIBBM,1,1,0,2,8,0P00,2", 8, 0, 1 },
        { "!AIBBM,1,1,0,2,70,0P00,2", 25, 0, 0 }, // 70 is message 25 with application-coded data
    };
    for (const Case& c : cases) {
        ParserFixture f;
        ASSERT_EQ(f.input(withChecksum(c.sentence)), 0) << c.sentence;
        EXPECT_EQ(f.count(SINK_EVENT_BEGIN), 1u) << c.sentence;
        EXPECT_EQ(itemNumber(f, RD_AIS_MessageID), c.messageId) << c.sentence;
        EXPECT_EQ(itemNumber(f, RD_AIS_DestinationIndicator), c.destinationIndicator) << c.sentence;
        EXPECT_EQ(itemNumber(f, RD_AIS_BinaryDataFlag), c.binaryFlag) << c.sentence;
        // Four armour characters make three bytes, the first 000000 10 from "0P".
        ASSERT_NE(f.item(RD_AIS_BinaryDataField1), nullptr) << c.sentence;
        // '0' stands for 000000 and 'P' for 100000, so the first eight bits are 00000010, or 2. A
        // result that still carried message header bits before the data would start with another
        // byte.
        EXPECT_EQ(f.item(RD_AIS_BinaryDataField1)->bytes.substr(0, 1), std::string(1, '\x02')) << c.sentence;
    }
}

} // namespace

} // namespace ais_input_test_cases
