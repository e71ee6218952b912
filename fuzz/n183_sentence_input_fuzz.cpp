// Feeds arbitrary bytes, one sentence a line, to the translation engine's sentence input over a
// database that receives every sentence. Lines that do not start like a sentence are also
// tried behind a "$" and a known address, so the field conversions are reached without first
// having to find a checksum.
#include "TranslationFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char* const kAddresses[] = { "$GPRMC,", "$GPGGA,", "$GPGSV,", "$IIMWV,", "$HCHDG,", "$GPZDA,", "$IIDBT,",
    "$GPXTE,", "$IIRSA,", "$IIRPM,", "$CDDSC,", "$CDDSE,", "!AIVDM,", "$GPGST,", "$GPDTM,", "$GPGSA," };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ReceivingParser receiver;
    std::size_t start = 0;
    while (start < size) {
        const void* newline = std::memchr(data + start, '\n', size - start);
        const std::size_t end = newline ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(newline) - data) : size;
        std::string line(reinterpret_cast<const char*>(data + start), end - start);
        N183Parser_processSentence(&receiver.parser, line.c_str(), static_cast<std::uint32_t>(line.size()));
        if (!line.empty()) {
            const std::string framed = kAddresses[static_cast<std::uint8_t>(line[0]) % std::size(kAddresses)] + line.substr(1);
            N183Parser_processSentence(&receiver.parser, framed.c_str(), static_cast<std::uint32_t>(framed.size()));
        }
        start = end + 1;
    }
    return 0;
}
