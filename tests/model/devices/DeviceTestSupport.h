/*
 * Builds bus messages and payloads for the device model tests and lets them control the process
 * tick. Payload builders return plain bytes, which message() wraps in a frame stamped with the
 * current tick, so a test that depends on time has to set its clock before it builds a message.
 * Multi-byte values are laid out low byte first. The functions are inline because more than one
 * test source includes them.
 */
#pragma once
// Messages and clock control for the device model tests.

#include "common/ticks/TickCounter.h"
#include "model/messages/N2KMsg.h"
#include "standards/support/N2KLogReader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace devtest {

inline N2KMsg message(
    std::uint32_t pgn, std::uint8_t source, const std::vector<std::uint8_t>& data, std::uint8_t destination = 255)
{
    N2KMsg_s frame {};
    frame.timestamp = tickCount();
    frame.PGN = pgn;
    frame.priority = 6;
    frame.source = source;
    frame.destination = destination;
    frame.length = static_cast<std::uint32_t>(data.size());
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!data.empty())
        std::memcpy(frame.data, data.data(), data.size());
    return N2KMsg(frame);
}

// The frame takes the current tick and the fixed priority 6; PGN, addresses and data come from the
// log.
inline N2KMsg message(const n2klog::Message& logged)
{
    return message(logged.pgn, logged.source, logged.data, logged.destination);
}

// The eight payload bytes of an address claim carrying name.
inline std::vector<std::uint8_t> nameBytes(std::uint64_t name)
{
    // Low byte first: 0xC0A0A0001CBEA005 becomes 05 A0 BE 1C 00 A0 A0 C0.
    std::vector<std::uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(name >> (8 * i));
    return bytes;
}

inline N2KMsg addressClaim(std::uint64_t name, std::uint8_t source)
{
    return message(60928, source, nameBytes(name));
}

// A NAME from its fields, laid out as the address claim carries them.
inline std::uint64_t makeName(std::uint32_t unique, std::uint32_t manufacturer, std::uint32_t instance,
    std::uint32_t function, std::uint32_t deviceClass, std::uint32_t system = 0, std::uint32_t industry = 4,
    std::uint32_t arbitrary = 1)
{
    // Values are masked to their field width, so an oversized one cannot spill into its neighbour,
    // and widened before the shift because most fields lie above bit 31. Bit 48 is left zero.
    return static_cast<std::uint64_t>(unique & 0x1FFFFF) | static_cast<std::uint64_t>(manufacturer & 0x7FF) << 21
        | static_cast<std::uint64_t>(instance & 0xFF) << 32 | static_cast<std::uint64_t>(function & 0xFF) << 40
        | static_cast<std::uint64_t>(deviceClass & 0x7F) << 49 | static_cast<std::uint64_t>(system & 0xF) << 56
        | static_cast<std::uint64_t>(industry & 0x7) << 60 | static_cast<std::uint64_t>(arbitrary & 1) << 63;
}

// A Product Information payload: fixed 32-byte texts padded with blanks.
inline std::vector<std::uint8_t> productInfoPayload(std::uint16_t version, std::uint16_t code, const std::string& model,
    const std::string& software, const std::string& modelVersion, const std::string& serial, std::uint8_t certification,
    std::uint8_t load)
{
    // The result is 134 bytes: version at 0, code at 2, the four texts at 4, 36, 68 and 100,
    // certification at 132 and load at 133.
    std::vector<std::uint8_t> data { static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8),
        static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8) };
    for (const std::string* text : { &model, &software, &modelVersion, &serial }) {
        // Longer texts are cut to 32 bytes, since one extra byte would shift the fields behind it.
        std::string padded = text->substr(0, 32);
        padded.resize(32, ' ');
        data.insert(data.end(), padded.begin(), padded.end());
    }
    data.push_back(certification);
    data.push_back(load);
    return data;
}

// Sets the process tick for the life of the object, and puts it back afterwards.
class TickScope {
public:
    // The old tick is saved before the new one is set; nested scopes therefore unwind correctly in
    // reverse order.
    explicit TickScope(std::uint32_t start)
        : m_saved(tickCount())
    {
        tickSet(start);
    }
    ~TickScope() { tickSet(m_saved); }
    void advance(std::uint32_t ticks) { tickSet(tickCount() + ticks); }
    void set(std::uint32_t tick) { tickSet(tick); }

private:
    std::uint32_t m_saved;
};

inline std::string dataPath(const std::string& relative)
{
    return std::string(QUOR_DATA_DIR) + "/" + relative;
}

} // namespace devtest
