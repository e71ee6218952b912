#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The messages of a file transfer to a KVR-1 gateway over BST: the MDT start and end records
// (BST id 0xA9), the 200-byte data blocks and the device's flow control (BST id 0xC1), and, for
// a device on the NMEA 2000 bus, their wrapping into the maker's addressed proprietary PGN
// 126720 sent through the attached gateway. Integers are little-endian.
namespace kvr {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kMdtId = 0xA9;
constexpr std::uint8_t kTransferId = 0xC1;
constexpr std::uint8_t kN2kSendId = 0x94;
constexpr std::uint8_t kN2kReceivedId = 0x93;
constexpr std::size_t kBlockSize = 200;

// Flow-control codes, the first payload byte of a 0xC1 message from the device.
constexpr std::uint8_t kAck = 0x01;
constexpr std::uint8_t kXon = 0x10;
constexpr std::uint8_t kXoff = 0x11;
constexpr std::uint8_t kXoffAck = 0x12;

// One BST message: its id and payload.
struct Message {
    std::uint8_t id = 0;
    Bytes payload;
};

// 14 zero bytes, 200, the file size, 00 20 00 02 11 00, the file name (no terminator).
Message startRecord(std::uint32_t fileSize, const std::string& fileName);
// 00 00 00, the block's offset in the file, 00, the block's 1 to 200 bytes.
Message dataBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t length);
// 01, 13 zero bytes, the byte count, the checksum.
Message endRecord(std::uint32_t byteCount, std::uint32_t checksum);
// The answer to an XOFF: 12.
Message xoffAck();

// The longest file name a start record can carry: directly it must fit the largest BST message
// a serial link delivers (237 bytes), wrapped for the bus the gateway's largest NMEA 2000 send.
std::size_t maxFileName(bool viaBus);
// The file's name in a path: what follows its last '/' or '\'.
std::string fileNameOf(const std::string& path);

// The whole 0x94 send request (id, length, payload) that carries the message to the device at
// destination: priority 2, PGN 126720, the maker's proprietary header, the message's id, its
// payload length and payload. Empty when it does not fit.
Bytes wrapForBus(const Message& message, std::uint8_t destination);

// What a received BST message carries: a message of the link itself, or one of the maker's
// PGN 126720 messages from the bus with the BST message inside it.
struct Received {
    bool fromBus = false;
    std::uint8_t source = 0xFF; // the bus sender (fromBus only)
    bool makerHeader = false; // the proprietary header is the maker's (fromBus only)
    std::uint8_t id = 0; // the (inner) BST id
    const std::uint8_t* payload = nullptr; // inside the message given
    std::size_t length = 0;
};
// False for a message that is neither: too short, lengths that do not fit, another PGN.
bool readReceived(const std::uint8_t* message, std::size_t length, Received& out);

// A flow-control payload: its code and, for an XOFF, the position to go on from.
struct Flow {
    std::uint8_t code = 0;
    bool hasPosition = false;
    std::uint32_t position = 0;
};
// False for an empty payload, or an XOFF too short to hold its position.
bool readFlow(const std::uint8_t* payload, std::size_t length, Flow& out);

} // namespace kvr
