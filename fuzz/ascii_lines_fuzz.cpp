// Arbitrary text-link bytes into the N2K ASCII and RAW ASCII readers, and every message they
// make back through the N2K ASCII line writer: no overflow of the parsers' records or the
// line buffers, and the same messages however the bytes were cut.
#include "FramingFuzzSupport.h"
#include "model/messages/QuorZoz.h"
#include "runtime/protocol/framing/ascii/AsciiFraming.h"

namespace {

struct WriteBack : CommonLib::IDeserialiserObserver {
    CommonLib::StreamSerialiser_N2KAscii writer { true };
    void onDeserialiseError(int) override { }
    void onRaw(const ByteZoz*) override { }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        std::unique_ptr<QuorZoz> line;
        writer.serialise(line, message);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    framing_fuzz::feedBothWays<CommonLib::N2kAsciiDeserialiser>(data, size);
    framing_fuzz::feedBothWays<CommonLib::RawAsciiDeserialiser>(data, size);

    CommonLib::N2kAsciiDeserialiser n2k;
    CommonLib::RawAsciiDeserialiser raw;
    WriteBack writeBack;
    n2k.addObserver(&writeBack);
    raw.addObserver(&writeBack);
    n2k.deserialise(data, size);
    raw.deserialise(data, size);

    // The writer also takes bytes that no parser made.
    ByteZoz message {};
    byteZozInitView(&message, data, size);
    std::unique_ptr<QuorZoz> line;
    writeBack.writer.serialise(line, &message);
    return 0;
}
