// Multicast DNS answers come from any host on the network: reading them must stay inside the
// datagram and end, whatever the bytes (compression loops, overlong labels, lying counts).
#include "runtime/core/mdns/DnsMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DnsMessage message;
    message.read(data, size);
    std::size_t total = 0;
    for (const auto& answer : message.answers())
        total += answer.name.size() + answer.data.size() + answer.strings.size();
    return total == static_cast<std::size_t>(-1);
}
