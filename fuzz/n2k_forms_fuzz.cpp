// Feeds arbitrary bytes to the decoders of the NMEA 2000 and CAN forms that a gateway reports,
// to their accessors and to the test for a wrapped BST message. The first byte is the BST id,
// so the fuzzer reaches every form with every length.
#include "model/messages/BstN2KDecode.h"
#include "model/messages/BstN2KFormAccessors.h"
#include "runtime/protocol/codec/BstN2kWrap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size)
        std::memcpy(bytes.get(), data, size);
    ByteZoz message;
    byteZozInitView(&message, bytes.get(), size);

    N2KMsg_s frame;
    bst_decodeN2KMessage(&message, &frame);
    decodeN2k93(&message, &frame);
    decodeN2k94(&message, &frame);
    decodeCanFrame95(&message, &frame);
    decodeN2k96(&message, &frame);
    decodeN2kD0(&message, &frame);

    bstMessageId(&message);
    bstStoreLength(&message);
    canFrameId(&message);
    canFrameDestination(&message);
    canFrameTime16(&message);
    // Touch every byte the accessors claim, so a wrong length shows as an overflow.
    std::uint32_t sum = 0;
    if (const std::uint8_t* can = canFrameData(&message))
        for (std::uint32_t i = 0; i < canFrameDataLength(&message); ++i)
            sum += can[i];
    if (const std::uint8_t* extended = n2kD0Data(&message))
        for (std::uint32_t i = 0; i < n2kD0DataLength(&message); ++i)
            sum += extended[i];
    n2kD0Time(&message);
    bst_isWrappedForN2k(&message);
    return static_cast<int>(sum & 0);
}
