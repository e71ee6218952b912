#include "standards/translation/engine/TranslationEngine.h"

#include <cstring>

#include "standards/repository/Repository.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"

namespace {

bool formatterIs(const ReceivedSentence* s, const char* formatter)
{
    return s->length >= 6 && std::memcmp(s->text + 3, formatter, 3) == 0;
}

// A DSC whose last field begins with "E" announces that a DSE follows.
bool announcesExpansion(const ReceivedSentence* s)
{
    const char* text = s->text;
    std::uint64_t end = s->length;
    const void* star = std::memchr(text, '*', end);
    if (star)
        end = static_cast<std::uint64_t>(static_cast<const char*>(star) - text);
    std::uint64_t lastComma = end;
    for (std::uint64_t i = end; i > 0; --i) {
        if (text[i - 1] == ',') {
            lastComma = i - 1;
            break;
        }
    }
    return lastComma + 1 < end && text[lastComma + 1] == 'E';
}

void processHeld(TranslationEngine* engine)
{
    DscHold& hold = engine->parser.dscHold;
    if (hold.length == 0)
        return;
    const ReceivedSentence held { hold.stamp, hold.length, kDscHoldCapacity, hold.text };
    hold.length = 0;
    TranslationEngine_processSentence(engine, &held);
}

void hold(TranslationEngine* engine, const ReceivedSentence* s)
{
    DscHold& h = engine->parser.dscHold;
    std::memcpy(h.text, s->text, s->length);
    h.text[s->length] = '\0';
    h.length = static_cast<std::uint32_t>(s->length);
    h.stamp = s->stamp;
}

} // namespace

int TranslationEngine_init(TranslationEngine* engine, const DBN183View* n183Section, const DBN2KView* n2kSection,
    N183SentenceOut sentenceOut, void* sentenceUser, N2KPgnOut pgnOut, void* pgnUser)
{
    std::memset(static_cast<void*>(engine), 0, sizeof(*engine));
    engine->n183Section = n183Section;
    engine->n2kSection = n2kSection;

    Repos_init(&engine->n2k);
    Repos_planSlotsDefault(&engine->n2k);
    int rc = Repos_allocate(&engine->n2k, kSinkChannelN2K);
    Repos_init(&engine->n183);

    DateTimeTracker_init(&engine->tracker);
    Sink_init(&engine->sink);

    const int parserRc = N183Parser_init(&engine->parser, &engine->n183, n183Section, &engine->sink);
    if (rc == 0)
        rc = parserRc;
    N2KDecoder_init(&engine->decoder, &engine->n2k, n2kSection, &engine->sink);

    N2KController_init(&engine->n2kController, &engine->n183, n2kSection, &engine->sink, pgnOut, pgnUser);
    const int controllerRc = N183Controller_init(
        &engine->n183Controller, &engine->n2k, n183Section, &engine->sink, sentenceOut, sentenceUser);
    if (rc == 0)
        rc = controllerRc;

    const int n183SchedulerRc = N183Scheduler_init(&engine->n183Scheduler, &engine->n183Controller);
    const int n2kSchedulerRc = N2KScheduler_init(&engine->n2kScheduler, &engine->n2kController);
    if (rc == 0)
        rc = n183SchedulerRc != 0 ? n183SchedulerRc : n2kSchedulerRc;

    Repos_setTracker(&engine->n2k, &engine->tracker);
    Repos_setTracker(&engine->n183, &engine->tracker);
    Sink_setTracker(&engine->sink, &engine->tracker);
    return rc;
}

void TranslationEngine_free(TranslationEngine* engine)
{
    N2KScheduler_free(&engine->n2kScheduler);
    N183Scheduler_free(&engine->n183Scheduler);
    N183Controller_free(&engine->n183Controller);
    N183Parser_free(&engine->parser);
    Repos_free(&engine->n183);
    Repos_free(&engine->n2k);
}

// A DSC that announces an expansion waits for its DSE; the DSE's content goes first, then the
// DSC's. A held DSC is never lost to an unrelated sentence between the two: that sentence is
// processed and the DSC keeps waiting; a second DSC, or a DSC without expansion, releases the
// held one on its own first.
void TranslationEngine_inputSentence(TranslationEngine* engine, const ReceivedSentence* sentence)
{
    if (sentence == nullptr || sentence->text == nullptr)
        return;
    DscHold& held = engine->parser.dscHold;
    if (formatterIs(sentence, "DSC")) {
        processHeld(engine);
        if (announcesExpansion(sentence)) {
            if (sentence->length < kDscHoldCapacity)
                hold(engine, sentence);
            return;
        }
        TranslationEngine_processSentence(engine, sentence);
        return;
    }
    if (formatterIs(sentence, "DSE")) {
        if (held.length == 0)
            return;
        TranslationEngine_processSentence(engine, sentence);
        processHeld(engine);
        return;
    }
    TranslationEngine_processSentence(engine, sentence);
}

void TranslationEngine_inputN2K(TranslationEngine* engine, const N2KPayload* message)
{
    N2KDecoder_decode(&engine->decoder, message);
}
