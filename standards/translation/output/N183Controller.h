#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"
#include "standards/translation/decoder/DecodedItemSink.h"

struct RepositoryContext;
struct InstanceSet;
struct N183Controller;

// Called with the controller once a sentence is finished; the text is read with
// N183Controller_sentence.
using N183SentenceOut = void (*)(void* user, N183Controller* controller);

// Writes NMEA 0183 sentences from the "n2k" repository and from the streams of channel 0.
struct N183Controller {
    RepositoryContext* repos;
    const DBN183View* section;
    DecodedItemSink* sink;
    N183SentenceOut out;
    void* outUser;
};

// Keeps the parts and registers the stream callback for channel 0. 0 or a failure code.
int N183Controller_init(N183Controller* controller, RepositoryContext* repos, const DBN183View* section,
    DecodedItemSink* sink, N183SentenceOut out, void* outUser);
void N183Controller_free(N183Controller* controller);
// Writes one or more sentences of the record for the current emission of its instance set.
int N183Controller_writeRecord(N183Controller* controller, const std::uint8_t* record, InstanceSet* set);
// The finished sentence without checksum and line end: its text, length and tick.
const char* N183Controller_sentence(const N183Controller* controller, std::uint32_t* length, std::uint32_t* stamp);
