/*
 * Exercises N183Msg from construction to display: which inputs it accepts, the key, name and data
 * texts it derives, its conversion by toZoz() and the texts it gives a grid or list. Most
 * expectations rest on one GGA sentence of 65 characters, whose 14 split fields become 10
 * displayed rows. Messages come from the shared message() and record() helpers, except where a
 * test needs a view or a bad length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/tables/IGrid.h"
#include "model/messages/N183Msg.h"
#include "model/messages/QuorZoz.h"
#include "N183TestMessages.h"

namespace n183_msg_test_cases {

namespace {

using n183test::message;
using n183test::record;

const char* const kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

// A refused input does not throw but leaves a message in this state, so the constructor tests look
// for it afterwards.
bool isEmpty(const N183Msg& m)
{
    return m.length() == 0 && m.talker().empty() && m.formatter().empty() && m.splitFieldCount() == 0
        && m.sentenceDefinition() == nullptr;
}

TEST(N183MsgConstruct, AcceptsOneTo399Characters)
{
    std::string text = kGga;
    // Length 0, length 400 and a null text. The second view claims 400 characters over a string of
    // 65, so the length has to be refused before the text is read.
    const N183SentenceView views[] = {
        { 1, 0, 400, text.data() },
        { 1, 400, 400, text.data() },
        { 1, text.size(), 400, nullptr },
    };
    for (const N183SentenceView& view : views)
        EXPECT_TRUE(isEmpty(N183Msg(view)));

    N183SentenceRecord r = record(kGga, 5);
    r.length = 0;
    EXPECT_TRUE(isEmpty(N183Msg(r)));
    r.length = 400;
    EXPECT_TRUE(isEmpty(N183Msg(r)));

    const N183SentenceView good { 5, text.size(), text.size(), text.data() };
    const N183Msg m(good);
    EXPECT_EQ(m.length(), text.size());
    EXPECT_EQ(m.timestamp(), 5u);
    EXPECT_STREQ(m.record()->text, kGga);
}

TEST(N183MsgConstruct, ACopySplitsItsOwnTextAndMakesItsOwnGrid)
{
    auto original = std::make_unique<N183Msg>(message(kGga));
    const auto grid = original->grid();
    N183Msg copy(*original);
    EXPECT_NE(copy.grid(), grid);
    // The original is destroyed before the copy is read, so a field text still pointing into it
    // would dangle here.
    original.reset();
    // The copy's field texts point into the copy.
    EXPECT_EQ(copy.fieldText(0), "123519");
    // 14 split fields give 10 rows because N, E and the two M each join the value before them:
    // 4807.038 and N become one latitude.
    EXPECT_EQ(copy.rowCount(), 10u);
    EXPECT_EQ(copy.fieldAt(1)->valueText(), "48\xB0 07.038' N");
}

TEST(N183MsgText, KeyNameAndDataOfAKnownSentence)
{
    N183Msg m = message(kGga);
    EXPECT_EQ(m.key(), "GP_GGA");
    EXPECT_EQ(m.talker(), "GP");
    EXPECT_EQ(m.formatter(), "GGA");
    EXPECT_EQ(m.sentenceName(), "Global Positioning System Fix Data");
    EXPECT_EQ(m.splitFieldCount(), 14);
    EXPECT_EQ(m.dataText(), "123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(m.lengthText(), std::to_string(std::string(kGga).size()));
}

TEST(N183MsgText, KeysOfProprietaryAndUnframedTexts)
{
    EXPECT_EQ(message("$PXYZA,1,2").key(), "P_XYZA");
    // Without a start character neither talker nor formatter is found, which leaves just the
    // underscore that joins them.
    EXPECT_EQ(message("GPGGA,1").key(), "_");
    N183Msg unknown = message("$GPXYZ,1,2");
    EXPECT_EQ(unknown.sentenceName(), "No name available");
    EXPECT_EQ(unknown.rowCount(), 0u);
    EXPECT_EQ(unknown.title(1), "No name available");
}

TEST(N183MsgText, DataTextCutsEachFieldToAHundredCharacters)
{
    // The y after the long field shows that the cut applies to each field and not to the whole
    // text.
    N183Msg m = message("$IITXT," + std::string(150, 'x') + ",y");
    EXPECT_EQ(m.dataText(), std::string(100, 'x') + ",y");
}

TEST(N183MsgToZoz, LengthByteAndCharacters)
{
    N183Msg zda = message("$GPZDA,1");
    const auto zoz = zda.toZoz();
    ASSERT_NE(zoz, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(zoz->data(), zoz->data() + zoz->length()),
        (std::vector<std::uint8_t> { 157, 8, '$', 'G', 'P', 'Z', 'D', 'A', ',', '1' }));
    // 7 + 243 = 250 characters still fit, and the two leading bytes make 252. One character more
    // is the failing case of the next test.
    EXPECT_EQ(message("$IITXT," + std::string(243, 'x')).toZoz()->length(), 252u);
}

TEST(N183MsgToZoz, ASentenceTooLongForOneBstMessageIsAnError)
{
    N183Msg tooLong = message("$IITXT," + std::string(244, 'x'));
    ASSERT_EQ(tooLong.length(), 251u);
    // The exception is caught by hand because its code is checked too, not just its type.
    try {
        tooLong.toZoz();
        FAIL() << "a 251-character sentence went out";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_BUFFER_DID_NOT_FIT);
    }
}

TEST(N183MsgGridRender, TitlesHeadingsAndOutOfRangeTexts)
{
    N183Msg m = message(kGga);
    EXPECT_EQ(m.title(0), "Formatter GGA");
    EXPECT_EQ(m.title(2), "Length = " + std::to_string(std::string(kGga).size()));
    EXPECT_EQ(m.title(3), "Number of fields = 10");
    EXPECT_EQ(m.title(4), "Error in title row");
    EXPECT_EQ(m.columnTitle(2), "Data");
    EXPECT_EQ(m.columnTitle(4), "Error");
    // Row names count from 0 but the Field column counts from 1, so row 1 shows 2 there.
    EXPECT_EQ(m.rowName(3), "Field = 3");
    EXPECT_EQ(m.cellText(1, "Field"), "2");
    EXPECT_EQ(m.cellText(1, "Name"), "Latitude");
    EXPECT_EQ(m.cellText(1, "Units"), "");
    EXPECT_EQ(m.cellText(m.rowCount(), "Field"), "Row out of range");
    EXPECT_EQ(m.cellText(0, "Foo"), "Column out of range");
}

TEST(N183MsgListText, ByColumnKind)
{
    N183Msg m = message("$IIMTW,12.5,C*1A");
    EXPECT_EQ(m.listText(ListColumn { 3 }), "II");
    EXPECT_EQ(m.listText(ListColumn { 4 }), "MTW");
    EXPECT_EQ(m.listText(ListColumn { 8 }), "16");
    EXPECT_EQ(m.listText(ListColumn { 9 }), "12.5,C");
    // A column kind without a text here gives an empty string, not an error text as cellText does.
    EXPECT_EQ(m.listText(ListColumn { 5 }), "");
}

} // namespace

} // namespace n183_msg_test_cases
