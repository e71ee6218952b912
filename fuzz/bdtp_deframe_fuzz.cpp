// Arbitrary serial bytes into the BDTP reader: no read outside its buffers, and the frames and
// errors it reports do not depend on how the bytes were cut into chunks.
#include "FramingFuzzSupport.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    framing_fuzz::feedBothWays<CommonLib::BDTPDeserialiser>(data, size);
    return 0;
}
