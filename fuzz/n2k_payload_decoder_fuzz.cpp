// Feeds arbitrary NMEA 2000 payloads to the gateway translation engine's payload decoder, under
// the PGNs that two gateway products' databases configure for reception (AIS, DSC, satellites,
// variable texts and repeating groups among them) and as the proprietary status message. The
// payload is copied into a block of exactly its length, so any read beyond it shows.
//
// Input: byte 0 picks the database, byte 1 the PGN record, byte 2 the source address, bit 7 of
// byte 0 asks for the proprietary status decode; the rest is the payload (at most 223 bytes).
#include "standards/database/DBBuilder.h"
#include "standards/database/DBSections.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Gateway {
    std::unique_ptr<StandardsLib::DBAccess> access;
    std::unique_ptr<TranslationEngine> engine;
};

// Made once, before the first input.
Gateway* gGateways = nullptr;

void ignoreSentence(void*, N183Controller*) { }
void ignorePgn(void*, N2KController*) { }

Gateway make(std::uint32_t product)
{
    std::unique_ptr<StandardsLib::IDBBuilder> builder = StandardsLib::DBBuilderFactory(product);
    builder->buildImage();
    std::vector<std::uint8_t> image;
    builder->serialiseImage(0, image);
    Gateway g { std::make_unique<StandardsLib::DBAccess>(), std::make_unique<TranslationEngine>() };
    g.access->load(image.data(), image.size());
    TranslationEngine_init(g.engine.get(), g.access->n183Section(), g.access->n2kSection(), ignoreSentence, nullptr,
        ignorePgn, nullptr);
    return g;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gGateways = new Gateway[2] { make(StandardsLib::DBTT_KTR_STANDARD), make(StandardsLib::DBTT_KTR_AIS) };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    Gateway& g = gGateways[data[0] & 1];
    const DBN2KView* section = g.access->n2kSection();
    const std::uint8_t* record = section->pgns.count > 0 ? N2KSection_pgnAt(section, data[1] % section->pgns.count) : nullptr;
    const bool proprietary = (data[0] & 0x80) != 0;
    std::uint32_t pgn = record != nullptr ? StandardsLib::dbReadU32(record) : 0;
    if (proprietary)
        pgn = 65535;
    const std::size_t length = size - 3 > 223 ? 223 : size - 3;
    std::vector<std::uint8_t> payload(data + 3, data + 3 + length);
    g.engine->decoder.flags = proprietary ? N2K_DECODER_PROPRIETARY_STATUS : 0;
    const N2KPayload message { 0, pgn, 2, data[2], 255, static_cast<std::uint32_t>(payload.size()),
        static_cast<std::uint32_t>(payload.size()), payload.data() };
    TranslationEngine_inputN2K(g.engine.get(), &message);
    return 0;
}
