// Arbitrary NMEA 0183 link bytes into the sentence reader and on into the NMEA 0183 stream,
// which unwraps proprietary BST sentences: no read outside the buffers, and the sentences do
// not depend on the chunking.
#include "FramingFuzzSupport.h"
#include "runtime/protocol/framing/n183/N183Deserialiser.h"
#include "runtime/protocol/streams/DeserialiserObserver.h"
#include "runtime/protocol/streams/N183Stream.h"

namespace {

struct Sink : QCCompLib::StreamObserver, QCCompLib::INMEA183Observer {
    std::size_t seen = 0;
    void onBemResponse(ByteZoz* m) override { seen += m->length; }
    void onN2kMessage(ByteZoz* m) override { seen += m->length; }
    void onSentence(const ByteZoz* s) override { seen += s->length; }
    void onError(int) override { }
    void onRaw(const ByteZoz* r) override { seen += r->length; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    framing_fuzz::feedBothWays<CommonLib::N183Deserialiser>(data, size);

    CommonLib::N183Deserialiser reader;
    QCCompLib::N183Stream stream(nullptr, nullptr);
    QCCompLib::DeserialiserObserver feed(&stream);
    Sink sink;
    stream.addObserver(static_cast<QCCompLib::IStreamObserver_s*>(&sink));
    stream.addObserver(static_cast<QCCompLib::INMEA183Observer*>(&sink));
    reader.addObserver(&feed);
    reader.deserialise(data, size);
    return 0;
}
