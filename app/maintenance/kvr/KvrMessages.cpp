/*
 * Turns the steps of a file transfer into BST payloads, and received bytes back into fields,
 * keeping no state between calls. An outgoing message is built as an id and payload; for a device
 * on the bus, wrapForBus then turns it into a complete send request. Incoming bytes go through
 * readReceived first, which finds the payload and length that readFlow can decode. Input that does
 * not fit is reported by false or an empty result.
 */
#include "app/maintenance/kvr/KvrMessages.h"

#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"

#include <algorithm>

namespace kvr {

namespace {

// The largest BST message a serial link delivers, without its id and length byte.
constexpr std::size_t kMaxBstPayload = CommonLib::BDTPDeserialiser::kMessageCapacity - 2;
// 14 zero bytes, 1 for the block size, 4 for the file size and 6 constant bytes make 25; a change
// to startRecord must be matched here.
constexpr std::size_t kStartRecordFixed = 25; // the start record without its file name
constexpr std::size_t kWrapOverhead = 4; // header (2), inner id, inner length
constexpr std::uint8_t kBusPriority = 2;
// Payload offsets of a 0x93 message received from the bus.
constexpr std::size_t kBusSource = 5;
constexpr std::size_t kBusDataLength = 10;
constexpr std::size_t kBusData = 11;

void putU32(Bytes& out, std::uint32_t value)
{
    // Lowest byte first whatever the host's byte order: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t getU32(const std::uint8_t* bytes)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more never lands in the sign
    // bit of an int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

Message startRecord(std::uint32_t fileSize, const std::string& fileName)
{
    // The name's length is not checked here; the caller has to hold it to maxFileName first.
    Message message { kMdtId, Bytes(14, 0) };
    message.payload.push_back(static_cast<std::uint8_t>(kBlockSize));
    putU32(message.payload, fileSize);
    message.payload.insert(message.payload.end(), { 0x00, 0x20, 0x00, 0x02, 0x11, 0x00 });
    message.payload.insert(message.payload.end(), fileName.begin(), fileName.end());
    return message;
}

Message dataBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t length)
{
    Message message { kTransferId, { 0x00, 0x00, 0x00 } };
    // Eight bytes precede the data, so a full block of 200 makes a payload of 208, which still
    // fits the one-byte length.
    putU32(message.payload, offset);
    message.payload.push_back(0x00);
    message.payload.insert(message.payload.end(), bytes, bytes + length);
    return message;
}

Message endRecord(std::uint32_t byteCount, std::uint32_t checksum)
{
    Message message { kMdtId, Bytes(14, 0) };
    message.payload[0] = 0x01;
    putU32(message.payload, byteCount);
    putU32(message.payload, checksum);
    return message;
}

Message xoffAck()
{
    return { kTransferId, { kXoffAck } };
}

std::size_t maxFileName(bool viaBus)
{
    // Wrapped for the bus, the message must fit both the gateway's largest NMEA 2000 send and,
    // with the send request's own 8 bytes, a BST message of the link.
    const std::size_t payload = viaBus ? std::min(kN2kMaxSendData, kMaxBstPayload - 8) - kWrapOverhead : kMaxBstPayload;
    return payload - kStartRecordFixed;
}

std::string fileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

Bytes wrapForBus(const Message& message, std::uint8_t destination)
{
    if (message.payload.size() + kWrapOverhead > kN2kMaxSendData)
        return {};
    // The 16 spare bytes leave room for what the wrapping adds around the inner message in this
    // same buffer.
    std::uint8_t memory[kN2kMaxSendData + 16];
    ByteZoz wrapped;
    byteZozInitExternal(&wrapped, memory, sizeof memory);
    byteZozPutChar(&wrapped, message.id);
    byteZozPutChar(&wrapped, static_cast<std::uint8_t>(message.payload.size()));
    if (!message.payload.empty())
        byteZozWrite(&wrapped, message.payload.data(), message.payload.size());
    if (bst_wrapForN2k(&wrapped, nullptr, kBusPriority, destination, 0) != 0)
        return {};
    return Bytes(memory, memory + wrapped.length);
}

bool readReceived(const std::uint8_t* message, std::size_t length, Received& out)
{
    out = Received {};
    // The length is tested before message[1] is read, which also keeps length - 2 from wrapping
    // round. Bytes beyond the stated length are ignored.
    if (message == nullptr || length < 2 || message[1] > length - 2)
        return false;
    const std::uint8_t* payload = message + 2;
    const std::size_t size = message[1];
    if (message[0] != kN2kReceivedId) {
        out.id = message[0];
        out.payload = payload;
        out.length = size;
        return true;
    }
    // Only the maker's PGN 126720 carries BST messages.
    if (size < kBusData || payload[1] != 0x00 || payload[2] != 0xEF || payload[3] != 0x01)
        return false;
    const std::size_t dataLength = payload[kBusDataLength];
    // With size at least 11 the subtraction cannot wrap: a size of 20 allows up to 9 data bytes.
    // The minimum of 4 makes data[0] to data[3] readable below.
    if (dataLength > size - kBusData || dataLength < kWrapOverhead)
        return false;
    const std::uint8_t* data = payload + kBusData;
    const std::size_t innerLength = data[3];
    if (innerLength > dataLength - kWrapOverhead)
        return false;
    out.fromBus = true;
    out.source = payload[kBusSource];
    // Another header does not fail the read; the caller must look at this flag.
    out.makerHeader = data[0] == (kMakerProprietaryHeader & 0xFF) && data[1] == (kMakerProprietaryHeader >> 8);
    out.id = data[2];
    out.payload = data + kWrapOverhead;
    out.length = innerLength;
    return true;
}

bool readFlow(const std::uint8_t* payload, std::size_t length, Flow& out)
{
    out = Flow {};
    if (payload == nullptr || length == 0)
        return false;
    out.code = payload[0];
    if (out.code != kXoff)
        return true;
    // The position fills payload bytes 3 to 6, hence 7 bytes at least.
    if (length < 7)
        return false;
    out.hasPosition = true;
    out.position = getU32(payload + 3);
    return true;
}

} // namespace kvr
