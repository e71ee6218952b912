// Feeds arbitrary bytes as AIS messages: armoured into VDM sentences of one to five parts
// (first byte: parts, second: the sequential id), and straight into the payload decoder as a
// raw ITU message. Every item the decoder hands out is read whole.
#include "TranslationFuzzSupport.h"

#include "common/support/SixBit.h"
#include "standards/translation/ais/AISReassembly.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string withChecksum(const std::string& body)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<std::uint8_t>(body[i]);
    static const char* const kHex = "0123456789ABCDEF";
    return body + '*' + kHex[sum >> 4] + kHex[sum & 15];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ReceivingParser receiver;
    if (size < 2)
        return 0;
    const std::size_t parts = 1 + data[0] % 5;
    const char id = static_cast<char>('0' + data[1] % 10);
    std::string armour;
    for (std::size_t i = 2; i < size; ++i)
        armour += sixBitToChar(static_cast<std::uint8_t>(data[i] & 0x3F));
    const std::size_t per = (armour.size() + parts - 1) / parts + 1;
    for (std::size_t k = 0; k < parts; ++k) {
        const std::string chunk = k * per < armour.size() ? armour.substr(k * per, per) : "";
        const std::string sentence = withChecksum("!AIVDM," + std::to_string(parts) + "," + std::to_string(k + 1) + ","
            + id + ",A," + chunk + ",0");
        N183Parser_processSentence(&receiver.parser, sentence.c_str(), static_cast<std::uint32_t>(sentence.size()));
    }
    // The raw bytes as a whole payload, into a fresh stream.
    Sink_reset(&receiver.sink);
    AISPayload_decode(&receiver.sink, data + 2, static_cast<std::uint32_t>((size - 2) * 8), false, &receiver.tracker);
    Sink_end(&receiver.sink);
    return 0;
}
