// AIS message 26 (multiple slot binary message with communication state) through the gateway
// and back: a VDM in gives PGN 129812, which received again gives the same payload.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/messages/N183Msg.h"
#include "model/messages/N2KFieldInfo.h"
#include "model/messages/N2KMsg.h"
#include "model/translation/TranslateN183N2KTest.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/translation/access/DBAccess.h"

namespace ais_message26_test_cases {

using QuorKitLib::TranslateN183N2KTest;

namespace {

std::vector<std::string> fieldsOf(const std::string& sentence)
{
    std::vector<std::string> out(1);
    for (const char ch : sentence.substr(0, sentence.find('*'))) {
        if (ch == ',')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

std::string withChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[4];
    std::snprintf(tail, sizeof(tail), "*%02X", sum);
    return body + tail;
}

TEST(AisMessage26, PayloadComesBackWithItsCommunicationStateBehindTheData)
{
    struct Case {
        const char* what;
        const char* channel;
        const char* payload;
        const char* fill;
        unsigned dataBits; // as the PGN's size field counts them
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        // MMSI 244123456, broadcast, 5 data bytes, selector 1, state 0x12345.
        { "broadcast", "A", "J3`l7@3NcKsg0@TSA@", "4", 40, { 0xDE, 0xAD, 0xBE, 0xEF, 0x01 } },
        // Addressed to 211000111, 3 data bytes, selector 0, state 0x54321.
        { "addressed", "B", "J3`l7@<jCVjt420h1D<Q", "0", 24, { 0x10, 0x20, 0x30 } },
        // Broadcast with 20 data bytes: more than the first slot holds.
        { "two slots", "A", "J3`l7@4h<C8k=3Dn=kPq>Sdt?Cpw@452@hqpVP", "4", 160,
            { 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                0x41, 0x42, 0x43 } },
    };
    const std::vector<std::uint8_t> image = gatewaydb::image({}, StandardsLib::DBTT_KTR_AIS);
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    for (const Case& c : cases) {
        TranslateN183N2KTest there(access.access());
        there.inputSentenceText(withChecksum(std::string("!AIVDM,1,1,,") + c.channel + "," + c.payload + "," + c.fill));
        ASSERT_EQ(there.pgns().size(), 1u) << c.what;
        N2KMsg& pgn = *there.pgns()[0];
        ASSERT_EQ(pgn.PGN, 129812u) << c.what;
        // The size counts the data bits only, without the fill bits and the communication state.
        EXPECT_EQ(pgn.fieldAt(14)->valueText(false), std::to_string(c.dataBits)) << c.what;
        ASSERT_GE(pgn.length(), c.data.size()) << c.what;
        EXPECT_EQ(
            std::vector<std::uint8_t>(pgn.data() + pgn.length() - c.data.size(), pgn.data() + pgn.length()), c.data)
            << c.what;

        TranslateN183N2KTest back(access.access());
        back.inputN2KMessage(pgn);
        ASSERT_EQ(back.sentences().size(), 1u) << c.what;
        const auto* record = back.sentences()[0]->record();
        const std::vector<std::string> out = fieldsOf(std::string(record->text, record->length));
        ASSERT_EQ(out.size(), 7u) << c.what;
        EXPECT_EQ(out[0], "!AIVDM") << c.what;
        EXPECT_EQ(out[4], c.channel) << c.what;
        EXPECT_EQ(out[5], c.payload) << c.what;
        EXPECT_EQ(out[6], c.fill) << c.what;
    }
}

} // namespace

} // namespace ais_message26_test_cases
