// Arbitrary TCP bytes into both IP readers: no read outside the bytes, no endless loop on a
// malformed extension block, and the same messages however the bytes were segmented.
#include "FramingFuzzSupport.h"
#include "runtime/protocol/framing/ip/IPDeserialiser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    framing_fuzz::feedBothWays<CommonLib::IPDeserialiser>(data, size);
    framing_fuzz::feedBothWays<CommonLib::IPLegacyDeserialiser>(data, size);
    return 0;
}
