// The ciphers a bootloader asks for on its link, from both ends: the program's LinkCipher and
// the bootloader simulator's, over a whole programming run for every codec the bootloaders
// report.
#include "app/firmware/programming/BootloaderLink.h"

#include "app/firmware/programming/protocol/LinkCipher.h"
#include "common/support/ByteZoz.h"


namespace link_ciphers_test_cases {

using namespace QuorKitLib;

using Bytes = std::vector<std::uint8_t>;

Bytes through(IEncrypt& cipher, const Bytes& message, bool encrypt)
{
    std::uint8_t memory[512];
    ByteZoz buffer;
    byteZozInitExternal(&buffer, memory, sizeof memory);
    byteZozWrite(&buffer, message.data(), message.size());
    EXPECT_EQ(encrypt ? cipher.encrypt(buffer) : cipher.decrypt(buffer), 0);
    return Bytes(memory, memory + buffer.length);
}

// A bootloader write of 128 bytes: [0xA8][length][BEM id 2][address][count][bytes].
Bytes writeRequest(std::uint8_t seed)
{
    Bytes message { 0xA8, 0, 0x02, 0x00, 0x80, 0x00, 0x08, 128 };
    for (int i = 0; i < 128; ++i)
        message.push_back(static_cast<std::uint8_t>(seed + i * 3));
    message[1] = static_cast<std::uint8_t>(message.size() - 2);
    return message;
}

class LinkCipherCodec : public ::testing::TestWithParam<int> { };

TEST_P(LinkCipherCodec, EachEndReadsWhatTheOtherWroteAndTheBstHeaderStaysReadable)
{
    const int codec = GetParam();
    auto programSide = LinkCipher::forProgram(codec);
    auto deviceSide = LinkCipher::forDevice(codec);
    auto deviceReplies = LinkCipher::forDevice(codec);
    auto programReplies = LinkCipher::forProgram(codec);
    EXPECT_EQ(programSide->id(), codec);
    for (std::uint8_t seed : { 1, 2, 3 }) {
        const Bytes plain = writeRequest(seed);
        const Bytes sent = through(*programSide, plain, true);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], 0xA8);
        EXPECT_EQ(sent[1], sent.size() - 2) << "the length byte does not fit the payload";
        EXPECT_NE(sent, plain);
        EXPECT_EQ(through(*deviceSide, sent, false), plain);

        // The reply, [0xA7][length][BEM id 2][...], the other way.
        Bytes reply = plain;
        reply[0] = 0xA7;
        const Bytes answered = through(*deviceReplies, reply, true);
        EXPECT_EQ(answered[0], 0xA7);
        EXPECT_EQ(through(*programReplies, answered, false), reply);
    }
    // Messages that are not the bootloader's pass as they are, and move no key stream.
    const Bytes request { 0xA1, 3, 0x11, 0x01, 0x00 };
    EXPECT_EQ(through(*programSide, request, true), request);
    const Bytes connectReply { 0xA5, 3, 0x00, 0x01, 0x02 };
    EXPECT_EQ(through(*programReplies, connectReply, false), connectReply);
}

INSTANTIATE_TEST_SUITE_P(Codecs, LinkCipherCodec, ::testing::Values(3, 4, 5, 6, 7),
    [](const auto& info) { return "Codec" + std::to_string(info.param); });

// A bootloader that reports codecs for its two directions.
class CipheredBootloader : public BootloaderLink, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.codecIdGP = static_cast<std::uint8_t>(GetParam().first);
        config.codecIdPG = static_cast<std::uint8_t>(GetParam().second);
        return config;
    }
};

TEST_P(CipheredBootloader, AProgrammingRunOverTheCipheredLinkLeavesTheImageInFlash)
{
    MemBlocks image;
    fillImage(image, { { 0, 3000 }, { 0x2000, 700 } });
    setImages(nullptr, &image);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(image);
    EXPECT_TRUE(bootloader->isFinalised());
    // What went over the wire was enciphered: no write carried the image's first bytes plainly.
    Bytes first(16);
    image.read_u8Array(bootloader->mainAppAddress(), first.data(), first.size());
    bool plainSeen = false;
    for (const auto& request : gateway->requests())
        if (request.size() > 24 && request[0] == 0xA8)
            plainSeen = plainSeen || std::search(request.begin(), request.end(), first.begin(), first.end()) != request.end();
    EXPECT_EQ(plainSeen, GetParam().second == 0);
}

INSTANTIATE_TEST_SUITE_P(Codecs, CipheredBootloader,
    ::testing::Values(std::make_pair(3, 3), std::make_pair(4, 4), std::make_pair(5, 5), std::make_pair(6, 6),
        std::make_pair(7, 7), std::make_pair(0, 6), std::make_pair(5, 0)),
    [](const auto& info) {
        return "Replies" + std::to_string(info.param.first) + "Commands" + std::to_string(info.param.second);
    });

} // namespace link_ciphers_test_cases
