#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"
#include "standards/translation/ais/AISPayloadBuilder.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/output/SentenceBuilder.h"

struct RepositoryContext;
struct InstanceSet;
struct N183Controller;

// Called with the controller once a sentence is finished; the text is read with
// N183Controller_sentence.
using N183SentenceOut = void (*)(void* user, N183Controller* controller);

inline constexpr std::uint32_t kDscExpansionSymbols = 6;
inline constexpr std::uint32_t kDscExpansionBuffer = 114;
inline constexpr std::uint32_t kStreamValueTableSize = 6;

struct StreamValue {
    std::uint32_t type;
    FieldValue value;
};

// What a DSC stream leaves for the end of the stream and for its DSE.
struct DscOutputState {
    std::int32_t category;
    std::int32_t endOfSequence;
    std::uint32_t symbolCount;
    std::int32_t symbols[kDscExpansionSymbols];
    char expansion[kDscExpansionBuffer];
    std::uint32_t dataStart[kDscExpansionSymbols + 1];
    std::uint32_t expansionLength;
    std::uint8_t address[5];
    bool haveAddress;
    char frequency[13];
};

// Writes NMEA 0183 sentences from the "n2k" repository and from the streams of channel 0.
struct N183Controller {
    RepositoryContext* repos;
    const DBN183View* section;
    DecodedItemSink* sink;
    N183SentenceOut out;
    void* outUser;
    SentenceBuilder builder;
    const std::uint8_t* record; // being written
    const InstanceSet* set;
    std::int32_t sentences; // of the message, -1 when not multi-sentence
    std::int32_t sentenceNumber;
    std::uint8_t sequenceId; // 255 none
    std::uint8_t sequenceCounter; // cycles 0 to 9
    std::uint32_t tuplesWritten;
    std::uint32_t tuplesToWrite;
    std::int32_t streamStatus;
    std::int32_t streamKind;
    std::int32_t streamValue;
    DscOutputState dsc;
    StreamValue values[kStreamValueTableSize];
    std::uint32_t valueCount;
    AISPayloadBuilder ais;
    std::uint8_t options; // bit 0: AIS and channel-management sentences may be sent
};

inline constexpr std::uint8_t kControllerOptionAIS = 1;

// Keeps the parts and registers the stream callback for channel 0. 0 or a failure code.
int N183Controller_init(N183Controller* controller, RepositoryContext* repos, const DBN183View* section,
    DecodedItemSink* sink, N183SentenceOut out, void* outUser);
void N183Controller_free(N183Controller* controller);
// Writes one or more sentences of the record for the current emission of its instance set
// (null: the first instance of every kind). 0 or a translation code; a sentence that fails
// is not sent.
int N183Controller_writeRecord(N183Controller* controller, const std::uint8_t* record, InstanceSet* set);
// The finished sentence without checksum and line end: its text, length and tick.
const char* N183Controller_sentence(const N183Controller* controller, std::uint32_t* length, std::uint32_t* stamp);
