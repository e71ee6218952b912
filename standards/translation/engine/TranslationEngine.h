#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"
#include "standards/repository/DateTimeTracker.h"
#include "standards/repository/RepositoryContext.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/decoder/N2KDecoder.h"
#include "standards/translation/engine/ReceivedSentence.h"
#include "standards/translation/engine/Schedulers.h"
#include "standards/translation/input/N183Parser.h"
#include "standards/translation/output/N183Controller.h"
#include "standards/translation/output/N2KController.h"

// The gateway's translation between NMEA 0183 and NMEA 2000, driven by a configuration
// database. Both directions meet in two repositories: NMEA 2000 input is decoded into "n2k",
// from which NMEA 0183 sentences are written; NMEA 0183 input is parsed into "n183", from
// which NMEA 2000 PGNs are built. Plain code over this structure, one thread at a time.
struct TranslationEngine {
    const DBN183View* n183Section;
    const DBN2KView* n2kSection;
    DateTimeTracker tracker;
    RepositoryContext n2k; // channel 0
    RepositoryContext n183; // channel 1
    N183Parser parser;
    N2KDecoder decoder;
    N183Controller n183Controller;
    N2KController n2kController;
    N183Scheduler n183Scheduler;
    N2KScheduler n2kScheduler;
    DecodedItemSink sink;
};

// Builds every part. 0, or the failure of an allocation (the engine must then be freed).
int TranslationEngine_init(TranslationEngine* engine, const DBN183View* n183Section, const DBN2KView* n2kSection,
    N183SentenceOut sentenceOut, void* sentenceUser, N2KPgnOut pgnOut, void* pgnUser);
void TranslationEngine_free(TranslationEngine* engine);
// Parses the sentence, pairing a DSC that announces an expansion with its DSE: the DSC is held
// until the DSE arrives, then the DSE is processed and the held DSC right after it, while the
// DSE's stream is still open. Other sentences between them are processed and the DSC keeps
// waiting; the next DSC releases a held one on its own first. A DSE with nothing held is
// ignored.
void TranslationEngine_inputSentence(TranslationEngine* engine, const ReceivedSentence* sentence);
void TranslationEngine_inputN2K(TranslationEngine* engine, const N2KPayload* message);
