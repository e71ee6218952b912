// Feeds arbitrary bytes, as the link could deliver them during a KVR-1 file transfer (a BST
// message of the attached gateway, or an NMEA 2000 message from the bus carrying one), to the
// file sender's reader of received messages and of flow-control payloads. Any read outside
// the bytes or undefined arithmetic is a finding.
#include "app/maintenance/kvr/KvrMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvr::Received received;
    if (!kvr::readReceived(data, size, received))
        return 0;
    // The payload the reader points at must lie inside the message.
    volatile std::uint8_t sink = 0;
    for (std::size_t i = 0; i < received.length; ++i)
        sink = sink ^ received.payload[i];
    kvr::Flow flow;
    kvr::readFlow(received.payload, received.length, flow);
    return 0;
}
