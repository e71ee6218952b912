// DSC call PGNs made from sentences, whose fields after the telephone number have no bit offset
// of their own, read back by our own message model and translated back into sentences.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/N183Msg.h"
#include "model/messages/N2KFieldInfo.h"
#include "model/messages/N2KMsg.h"
#include "model/translation/TranslateN183N2KTest.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/translation/access/DBAccess.h"

namespace dsc_call_pgn_test_cases {

using QuorKitLib::TranslateN183N2KTest;

namespace {

class DscCallPgn : public ::testing::Test {
protected:
    DscCallPgn()
        // The product whose defaults translate DSC calls both ways.
        : image(gatewaydb::image({}, StandardsLib::DBTT_KTR_AIS))
        , access(image.data(), image.size())
        , harness(access.access())
    {
    }

    std::shared_ptr<N2KMsg> onlyCall()
    {
        std::shared_ptr<N2KMsg> found;
        int calls = 0;
        for (const auto& m : harness.pgns()) {
            if (m->PGN == 129808) {
                found = m;
                ++calls;
            }
        }
        EXPECT_EQ(calls, 1);
        return found;
    }

    std::vector<std::uint8_t> image;
    StandardsLib::DBAccessBuilder access;
    TranslateN183N2KTest harness;
};

std::string text(N2KMsg& message, unsigned field)
{
    N2KFieldInfo* info = message.fieldAt(field);
    return info != nullptr ? info->valueText(false) : "<none>";
}

// A position as the model shows it, "D° M.MMMMMM' H", in signed degrees.
double degrees(const std::string& shown)
{
    const std::size_t space = shown.find(' ');
    if (space == std::string::npos || shown.empty())
        return NAN;
    const double value = std::stod(shown) + std::stod(shown.substr(space + 1)) / 60.0;
    return shown.back() == 'S' || shown.back() == 'W' ? -value : value;
}

struct FieldCase {
    unsigned field;
    const char* shown;
};

void expectFields(N2KMsg& call, const std::vector<FieldCase>& cases)
{
    for (const FieldCase& c : cases)
        EXPECT_EQ(text(call, c.field), c.shown) << "field " << c.field << " " << call.fieldAt(c.field)->name();
}

TEST_F(DscCallPgn, TelephoneNumberAndPositionReadBackFieldByField)
{
    harness.inputSentenceText("$CDDSC,20,3380400790,00,21,26,1423108312,0044123456789,,,B,");
    std::shared_ptr<N2KMsg> call = onlyCall();
    ASSERT_NE(call, nullptr);
    // The fixed part with a telephone field of 16 characters; no expansion follows.
    EXPECT_EQ(call->length(), 78u);
    ASSERT_EQ(call->fieldCount(), 20u);
    expectFields(*call,
        {
            { 0, "120 (Individual stations)" },
            { 1, "100 (Routine)" },
            { 2, "3380400790" },
            { 3, "121" },
            { 4, "126 (No information)" },
            { 5, "" },
            { 6, "" },
            { 7, "0044123456789" },
            { 10, "Data not available" }, // the field held the telephone number
            { 11, "" },
            { 12, "122" },
            { 13, "0 (No,Off,Disabled,Reset,'0')" },
            { 15, "" },
            { 16, "" },
            { 17, "Data not available" },
            { 18, "Data not available" },
            { 19, "Data not available" },
        });
    EXPECT_NEAR(degrees(text(*call, 8)), 42 + 31 / 60.0, 1e-6);
    EXPECT_NEAR(degrees(text(*call, 9)), -(83 + 12 / 60.0), 1e-6);
}

TEST_F(DscCallPgn, ExpansionPairsFollowTheFixedPart)
{
    harness.inputSentenceText("$CDDSC,20,3380400790,00,21,26,1423108312,2021,,,B,E");
    harness.inputSentenceText("$CDDSE,1,1,A,3380400790,00,45894494,01,1234");
    std::shared_ptr<N2KMsg> call = onlyCall();
    ASSERT_NE(call, nullptr);
    // 78 bytes, then symbol + header + 8 characters, then symbol + header + 4 characters.
    EXPECT_EQ(call->length(), 78u + 11u + 7u);
    ASSERT_EQ(call->fieldCount(), 24u);
    expectFields(*call,
        {
            { 7, "" },
            { 10, "20:21:00" },
            { 12, "122" },
            { 13, "1 (Yes,On,Enabled,Set,'1')" },
            { 20, "100 (Enhanced position)" },
            { 21, "45894494" },
            { 22, "101 (Source and datum of position)" },
            { 23, "1234" },
        });
    // The enhanced position refines the minutes.
    EXPECT_NEAR(degrees(text(*call, 8)), 42 + 31.4589 / 60.0, 1e-6);
    EXPECT_NEAR(degrees(text(*call, 9)), -(83 + 12.4494 / 60.0), 1e-6);

    // Received back, the call comes out as the sentences it came from.
    TranslateN183N2KTest other(access.access());
    other.inputN2KMessage(*call);
    ASSERT_EQ(other.sentences().size(), 2u);
    const auto line = [](const N183Msg& s) { return std::string(s.record()->text, s.record()->length); };
    EXPECT_EQ(line(*other.sentences()[0]), "$CDDSC,20,3380400790,00,21,26,1423108312,2021,,,B,E*73");
    EXPECT_EQ(line(*other.sentences()[1]), "$CDDSE,1,1,A,3380400790,00,45894494,01,1234*1E");
}

TEST_F(DscCallPgn, PositionAfterATelephoneNumberComesBackInTheSentence)
{
    harness.inputSentenceText("$CDDSC,20,3380400790,00,21,26,1423108312,0044123456789,,,B,");
    std::shared_ptr<N2KMsg> call = onlyCall();
    ASSERT_NE(call, nullptr);
    TranslateN183N2KTest other(access.access());
    other.inputN2KMessage(*call);
    ASSERT_EQ(other.sentences().size(), 1u);
    // A call sentence carries a time or a telephone number; written from a PGN it gets the time.
    EXPECT_EQ(std::string(other.sentences()[0]->record()->text, other.sentences()[0]->record()->length),
        "$CDDSC,20,3380400790,00,21,26,1423108312,8888,,,B,*37");
}

} // namespace

} // namespace dsc_call_pgn_test_cases
