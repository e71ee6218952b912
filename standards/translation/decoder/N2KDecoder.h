#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/decoder/N2KPayload.h"
#include "standards/translation/decoder/RefTable.h"

struct RepositoryContext;

// Decodes received NMEA 2000 messages, as the NMEA 2000 section of a gateway database
// configures them, into the repository; the types the repository does not keep go to the
// decoded-item sink.
struct N2KDecoder {
    N2KPayload message; // the message being decoded
    std::uint32_t payloadBits;
    RepositoryContext* repos;
    const DBN2KView* section;
    const std::uint8_t* record; // PGN record of the message, or null
    RefTable* refs; // the message's keys while it is decoded
    DecodedItemSink* sink;
    std::uint32_t flags; // N2KDecoderFlag_e
};

enum N2KDecoderFlag_e : std::uint32_t {
    N2K_DECODER_PROPRIETARY_STATUS = 1, // decode the proprietary status message
};

void N2KDecoder_init(N2KDecoder* decoder, RepositoryContext* repos, const DBN2KView* section, DecodedItemSink* sink);
// Nothing is reported: unknown or disabled PGNs, fields beyond the payload and malformed
// text fields are skipped.
void N2KDecoder_decode(N2KDecoder* decoder, const N2KPayload* message);
