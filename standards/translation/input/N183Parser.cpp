#include "standards/translation/input/N183Parser.h"

#include "standards/repository/Repository.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"

int N183Parser_init(N183Parser* parser, RepositoryContext* repos, const DBN183View* section, DecodedItemSink* sink)
{
    parser->repos = repos;
    parser->section = section;
    parser->sink = sink;
    parser->dscHold.length = 0;
    parser->dscHold.stamp = 0;
    Repos_planSlotsFrom0183(repos, section);
    return Repos_allocate(repos, 1);
}

void N183Parser_free(N183Parser* parser)
{
    parser->dscHold.length = 0;
}

void TranslationEngine_processSentence(TranslationEngine*, const ReceivedSentence*) { }
