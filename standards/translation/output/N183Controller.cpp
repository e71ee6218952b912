#include "standards/translation/output/N183Controller.h"

int N183Controller_init(N183Controller* controller, RepositoryContext* repos, const DBN183View* section,
    DecodedItemSink* sink, N183SentenceOut out, void* outUser)
{
    controller->repos = repos;
    controller->section = section;
    controller->sink = sink;
    controller->out = out;
    controller->outUser = outUser;
    return 0;
}

void N183Controller_free(N183Controller*) { }

int N183Controller_writeRecord(N183Controller*, const std::uint8_t*, InstanceSet*)
{
    return 0;
}

const char* N183Controller_sentence(const N183Controller*, std::uint32_t* length, std::uint32_t* stamp)
{
    *length = 0;
    *stamp = 0;
    return "";
}
