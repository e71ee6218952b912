/*
 * Checks the streams that carry BST messages: plain, over IP, and wrapped in NMEA 2000 for a
 * remote device. Received bytes enter through a DeserialiserObserver, and the stream sorts them by
 * kind, unwraps or deciphers them where needed, and calls its front ends before its program
 * observers. Sent messages go to a RecordingSerialiser, which keeps the bytes and answers with a
 * chosen result. The observers write to a CallLog, so both the calls and their order are compared.
 */
#include "runtime/protocol/streams/BstStream.h"
#include "runtime/protocol/streams/DeserialiserObserver.h"
#include "runtime/protocol/streams/IPStream.h"
#include "runtime/protocol/streams/RemoteStream.h"

#include "StreamTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "model/firmware/ciphers/IEncrypt.h"
#include "runtime/protocol/encrypt/Encrypt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace stream_test;
using namespace QCCompLib;

namespace {

using Calls = std::vector<std::string>;

// Feeds a message to a stream the way its link does: through the deserialiser observer.
void receive(Stream& stream, Bytes bytes)
{
    // The bytes are a private copy, so a stream that changes them in place cannot alter the case
    // tables.
    DeserialiserObserver feed(&stream);
    ByteZoz m = view(bytes);
    feed.onMessage(&m, 0, false);
}

// Deciphers by adding 1 to every byte and growing the buffer by one marker byte, replacing the
// block as a length-changing cipher does.
struct GrowingCipher : QuorKitLib::IEncrypt {
    void reset() override { }
    int id() override { return 7; }
    int encrypt(ByteZoz&) override { return 0; }
    // Frees the block it is given, so the caller must pass memory from malloc and must read data
    // and length again afterwards. The bytes 01 02 come back as 02 03 EE.
    int decrypt(ByteZoz& buffer) override
    {
        auto* block = static_cast<std::uint8_t*>(std::malloc(buffer.length + 1));
        for (std::uint64_t i = 0; i < buffer.length; ++i)
            block[i] = static_cast<std::uint8_t>(buffer.data[i] + 1);
        block[buffer.length] = 0xEE;
        std::free(buffer.data);
        buffer.data = block;
        // The right side is evaluated first, so capacity and length both end at the old length
        // plus 1.
        buffer.capacity = buffer.length = buffer.length + 1;
        return 0;
    }
};

template <typename S> Calls dispatch(S& stream, CallLog& log, const Bytes& message)
{
    log.calls.clear();
    receive(stream, message);
    return log.calls;
}

} // namespace

TEST(BstStream, SortsReceivedMessagesByKind)
{
    struct Case {
        const char* name;
        Bytes message;
        Calls bst;
        // Empty means the same calls as bst. Only the extended message fills it: the IP stream
        // passes D0 to the front end as well.
        Calls ip; // where the IP stream differs
    };
    const Bytes response = bemResponse(0xA0);
    const Case cases[] = {
        { "other message", hex("92 02 00 00"), { "bst:other 92", "bst:message 92" }, {} },
        { "NMEA 2000 message", hex("93 02 00 00"), { "front:n2k 93", "bst:message 93" }, {} },
        { "carried BEM response", receivedWrapped(response, 5), { "front:bem A0", "front:n2k 93", "bst:message 93" },
            {} },
        { "carried data block", receivedWrapped(hex("C0 02 01 02"), 5),
            { "front:c0 C0", "front:n2k 93", "bst:message 93" }, {} },
        { "carried request is ignored", receivedWrapped(hex("A1 01 10"), 5), { "front:n2k 93", "bst:message 93" }, {} },
        { "CAN frame", hex("95 06 00 00 00 04 F0 8C"), { "bst:can 95", "bst:message 95" }, {} },
        { "data block", hex("C0 02 01 02"), { "front:c0 C0", "bst:message C0" }, {} },
        { "BEM response", response, { "front:bem A0", "bst:message A0" }, {} },
        { "sentence container", hex("9D 01 24"), { "bst:message 9D" }, {} },
        { "extended message", hex("D0 0D 00 00 00 00 00 00 03 00 00 00 00"), { "bst:message D0" },
            { "front:ext D0", "bst:message D0" } },
    };
    // Separate logs, since both streams get the same message and a shared log would mix their
    // calls.
    CallLog bstLog, ipLog;
    LoggingFrontEnd bstFront(bstLog), ipFront(ipLog);
    LoggingBstObserver bstObserver(bstLog), ipObserver(ipLog);
    BstStream bst(nullptr, nullptr);
    IPStream ip(nullptr, nullptr);
    // The casts pick the addObserver overload: front ends and BST observers are registered apart.
    bst.addObserver(static_cast<IStreamObserver_s*>(&bstFront));
    bst.addObserver(static_cast<IBstObserver*>(&bstObserver));
    ip.addObserver(static_cast<IStreamObserver_s*>(&ipFront));
    ip.addObserver(static_cast<IBstObserver*>(&ipObserver));
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(bst, bstLog, c.message), c.bst) << c.name;
        EXPECT_EQ(dispatch(ip, ipLog, c.message), c.ip.empty() ? c.bst : c.ip) << c.name;
    }
}

TEST(BstStream, DeciphersBootCodecResponsesWhileTheLinkHasACipher)
{
    CallLog log;
    LoggingFrontEnd front(log);
    LoggingBstObserver observer(log);
    Encrypt holder;
    GrowingCipher cipher;
    // The stream gets the holder, not the cipher, so a cipher set or cleared later takes effect on
    // the next message.
    BstStream stream(nullptr, &holder);
    stream.addObserver(static_cast<IStreamObserver_s*>(&front));
    stream.addObserver(static_cast<IBstObserver*>(&observer));

    const Bytes codec = bemResponse(0xA7);
    // Repeats the cipher's arithmetic by hand: 1 added to each byte, then 0xEE at the end.
    Bytes deciphered = codec;
    for (auto& b : deciphered)
        ++b;
    deciphered.push_back(0xEE);

    struct Case {
        const char* name;
        bool withCipher;
        Bytes message;
        Bytes seen;
    };
    const Case cases[] = {
        { "no cipher: as received", false, codec, codec },
        { "codec response with a cipher: deciphered", true, codec, deciphered },
        { "other responses stay as received", true, bemResponse(0xA0), bemResponse(0xA0) },
    };
    for (const Case& c : cases) {
        holder.setCipher(c.withCipher ? &cipher : nullptr);
        log = {};
        receive(stream, c.message);
        // One payload for the front end and one for the BST observer, in that order; both must see
        // the deciphered bytes, not just the first.
        ASSERT_EQ(log.payloads.size(), 2u) << c.name;
        EXPECT_EQ(log.payloads[0], c.seen) << c.name << " (front end)";
        EXPECT_EQ(log.payloads[1], c.seen) << c.name << " (BST observer)";
    }

    // Carried inside NMEA 2000 the response is deciphered for the front ends as well.
    holder.setCipher(&cipher);
    // Clears the payloads too, so that index 0 below is from the carried response, which reaches
    // the front end first.
    log = {};
    receive(stream, receivedWrapped(codec, 5));
    ASSERT_FALSE(log.payloads.empty());
    EXPECT_EQ(log.payloads[0], deciphered);
}

TEST(BstStream, SendsOneBstMessageAndReportsErrorsToItsObservers)
{
    RecordingSerialiser serialiser;
    serialiser.result = -7;
    BstStream stream(&serialiser, nullptr);
    const std::uint8_t payload[] = { 0x10, 0x20 };
    // The serialiser's answer comes back unchanged, and the message is id, length and payload: A1
    // 02 10 20.
    EXPECT_EQ(stream.send(0xA1, 2, payload), -7);
    ASSERT_EQ(serialiser.written.size(), 1u);
    EXPECT_EQ(serialiser.written[0], hex("A1 02 10 20"));

    CallLog log;
    LoggingBstObserver observer(log);
    EXPECT_EQ(stream.addObserver(&observer), 0);
    EXPECT_EQ(stream.addObserver(&observer), QVN_ERR_OBSERVER_REGISTERED);
    stream.onError(-91);
    EXPECT_EQ(log.calls, (Calls { "bst:error -91" }));
    stream.removeObserver(&observer);
    stream.onError(-91);
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST(RemoteStream, PassesOnOnlyWhatItsDeviceSent)
{
    const Bytes response = bemResponse(0xA0);
    struct Case {
        const char* name;
        Bytes message;
        Calls calls;
    };
    const Case cases[] = {
        { "response from its device", receivedWrapped(response, 5), { "front:bem A0" } },
        { "response from another device", receivedWrapped(response, 6), {} },
        { "data block from its device", receivedWrapped(hex("C0 02 01 02"), 5), { "front:c0 C0" } },
        { "other message from its device", receivedWrapped(hex("9D 03 24 41 42"), 5), { "n183:sentence 24" } },
        { "NMEA 2000 message not carrying BST", hex("93 02 00 00"), {} },
    };
    CallLog log;
    LoggingFrontEnd front(log);
    LoggingSentenceObserver sentences(log);
    RemoteStream stream(nullptr, nullptr, 5);
    stream.addObserver(static_cast<IStreamObserver_s*>(&front));
    stream.addObserver(static_cast<INMEA183Observer*>(&sentences));
    for (const Case& c : cases) {
        log = {};
        receive(stream, c.message);
        EXPECT_EQ(log.calls, c.calls) << c.name;
    }
    log = {};
    receive(stream, receivedWrapped(hex("9D 03 24 41 42"), 5));
    ASSERT_EQ(log.payloads.size(), 1u);
    // The sentence observer gets the content without the 9D 03 in front of it.
    EXPECT_EQ(log.payloads[0], hex("24 41 42"));
}

TEST(RemoteStream, WrapsWhatItSendsForTheDeviceAddress)
{
    RecordingSerialiser serialiser;
    CallLog log;
    LoggingFrontEnd front(log);
    RemoteStream stream(&serialiser, nullptr, 0x23);
    stream.addObserver(static_cast<IStreamObserver_s*>(&front));

    const Bytes message = hex("A1 01 10");
    const ByteZoz m = view(message);
    EXPECT_EQ(stream.write(&m), 0);
    ASSERT_EQ(serialiser.written.size(), 1u);
    // The length 0B is 11: six bytes from 07 to 05, two header bytes, and the three of the
    // message. 00 EF 01 is 0x1EF00 with the low byte first, 23 is the device address, and 05
    // counts the two header bytes plus the message.
    const Bytes expected = hex("94 0B 07 00 EF 01 23 05")
        + Bytes { static_cast<std::uint8_t>(kMakerProprietaryHeader & 0xFF),
              static_cast<std::uint8_t>(kMakerProprietaryHeader >> 8) }
        + message;
    EXPECT_EQ(serialiser.written[0], expected);

    // Too long to wrap: not sent, and the front ends hear why.
    const Bytes tooLong(223, 0x01);
    // With the two header bytes, 223 becomes 225, one over the 224 that N2kFrontend accepts.
    const ByteZoz t = view(tooLong);
    EXPECT_EQ(stream.write(&t), QVN_ERR_N2K_FORM_LENGTH);
    EXPECT_EQ(serialiser.written.size(), 1u);
    EXPECT_EQ(log.calls, (Calls { "front:error " + std::to_string(QVN_ERR_N2K_FORM_LENGTH) }));

    // A sentence sent to the device answers what the write answered.
    serialiser.result = -1998;
    EXPECT_EQ(stream.send("$PABC,1"), -1998);
    // Compares the last 7 bytes, the length of the text, and leaves the wrapping in front of them
    // unchecked.
    EXPECT_EQ(Bytes(serialiser.written.back().end() - 7, serialiser.written.back().end()), text("$PABC,1"));
}
