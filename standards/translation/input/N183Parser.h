#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"
#include "standards/tables/FieldValue.h"
#include "standards/translation/ais/AISReassembly.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/engine/DscHold.h"
#include "standards/translation/engine/ReceivedSentence.h"
#include "standards/translation/input/SentenceFields.h"

struct RepositoryContext;
struct TranslationEngine;

// The reference values chosen by the unit letters of the sentence being parsed, per
// reference kind, and the instance an engine-instance field chose.
inline constexpr std::uint32_t kParserKeyKinds = 4;

struct N183ParserKeys {
    std::uint8_t kinds[kParserKeyKinds];
    std::uint8_t values[kParserKeyKinds];
    std::uint8_t count;
    std::uint8_t instance;
};

// One multi-sentence message being assembled.
struct MultiSentenceSlot {
    const std::uint8_t* record; // null: free
    char channel; // AIS channel of an encapsulation message, 0 for other sentences
    std::int32_t messageId;
    std::int32_t total;
    std::int32_t expected;
    std::uint8_t tuples; // stored by the earlier sentences
    std::uint32_t serial;
};

inline constexpr std::uint32_t kMultiSentenceSlots = 2;

struct MultiSentenceTracker {
    MultiSentenceSlot slots[kMultiSentenceSlots];
    std::uint32_t serialCounter;
    std::uint32_t nextEvicted; // the slot a third message takes
    std::uint8_t sentenceTuples; // stored by the current sentence
    std::uint8_t messageTuples; // stored by the whole message once its last sentence is done
    std::int32_t current; // slot of the current sentence, -1 for a single sentence
    bool complete; // the current sentence ended its message (or was single)
    bool first; // the current sentence begins its message (or is single)
};

// What DSC and DSE sentences leave for the sentence that follows.
struct DscParseState {
    std::int32_t lastSymbol;
    std::int32_t category;
    char latitudeFraction[5];
    char longitudeFraction[5];
    bool haveFractions;
};

// Turns received NMEA 0183 sentences into values of the "n183" repository, or into streams
// on the decoded-item sink for the event sentences (GST, DSC, DSE) and AIS encapsulation.
struct N183Parser {
    RepositoryContext* repos;
    const DBN183View* section;
    DecodedItemSink* sink;
    DscHold dscHold;
    std::uint32_t options; // bit 0: parse the proprietary "$PUCG" sentence
    // The sentence being parsed.
    SentenceFields sentence;
    const std::uint8_t* record;
    std::uint8_t group;
    N183ParserKeys keys;
    MultiSentenceTracker tracker;
    DscParseState dsc;
    // One AIS message being reassembled per multi-sentence slot, and one for a message in a
    // single sentence, so that the messages of two channels may arrive interleaved.
    AISReassembly ais[kMultiSentenceSlots + 1];
};

inline constexpr std::uint32_t kParserOptionProprietary = 1;

// Keeps the parts, sizes the repository from the section's field records and allocates it as
// channel 1. 0, or the repository's or the reassembly buffer's allocation failure.
int N183Parser_init(N183Parser* parser, RepositoryContext* repos, const DBN183View* section, DecodedItemSink* sink);
void N183Parser_free(N183Parser* parser);
// Parses one sentence into the repository or the sink. 0, or why the sentence was not taken
// in at all (bad checksum, malformed address, no receive-enabled record, a multi-sentence
// sequence error); field failures are not reported.
int N183Parser_processSentence(N183Parser* parser, const char* text, std::uint32_t length);
// Parses one sentence into the repository or the sink; all outcome is there.
void TranslationEngine_processSentence(TranslationEngine* engine, const ReceivedSentence* sentence);
