/*
 * Exercises the path of an NMEA 0183 sentence from raw text to stored value. The first test calls
 * the splitter directly, for checksum, address and field rules; the others push whole sentences
 * through a ParserFixture and read its repository or its recorded events. Messages of several
 * sentences keep state inside the parser, so in those tests the order of the inputs is the thing
 * under test. Tests that need a clean start create their own fixture, and the log replay uses one
 * per log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "common/errors/QVNErrorCode.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/input/SentenceFields.h"
#include "standards/translation/ParserFixture.h"

namespace sentence_input_test_cases {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kKnot = 1852.0 / 3600.0;
// Reference numbers under which the repository files a value. The same quantity can be held under
// several at once, so reading with the wrong one finds nothing or another value.
constexpr std::uint8_t kTrue = 0;
constexpr std::uint8_t kMagnetic = 1;
constexpr std::uint8_t kApparent = 2;

TEST(SentenceFields, ChecksumAndAddressAreCheckedWhereSentencesEnter)
{
    struct Case {
        const char* text;
        int result;
    };
    const Case cases[] = {
        { "$IIMWV,338,R,13.41,N,A*2C", 0 },
        { "$IIMWV,338,R,13.41,N,A*2c", 0 }, // hex digits in either case
        { "$IIMWV,338,R,13.41,N,A*2C\r\n", 0 },
        { "$IIMWV,338,R,13.41,N,A", 0 }, // the checksum is optional
        { "$IIMWV,338,R,13.41,N,A*2D", QVN_ERR_BAD_CHECKSUM },
        { "$IIMWV,339,R,13.41,N,A*2C", QVN_ERR_BAD_CHECKSUM }, // a corrupted field
        { "$IIMWV,338,R,13.41,N,A*2", QVN_ERR_BAD_CHECKSUM },
        { "$IIMWV,338,R,13.41,N,A*ZZ", QVN_ERR_BAD_CHECKSUM },
        // A receiver's own fields after the checksum, which still covers the sentence alone.
        { "!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,0*28,d-109,S2105,t050056.00,r003669946\r\n", 0 },
        { "!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,0*29,d-109,S2105", QVN_ERR_BAD_CHECKSUM },
        { "!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,1*28,d-109,S2105", QVN_ERR_BAD_CHECKSUM },
        { "$IIMWV,338,R,13.41,N,A*2C0", QVN_ERR_BAD_CHECKSUM }, // three digits are no checksum
        // Any other text after the checksum is the receiver's, however it begins.
        { "!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,0*28\\s:r003669946,c:1325394060*1C\\", 0 },
        { "!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,0*29\\s:r003669946", QVN_ERR_BAD_CHECKSUM },
        { "$IIMWV,338,R,13.41,N,A*2C rx 12", 0 },
        { "IIMWV,338,R,13.41,N,A", QVN_ERR_TR_MALFORMED_FIELD },
        { "$IIMW,338", QVN_ERR_TR_MALFORMED_FIELD },
        { "$", QVN_ERR_TR_MALFORMED_FIELD },
    };
    for (const Case& c : cases) {
        SentenceFields s;
        EXPECT_EQ(SentenceFields_split(&s, c.text, static_cast<std::uint32_t>(std::strlen(c.text))), c.result) << c.text;
    }
    SentenceFields s;
    // The address and its comma add seven characters to a run already as long as the limit, so the
    // text is too long whatever the limit is.
    const std::string longText = "$IIMWV," + std::string(kSentenceMaxText, '1');
    EXPECT_EQ(SentenceFields_split(&s, longText.c_str(), static_cast<std::uint32_t>(longText.size())),
        QVN_ERR_TR_TEXT_TOO_LONG);

    const char* text = "$GPRMC,1,,3*00";
    // The length of 11 ends the text before "*00", so that wrong checksum is not seen. The length
    // decides where a sentence stops, not the terminator.
    ASSERT_EQ(SentenceFields_split(&s, text, 11), 0);
    EXPECT_STREQ(s.talker, "GP");
    EXPECT_STREQ(s.formatter, "RMC");
    // Fields are counted after the address, and empty ones count: "1", "" and "3".
    ASSERT_EQ(s.count, 3u);
    EXPECT_STREQ(SentenceFields_at(&s, 1), "");
    EXPECT_STREQ(SentenceFields_at(&s, 2), "3");
    // An index past the last field gives an empty string, so callers can read optional trailing
    // fields without checking the count.
    EXPECT_STREQ(SentenceFields_at(&s, 7), "");
    // The receiver's fields are no fields of the sentence.
    const std::string received
        = "!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,0*28,d-109,S2105," + std::string(kSentenceMaxText, 'x');
    // The whole text is longer than kSentenceMaxText yet accepted, because the limit does not
    // cover what follows the checksum.
    ASSERT_EQ(SentenceFields_split(&s, received.c_str(), static_cast<std::uint32_t>(received.size())), 0);
    EXPECT_EQ(s.count, 6u);
    EXPECT_STREQ(SentenceFields_at(&s, 5), "0");
    const char* proprietary = "$PUCG,STEDS,S";
    // After the 'P' of a proprietary address there is no two-letter talker; the three letters that
    // follow are the formatter.
    ASSERT_EQ(SentenceFields_split(&s, proprietary, 13), 0);
    EXPECT_TRUE(s.proprietary);
    EXPECT_STREQ(s.formatter, "UCG");
}

struct Expected {
    const char* sentence;
    std::int32_t type;
    std::uint8_t reference;
    double value;
    // Zero demands an exact match, used for whole numbers such as dates and time offsets.
    double tolerance;
};

// Values worked out by hand from the sentence text, in NMEA 2000 units (degrees of latitude and
// longitude, radians, metres, metres per second, seconds of the day, days since 1970).
TEST(SentenceInput, RealSentencesStoreTheirValuesInNmea2000Units)
{
    // Some expected values need a conversion. 5310.81257 is 53 degrees and 10.81257 minutes, about
    // 53.18021 degrees. A ZDA zone of -05,30 is stored as +330: the minutes take the sign of the
    // hours, and the total is then negated, just as 02,00 becomes -120. For cross-track error the
    // letter sets the sign: R gives a negative distance, L a positive one. The date 160414 is 16
    // April 2014, day 16176. The RMC sentence is repeated because each row checks a single value.
    const Expected cases[] = {
        { "$GPRMC,200255.00,A,5310.81257,N,00525.70577,E,0.021,,160414,,,D*7E", RD_LatitudeWGS84, 0,
            53 + 10.81257 / 60, 1e-7 },
        { "$GPRMC,200255.00,A,5310.81257,N,00525.70577,E,0.021,,160414,,,D*7E", RD_LongitudeWGS84, 0,
            5 + 25.70577 / 60, 1e-7 },
        { "$GPRMC,200255.00,A,5310.81257,N,00525.70577,E,0.021,,160414,,,D*7E", RD_SOG, 0, 0.021 * kKnot, 0.01 },
        { "$GPRMC,200255.00,A,5310.81257,N,00525.70577,E,0.021,,160414,,,D*7E", RD_UTC, 0, 20 * 3600 + 2 * 60 + 55,
            1e-3 },
        { "$GPRMC,200255.00,A,5310.81257,N,00525.70577,E,0.021,,160414,,,D*7E", RD_Date, 0, 16176, 0 },
        { "$GPGLL,6005.071,N,02332.346,E,095559,A,D*43", RD_LatitudeWGS84, 0, 60 + 5.071 / 60, 1e-7 },
        { "$GPGLL,6005.071,N,02332.346,E,095559,A,D*43", RD_LongitudeWGS84, 0, 23 + 32.346 / 60, 1e-7 },
        { "$IIMWV,338,R,13.41,N,A*2C", RD_WindDirection, kApparent, 338 * kDegree, 1e-4 },
        { "$IIMWV,338,R,13.41,N,A*2C", RD_WindSpeed, kApparent, 13.41 * kKnot, 0.01 },
        { "$IIDBT,034.25,f,010.44,M,005.64,F*27", RD_WaterDepth, 0, 10.44, 0.01 },
        { "$04HDM,186.5,M*2C", RD_HeadingSensor, kMagnetic, 186.5 * kDegree, 1e-4 },
        { "$24HDG,182.1,00.0,E,00.0,E*45", RD_HeadingSensor, kMagnetic, 182.1 * kDegree, 1e-4 },
        { "$IIVHW,,T,,M,06.11,N,11.31,K*51", RD_SpeedWaterReferenced, 0, 6.11 * kKnot, 0.01 },
        { "$IIVTG,224.44,T,224.44,M,5.81,N,,,D*68", RD_COG, kTrue, 224.44 * kDegree, 1e-4 },
        { "$IIVTG,224.44,T,224.44,M,5.81,N,,,D*68", RD_SOG, 0, 5.81 * kKnot, 0.01 },
        { "$IIMWD,,,,,08.16,N,04.20,M*54", RD_WindSpeed, kTrue, 8.16 * kKnot, 0.01 },
        { "$IIHDT,274.3,T", RD_HeadingSensor, kTrue, 274.3 * kDegree, 1e-4 },
        { "$GPXTE,A,A,0.25,R,N,D", RD_XTE, 0, -0.25 * 1852, 0.01 },
        { "$GPXTE,A,A,0.25,L,N,D", RD_XTE, 0, 0.25 * 1852, 0.01 },
        { "$IIMTW,18.5,C", RD_Temperature, 0, 18.5 + 273.15, 0.01 },
        { "$GPZDA,201530.00,04,07,2002,-05,30", RD_LocalTimeOffset, 0, 330, 0 },
        { "$GPZDA,201530.00,04,07,2002,02,00", RD_LocalTimeOffset, 0, -120, 0 },
        { "$GPZDA,201530.00,04,07,2002,-05,30", RD_Date, 0, 11872, 0 },
        { "$IIRSA,10.5,A,-3.0,A", RD_RudderAngle, 0, 10.5 * kDegree, 1e-4 },
    };
    for (const Expected& c : cases) {
        // A new fixture for each row, so a value stored by an earlier sentence cannot satisfy a
        // later check.
        ParserFixture f;
        ASSERT_EQ(f.initResult, 0);
        EXPECT_EQ(f.input(c.sentence), 0) << c.sentence;
        EXPECT_NEAR(f.number(c.type, c.reference), c.value, c.tolerance) << c.sentence << " type " << c.type;
    }
}

TEST(SentenceInput, PortRudderIsInstanceOne)
{
    ParserFixture f;
    f.input("$IIRSA,10.5,A,-3.0,A");
    // The second angle of the sentence goes to instance 1; the first, 10.5, goes to instance 0, as
    // the table above checks.
    EXPECT_NEAR(f.number(RD_RudderAngle, 0, 1), -3.0 * kDegree, 1e-4);
}

TEST(SentenceInput, StatusLetterOtherThanAMarksTheValuesInvalid)
{
    ParserFixture f;
    // The numbers themselves are well formed, so the invalid status comes from the letters. The
    // types are still written, with a status that makes them unusable, rather than left out.
    f.input(withChecksum("$GPRMC,200255.00,V,5310.81257,N,00525.70577,E,0.021,12.0,160414,,,N"));
    for (const std::int32_t type : { RD_LatitudeWGS84, RD_LongitudeWGS84, RD_SOG })
        EXPECT_EQ(f.status(type), FIELD_INVALID) << type;
    EXPECT_EQ(f.status(RD_COG, kTrue), FIELD_INVALID);
}

// Each case leaves the type without a usable value.
TEST(SentenceInput, MissingOrWrongLettersGiveNoValue)
{
    struct Case {
        const char* sentence;
        std::int32_t type;
        std::uint8_t reference;
    };
    // A bad letter or number costs only the value it belongs to, so input still returns 0 for
    // these sentences. A stray character, as in 60x5.071, voids the whole number instead of ending
    // it early.
    const Case cases[] = {
        { "$HCHDG,182.1,3.5,,2.0,E", RD_MagneticDeviation, 0 }, // empty direction letter
        { "$HCHDG,182.1,3.5,E,2.0,", RD_MagneticVariation, 0 },
        { "$GPXTE,A,A,0.25,,N,D", RD_XTE, 0 },
        { "$IIMWV,338,,13.41,N,A", RD_WindSpeed, 255 },
        { "$IIMWV,338,R,13.41,,A", RD_WindSpeed, kApparent }, // empty unit letter
        { "$IIMTW,65.0,F", RD_Temperature, 0 }, // the row allows only Celsius
        { "$GPZDA,201530.00,04,07,2002,-05,60", RD_LocalTimeOffset, 0 }, // minutes of 60 are no offset
        { "$GPZDA,201530.00,04,07,2002,-05,75", RD_LocalTimeOffset, 0 },
        { "$GPGLL,60x5.071,N,02332.346,E,095559,A,D", RD_LatitudeWGS84, 0 },
    };
    for (const Case& c : cases) {
        ParserFixture f;
        EXPECT_EQ(f.input(c.sentence), 0) << c.sentence;
        EXPECT_TRUE(std::isnan(f.number(c.type, c.reference))) << c.sentence;
    }
    // The fields beside them are still taken.
    ParserFixture f;
    // The missing letter belongs to the deviation of 3.5, so the variation of 2.0 E must still
    // arrive.
    f.input("$HCHDG,182.1,3.5,,2.0,E");
    EXPECT_NEAR(f.number(RD_MagneticVariation), 2.0 * kDegree, 1e-4);
}

TEST(SentenceInput, EmptyNumericFieldStoresNotAvailable)
{
    ParserFixture f;
    f.input("$IIVHW,,T,,M,06.11,N,11.31,K");
    // The empty depth is recorded as not available, while the offset of 0.5 beside it is stored as
    // usual.
    f.input("$IIDPT,,0.5,100");
    EXPECT_EQ(f.status(RD_WaterDepth), FIELD_NOT_AVAILABLE);
    EXPECT_NEAR(f.number(RD_WaterDepthOffset), 0.5, 0.001);
}

TEST(SentenceInput, SentencesTheSectionDoesNotReceiveAreIgnored)
{
    // MWV is a known sentence with reception switched off and XYZ is unknown; both give the same
    // result code.
    ParserFixture f({ "MWV" });
    EXPECT_EQ(f.input("$IIMWV,338,R,13.41,N,A*2C"), QVN_ERR_TR_NO_RECORD);
    EXPECT_EQ(f.input("$IIXYZ,1,2,3"), QVN_ERR_TR_NO_RECORD);
    EXPECT_TRUE(std::isnan(f.number(RD_WindSpeed, kApparent)));
    // The proprietary sentence needs the parser's option, which set-up leaves off.
    EXPECT_EQ(f.input("$PUCG,STEDS,S,1,2,3,4,5"), QVN_ERR_TR_NO_RECORD);
    EXPECT_TRUE(f.events.empty());
    // The option is set on the running parser and takes effect with the next sentence, without a
    // new initialisation.
    f.parser.options |= kParserOptionProprietary;
    EXPECT_EQ(f.input("$PUCG,STEDS,R,1,2,,4,123456789"), 0);
    // STEDS, R, 1, 2, an empty field, 4 and 123456789 make seven fields. One other event comes
    // before them, so field n is events[n + 1].
    ASSERT_EQ(f.count(SINK_EVENT_PROPRIETARY_FIELD), 7u);
    EXPECT_EQ(f.events[2].value.value, 1); // field 1: "R"
    EXPECT_EQ(f.events[5].value.status, FIELD_NOT_AVAILABLE);
    // Nine digits must survive unchanged.
    EXPECT_EQ(f.events[7].value.value, 123456789);
}

// GSV: four satellites a sentence, the count in view in every sentence.
std::string gsv(int total, int number, int inView, int firstPrn, int satellites)
{
    // For example, gsv(3, 2, 12, 5, 4) is sentence 2 of 3 with 12 in view, carrying PRNs 5 to 8.
    // Each satellite gets the same elevation, azimuth and signal strength, since the tests look at
    // PRNs and counts.
    std::string s = "$GPGSV," + std::to_string(total) + "," + std::to_string(number) + "," + std::to_string(inView);
    for (int i = 0; i < satellites; ++i)
        s += "," + std::to_string(firstPrn + i) + ",45,180,40";
    return withChecksum(s);
}

TEST(SentenceInputMultiSentence, SentencesOutOfOrderAreDroppedWithTheRestOfTheirMessage)
{
    ParserFixture f;
    EXPECT_EQ(f.input(gsv(3, 2, 12, 5, 4)), QVN_ERR_TR_SEQUENCE); // sentence 2 before 1
    EXPECT_EQ(f.input(gsv(3, 1, 12, 1, 4)), 0);
    EXPECT_EQ(f.input(gsv(3, 3, 12, 9, 4)), QVN_ERR_TR_SEQUENCE); // 2 missing
    // Sentence 2 would have been the next one expected, but the gap before it ended the message;
    // only a new sentence 1 can start again.
    EXPECT_EQ(f.input(gsv(3, 2, 12, 5, 4)), QVN_ERR_TR_SEQUENCE); // the message was dropped
    // Instance 4 would be PRN 5, the first satellite of the refused sentence 2.
    EXPECT_TRUE(std::isnan(f.number(RD_GNSS_SatPRN, 0, 4)));
}

TEST(SentenceInputMultiSentence, FewerSatellitesThanAnnouncedStoreTheNumberReceived)
{
    ParserFixture f;
    EXPECT_EQ(f.input(gsv(3, 1, 12, 1, 4)), 0);
    EXPECT_EQ(f.input(gsv(3, 2, 12, 5, 4)), 0);
    EXPECT_EQ(f.input(gsv(3, 3, 12, 9, 2)), 0);
    // Twelve are announced but 4 + 4 + 2 arrive, so the count stored is 10 and not the 12 from the
    // sentences.
    EXPECT_EQ(f.number(RD_GNSSNumSVsInView), 10);
    // Satellites are numbered from instance 0 across sentence borders, so instance 4 is the first
    // one of sentence 2.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.number(RD_GNSS_SatPRN, 0, static_cast<std::uint8_t>(i)), i + 1) << i;
}

TEST(SentenceInputMultiSentence, AThirdMessageTakesTheSlotOfOneBeingAssembled)
{
    ParserFixture f;
    // Two messages of different sentences assembling, then a third: the first one loses its slot.
    EXPECT_EQ(f.input(gsv(2, 1, 8, 1, 4)), 0);
    EXPECT_EQ(f.input(withChecksum("!AIVDM,2,1,3,A,53aJJND000010CSW3<1`DDPtpB2222200000001510I44ujC008000000000,0")), 0);
    EXPECT_EQ(f.input(withChecksum("$GPGRS,120000,1,0.1,0.2")), 0); // not multi-sentence: no slot
    EXPECT_EQ(f.input(withChecksum("!AIVDO,2,1,4,A,53aJJND000010CSW3<1`DDPtpB2222200000001510I44ujC008000000000,0")), 0);
    // The GSV message has lost its slot, so its second half no longer continues anything.
    EXPECT_EQ(f.input(gsv(2, 2, 8, 5, 4)), QVN_ERR_TR_SEQUENCE);
    // The AIVDM message still completes, which shows that the newer of the two was left alone.
    EXPECT_EQ(f.input(withChecksum("!AIVDM,2,2,3,A,00000000008,2")), 0);
}

TEST(SentenceInputRealLogs, EverySentenceOfTheLogsGoesThrough)
{
    for (const char* name : { "instruments-plaka.log", "converted-merrimac.log", "ais-gps-merrimac.log" }) {
        // One fixture serves a whole log because messages of several sentences need the state kept
        // between lines.
        ParserFixture f;
        std::string path = QUOR_DATA_DIR;
        path.append("/logs/n0183/").append(name);
        std::ifstream log(path);
        ASSERT_TRUE(log.good()) << name;
        std::string line;
        std::size_t lines = 0;
        std::size_t taken = 0;
        while (std::getline(log, line)) {
            if (line.empty())
                continue;
            ++lines;
            const int rc = f.input(line);
            // Every line of the logs has a valid checksum and a well-formed address: a sentence is
            // either taken or not one the section receives.
            EXPECT_TRUE(rc == 0 || rc == QVN_ERR_TR_NO_RECORD || rc == QVN_ERR_TR_SEQUENCE) << name << ": " << line;
            taken += rc == 0 ? 1 : 0;
        }
        EXPECT_GT(lines, 0u);
        // The check inside the loop would also accept a log where no sentence was received, so
        // over half of the lines must be taken: of 101 lines, at least 51.
        EXPECT_GT(taken, lines / 2) << name;
    }
}

} // namespace

namespace {

TEST(SentenceInputMultiSentence, SatellitesInViewLearnWhichOnesTheFixUses)
{
    ParserFixture f;
    // GSA: PRNs 4, 5 and 9 used, in list positions 0, 1 and 3.
    ASSERT_EQ(f.input(withChecksum("$GPGSA,A,3,04,05,,09,,,,,,,,,2.5,1.3,2.1")), 0);
    // This follows the GSA because the status is worked out from the used PRNs already stored. The
    // match goes by PRN and not by place: PRN 9 sits at position 3 of the used list but is the
    // third satellite here, instance 2.
    ASSERT_EQ(f.input(withChecksum("$GPGSV,1,1,03,04,45,180,40,07,30,90,35,09,10,270,")), 0);
    // Empty places in the GSA list are not counted, so the gap between 05 and 09 leaves three in
    // use.
    EXPECT_EQ(f.number(RD_GNSSNumSVsInUse), 3);
    EXPECT_EQ(f.number(RD_GNSS_SatPRNStatus, 0, 0), 2); // PRN 4: used
    EXPECT_EQ(f.number(RD_GNSS_SatPRNStatus, 0, 1), 1); // PRN 7: tracked, not used
    EXPECT_EQ(f.number(RD_GNSS_SatPRNStatus, 0, 2), 2); // PRN 9: used, no SNR
}

} // namespace

} // namespace sentence_input_test_cases
