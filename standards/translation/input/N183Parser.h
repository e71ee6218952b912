#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/engine/DscHold.h"
#include "standards/translation/engine/ReceivedSentence.h"

struct RepositoryContext;
struct TranslationEngine;

// Turns received NMEA 0183 sentences into values of the "n183" repository, or into streams
// on the decoded-item sink for the event sentences.
struct N183Parser {
    RepositoryContext* repos;
    const DBN183View* section;
    DecodedItemSink* sink;
    DscHold dscHold;
};

// Keeps the parts, sizes the repository from the section's field records and allocates it as
// channel 1. 0, or the repository's allocation failure.
int N183Parser_init(N183Parser* parser, RepositoryContext* repos, const DBN183View* section, DecodedItemSink* sink);
void N183Parser_free(N183Parser* parser);
// Parses one sentence into the repository or the sink; all outcome is there.
void TranslationEngine_processSentence(TranslationEngine* engine, const ReceivedSentence* sentence);
