#include "standards/translation/decoder/N2KDecoder.h"

void N2KDecoder_init(N2KDecoder* decoder, RepositoryContext* repos, const DBN2KView* section, DecodedItemSink* sink)
{
    decoder->message = {};
    decoder->payloadBits = 0;
    decoder->repos = repos;
    decoder->section = section;
    decoder->record = nullptr;
    decoder->refs = nullptr;
    decoder->sink = sink;
    decoder->flags = 0;
}

void N2KDecoder_decode(N2KDecoder*, const N2KPayload*) { }
